/*
 * Builds the customer form around a working copy of the edited customer, and decides which field
 * holds the focus and which ones are locked. The constructor takes the copy, creates the controls
 * through editForm(), then fills them through rebuild(), which later pushes values, flags and
 * focus into the same controls. A change made in a control is written to the copy and passes
 * through onChanged() to the owner's callback, while a rebuild event brings the customer back from
 * `_edit`. The error flags are read from the shared CustomerEdit at each rebuild; focus and
 * unlocked names belong to the form.
 */
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/edit/CustomerEditFieldKinds.h"

#include "app/screens/customer/edit/CustomerEdit.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/container/FocusGroup.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/combo/ZuInputComboText.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/DecoratedField.h"
#include "common/widgets/input/text/ZuInputText.h"

#include <QBoxLayout>

#include <utility>

namespace {

constexpr int gap = 10;

// A row of fields side by side, widths in proportion to their shares, aligned at the top; the
// fields join the Tab order `order` left to right.
QHBoxLayout *fieldRow(QVBoxLayout *form, QList<QWidget *> &order,
                      std::initializer_list<std::pair<QWidget *, int>> fields)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    for (const auto &[widget, share] : fields) {
        // Ignored: the shares alone divide the width, whatever each control would like.
        QSizePolicy policy = widget->sizePolicy();
        // The policy must change before the widget is added with its share. With shares 1, 2, 2, 2
        // in a form 730 wide, three gaps take 30 and each share gets 100, so the fields are 100,
        // 200, 200 and 200 wide, as long as no minimum width interferes.
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        widget->setSizePolicy(policy);
        row->addWidget(widget, share, Qt::AlignTop);
        order << widget;
    }
    form->addLayout(row);
    return row;
}

} // namespace

const QStringList &CustomerEditCustomForm::identityFields()
{
    static const QStringList names{QStringLiteral("civility"),      QStringLiteral("lastname"),
                                   QStringLiteral("usename"),       QStringLiteral("firstname"),
                                   QStringLiteral("dateofbirth"),   QStringLiteral("cityofbirth"),
                                   QStringLiteral("countryofbirth")};
    return names;
}

// `_model` is read through the member `_edit`, because the parameter `edit` is already moved from
// by then; this relies on `_edit` being declared before `_model` in the class.
CustomerEditCustomForm::CustomerEditCustomForm(std::shared_ptr<CustomerEdit> edit,
                                               OnDataChanged onDataChanged, QWidget *parent)
    : QWidget(parent)
    , _edit(std::move(edit))
    , _onDataChanged(std::move(onDataChanged))
    , _model(_edit->customer())
{
    if (_firstBuild) {
        _firstBuild = false;
        // A non-empty AtpIdClient is what makes a customer registered here. The start focus then
        // goes to "phone", since "civility" is among the locked identity fields and could not take
        // input.
        const bool registered = !_model.AtpIdClient.isEmpty();
        for (const QString &name : CustomerEdit::fieldNames())
            _focusList.add(name, name == (registered ? u"phone" : u"civility"));
    }
    // The controls must exist before rebuild(), which looks them up by name and uses the result
    // without a null check.
    editForm();
    rebuild();
    // Opened on the field the focus list starts on, every time.
    for (const QString &name : CustomerEdit::fieldNames()) {
        if (_focusList.get(name))
            kit::setFirstField(this, _fields.value(name));
    }
}

CustomerEditCustomForm::~CustomerEditCustomForm() = default;

// A show event is still passed on to QWidget after the Tab chain is set, whereas a rebuild event
// is consumed here. The event type is tested before the exchange, so other events leave
// `_tabOrderShown` untouched.
bool CustomerEditCustomForm::event(QEvent *event)
{
    // Set again once the form lies in its dialog's window: moving the form there kept its
    // controls together but not always in the order set here (the bank row came first).
    if (event->type() == QEvent::Show && !std::exchange(_tabOrderShown, true))
        kit::setTabChain(_tabOrder);
    if (event->type() == Pages::rebuildEvent()) {
        // Replaces the working copy, so an edit that the owner's callback did not store in `_edit`
        // is lost at this point.
        _model = _edit->customer();
        rebuild();
        return true;
    }
    return QWidget::event(event);
}

