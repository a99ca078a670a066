/*
 * Turns a list of numbers or of (key, label) couples into the items of a read-only auto-complete
 * field, and turns the key of the item taken back into a number. New options are stored whole,
 * then rebuild() remakes the items and creates the field the first time or updates it afterwards.
 * Numbers and items meet only through text: formatString() writes the current value as a key, and
 * DataUtils::checkNum() reads a taken key back.
 */
#include "common/widgets/calendar/SelectEnumerationPicker.h"

#include "common/core/values/DataUtils.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/kit/EnumText.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

QString enumText(EnumerationPickerTypes value)
{
    return kit::enumTextFrom("EnumerationPickerTypes", value,
                             {{EnumerationPickerTypes::none, "none"}});
}

SelectEnumerationPicker::SelectEnumerationPicker(double value, OnChanged onChanged, Options options,
                                                 QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The field fills the picker, whose size follows the field's as its builds change it.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    // The layout has to exist by now, because the first rebuild adds the field to it.
    setOptions(value, std::move(onChanged), std::move(options));
}

SelectEnumerationPicker::~SelectEnumerationPicker() = default;

void SelectEnumerationPicker::setOptions(double value, OnChanged onChanged, Options options)
{
    _value = value;
    _onChanged = std::move(onChanged);
    _options = std::move(options);
    rebuild();
}

QString SelectEnumerationPicker::formatString(double value)
{
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 gives "0.3"; whole
    // numbers get no decimals, so 2024 gives "2024".
    return QString::number(value, 'g', 15);
}

QString SelectEnumerationPicker::currentLabel() const
{
    // The lookup is by text, so a couple's key must be spelled as formatString() spells it: the
    // value 3 finds "3" but not "03".
    return _items.value(formatString(_value));
}

void SelectEnumerationPicker::updateItems()
{
    _items = AutoCompleteItems();
    if (_options.values) {
        // Sorting works on a copy, so the stored options keep the caller's order.
        QList<double> values = *_options.values;
        // A list that is given but empty leaves the picker without items; the couples are not
        // tried in its place.
        if (values.isEmpty())
            return;
        if (_options.sortValues)
            std::sort(values.begin(), values.end());
        for (double v : values)
            _items.add(formatString(v), formatString(v), true, true);
        return;
    }
    if (_options.keyValues && _options.keyValues->isNotEmpty())
        for (const dataCoupleDynamic &couple : _options.keyValues->items())
            _items.addItem(couple.value1.toString(), couple.value2.toString());
}

void SelectEnumerationPicker::rebuild()
{
    updateItems();
    auto onChanged = [this](const QString &key, const QString &) {
        const double number = DataUtils::checkNum(key);
        if (number == _value)
            return;
        // Stored before the callback runs, so a callback that reads value() gets the new number.
        _value = number;
        // The copy keeps the function alive while it runs: it may call setOptions() on this picker
        // and so replace _onChanged, as the handlers of SelectPeriodAndYear do.
        if (const auto callback = _onChanged)
            callback(number);
    };
    const InputTextAutoComplete::Options options{.editable = false,
                                                 .focusEnabled = false,
                                                 .iconColor = arrowColor,
                                                 .iconOverColor = overColor,
                                                 .inputkey = formatString(_value),
                                                 .margin = QMargins(0, 0, 0, 15),
                                                 .padding = QMargins(),
                                                 .textColor = valueColor,
                                                 .textOverColor = overColor};
    if (_field) {
        _field->setOptions(InputDecorationTypes::none, false, QString(), false, false,
                           currentLabel(), _items, QString(), std::move(onChanged), {}, options);
        // Layouts of widgets not shown yet do not hear of a size change (the arrow that the
        // items bring): the owner being built lays itself out from the field's final size.
        if (!isVisible())
            _field->flushBuild();
    } else {
        _field = new InputTextAutoComplete(InputDecorationTypes::none, false, QString(), false,
                                           false, currentLabel(), _items, QString(),
                                           std::move(onChanged), {}, options, this);
        layout()->addWidget(_field);
    }
}
