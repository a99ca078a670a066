/*
 * Keeps the owner's values and turns them into parameters for an inner drop-down, which does the
 * drawing and opens the list. Each setOptions call stores everything and runs rebuild(), which
 * creates the drop-down the first time and updates it afterwards. A choice comes back through
 * onComboText, which updates `_text` before telling the owner.
 */
#include "common/widgets/input/combo/ZuInputComboText.h"

#include "common/widgets/input/combo/ZuComboText.h"
#include "common/widgets/menu/ZuWidgetMenu.h"

#include <QVBoxLayout>

#include <algorithm>

ZuInputComboText::ZuInputComboText(bool hasFocus, QString text, QStringList items,
                                   QString labelText, OnChanged onChanged,
                                   OnFocusedChange onFocusedChange, Options options,
                                   QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    // The layout has to exist before setOptions, whose rebuild() adds the new drop-down to it. The
    // focus proxy comes after, because `_combo` is null until then.
    layout->setContentsMargins(0, 0, 0, 0);
    setOptions(hasFocus, std::move(text), std::move(items), std::move(labelText),
               std::move(onChanged), std::move(onFocusedChange), std::move(options));
    setFocusProxy(_combo->anchor());
}

ZuInputComboText::~ZuInputComboText()
{
    // The drop-down goes first, while the callbacks it holds still reach this control.
    delete _combo;
}

void ZuInputComboText::setOptions(bool hasFocus, QString text, QStringList items, QString labelText,
                                  OnChanged onChanged, OnFocusedChange onFocusedChange,
                                  Options options)
{
    _hasFocus = hasFocus;
    _text = std::move(text);
    _items = std::move(items);
    _labelText = std::move(labelText);
    _onChanged = std::move(onChanged);
    _onFocusedChange = std::move(onFocusedChange);
    _options = std::move(options);
    rebuild();
}

QList<ZuMenuItem> ZuInputComboText::buildItems(const QStringList &items, bool sort)
{
    QList<ZuMenuItem> built;
    built.reserve(items.size());
    // Ids are given before sorting, so they still point into the owner's list afterwards, and
    // equal texts keep distinct ids.
    for (qsizetype i = 0; i < items.size(); ++i)
        built.append({.id = static_cast<int>(i), .key = items.at(i), .text = items.at(i)});
    // "Poire", "abricot", "Été" come out as "abricot" (id 1), "Poire" (id 0), "Été" (id 2). The
    // stable sort leaves texts that differ only in case, such as "Nord" and "nord", in the owner's
    // order.
    if (sort) {
        // Plain character codes of the lower-cased texts: "É..." comes after every "z...".
        std::stable_sort(built.begin(), built.end(), [](const ZuMenuItem &a, const ZuMenuItem &b) {
            return a.text.toLower() < b.text.toLower();
        });
    }
    return built;
}

void ZuInputComboText::rebuild()
{
    _menuItems = buildItems(_items, _options.sort);
    // The callbacks capture only `this` and read the stored ones when they run, so they follow the
    // latest setOptions.
    ZuComboText::Params params{.enabled = _options.enabled,
                               .error = _options.error,
                               .errorText = _options.errorText,
                               .hasFocus = _hasFocus,
                               .text = _text,
                               .items = _menuItems,
                               .labelText = _labelText,
                               .onDoubleTap =
                                   [this] {
                                       if (const auto onDoubleTap = _options.onDoubleTap)
                                           onDoubleTap();
                                   },
                               .onFocusedChange =
                                   [this](bool focused) {
                                       if (const auto onFocusedChange = _onFocusedChange)
                                           onFocusedChange(focused);
                                   },
                               .onTextChange = [this](const QString &text) { onComboText(text); }};
    // The wrapper above would be non-empty even with nothing to call; clearing it lets the
    // drop-down see that there is no double-tap handler.
    if (!_options.onDoubleTap)
        params.onDoubleTap = nullptr;
    // Later calls update the same widget, which keeps the focus proxy set in the constructor
    // pointing at a living anchor.
    if (!_combo) {
        _combo = new ZuComboText(std::move(params), this);
        layout()->addWidget(_combo);
    } else {
        _combo->setParams(std::move(params));
    }
}

void ZuInputComboText::onComboText(const QString &text)
{
    if (text == _text)
        return;
    // Stored before the call: if the owner answers with setOptions, the text it passes must be the
    // one that stays.
    _text = text;
    if (const auto onChanged = _onChanged)
        onChanged(text);
}