void CustomerEditCustomForm::editForm()
{
    auto *form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    for (const TextField &text : textFields())
        _fields.insert(text.name, inputText(text));
    for (const ComboField &combo : comboFields())
        _fields.insert(combo.name, inputCombo(combo));
    _dateOfBirth = inputDateOfBirth();
    _fields.insert(QStringLiteral("dateofbirth"), _dateOfBirth);
    _cityOfBirth = inputCityOfBirth();
    _fields.insert(QStringLiteral("cityofbirth"), _cityOfBirth);
    _addressCity = inputAddressCity();
    _fields.insert(QStringLiteral("addresscity"), _addressCity);

    // An unknown name gives null, which fieldRow() would dereference: each name used in the rows
    // below must have been inserted in `_fields` above.
    const auto f = [this](const char *name) { return _fields.value(QLatin1String(name)); };
    // Tab follows the rows.
    QList<QWidget *> order;
    fieldRow(form, order,
             {{f("civility"), 1}, {f("lastname"), 2}, {f("usename"), 2}, {f("firstname"), 2}});
    fieldRow(form, order, {{f("dateofbirth"), 1}, {f("cityofbirth"), 2}, {f("countryofbirth"), 2}});
    fieldRow(form, order, {{f("phone"), 1}, {f("email"), 1}});
    // The repeat index takes four shares (not two, the street label six, not eight): its
    // label "Indice (Bis, Ter, Quatter, Quinquiès)" shows whole.
    fieldRow(form, order,
             {{f("addressno"), 1},
              {f("addressrepeatindex"), 4},
              {f("addresstype"), 2},
              {f("address"), 6}});
    fieldRow(form, order, {{f("addresscomplement"), 1}, {f("addressname"), 1}});
    fieldRow(form, order, {{f("addresscity"), 3}, {f("addresscountry"), 2}});
    fieldRow(form, order, {{f("bankholder"), 2}, {f("bankiban"), 2}, {f("bankbic"), 1}});
    form->addStretch(1);
    _tabOrder = order;
    kit::setTabChain(_tabOrder);
}

void CustomerEditCustomForm::rebuild()
{
    for (const TextField &text : textFields())
        rebuildText(text);
    for (const ComboField &combo : comboFields())
        rebuildCombo(combo);
    rebuildDateOfBirth();
    rebuildCityOfBirth();
    rebuildAddressCity();
}

// The callback runs before the rebuild so that error flags it changes are already shown by that
// rebuild.
void CustomerEditCustomForm::onChanged()
{
    if (_onDataChanged)
        _onDataChanged(_model);
    rebuild();
}

// The early return ends the exchange with the controls: one that reports the focus it was just
// given finds the flag already set and starts no further rebuild.
void CustomerEditCustomForm::setFocusFlag(const QString &name, bool value)
{
    if (_focusList.get(name) == value)
        return;
    _focusList.set(name, value);
    rebuild();
}

void CustomerEditCustomForm::unlock(const QString &name)
{
    if (_model.AtpIdClient.isEmpty() || !identityFields().contains(name))
        return;
    // Nothing removes a name from this set, so the field stays unlocked for the life of the form.
    // The flag is set directly rather than through setFocusFlag(), whose early return would skip
    // the rebuild that enables the field when it already has the focus flag.
    _unlocked.insert(name);
    _focusList.set(name, true);
    rebuild();
}

bool CustomerEditCustomForm::fieldEnabled(const QString &name) const
{
    return _model.AtpIdClient.isEmpty() || !identityFields().contains(name) ||
           _unlocked.contains(name);
}

void CustomerEditCustomForm::focusFirstError()
{
    for (const QWidget *control : std::as_const(_tabOrder)) {
        const QString name = _fields.key(const_cast<QWidget *>(control));
        // Locked fields are passed over. For a registered customer with "lastname" and "bankiban"
        // flagged, the focus goes to "bankiban", unless "lastname" was unlocked first.
        if (!name.isEmpty() && flagged(name) && fieldEnabled(name)) {
            setFocusFlag(name, true);
            // The keyboard goes there now, its error told first: the focus event carries it.
            auto *field = qobject_cast<DecoratedField *>(_fields.value(name));
            // A control that is not itself a DecoratedField may contain one, so its descendants
            // are searched.
            if (!field)
                field = _fields.value(name)->findChild<DecoratedField *>();
            if (field)
                field->takeFocus();
            return;
        }
    }
}

void CustomerEditCustomForm::finishTyping()
{
    _dateOfBirth->endTyping();
}

bool CustomerEditCustomForm::flagged(const QString &name) const
{
    return _edit->errorFlags.get(name);
}

QString CustomerEditCustomForm::errorTextOf(const QString &name) const
{
    // Uses the working copy rather than the customer in `_edit`, so the text follows what the
    // control is showing.
    return CustomerEdit::errorText(name, _model);
}
