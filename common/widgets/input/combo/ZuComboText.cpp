/*
 * Shows the current text and a turning arrow inside a menu anchor, and keeps in step what the
 * owner passed (`_params`), the text on show (`_holder`) and the state of the list. setParams and
 * the menu callbacks store state, then ask for a rebuild; build() pushes that state down to the
 * views and gives the anchor fresh options. Choices travel back through setHolder and
 * onTextChange, focus through setFocusState. Both routes copy the owner's callback before calling
 * it, since the owner may answer with setParams, which replaces `_params` during the call.
 */
#include "common/widgets/input/combo/ZuComboText.h"

#include "common/widgets/accessibility/KitAccessibility.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/decoration/vellInputUtils.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/menu/ZuWidgetMenu.h"

#include <QHBoxLayout>
#include <QPointer>

namespace {

constexpr auto comboStyle = InputDecorationTypes::desktopsmall;
constexpr qreal comboArrowSize = 22;
constexpr QRgb arrowOverColor = 0xFF2196F3;

} // namespace

ZuComboText::ZuComboText(Params params, QWidget *parent)
    : DecoratedField({.inputDecorationType = comboStyle, .labelText = params.labelText}, parent)
    , _params(std::move(params))
{
    _holder = _params.text;
    // The starting text counts as already told, so the first build announces no value change.
    _toldText = _holder;

    // The anchor's content: the current text, then the arrow.
    _anchorContent = new QWidget;
    auto *content = new QHBoxLayout(_anchorContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    ZuText::Options text{.margin = QMargins(), .padding = QMargins()};
    text.circleVisible = false;
    text.circleRippleVisible = false;
    text.maxLines = 1;
    _textView = new ZuText(QString(), text, _anchorContent);
    _textView->setMinimumHeight(comboArrowSize);
    _arrow = new ZuIcon(Glyphs::keyboardArrowDown, std::nullopt, comboArrowSize,
                        {.circleRippleVisible = true,
                         .circleVisible = false,
                         .iconColorOver = arrowOverColor,
                         .onTap =
                             [this] {
                                 // A one-shot request: the next build() turns it into
                                 // `forceShowMenu` and clears it.
                                 _forceOpen = true;
                                 rebuild();
                             },
                         .tooltip = QStringLiteral("Sélection")});
    _arrow->setFocusPolicy(Qt::NoFocus);
    _arrowTurn = new ZuAnimatedRotation(_arrow, arrowTurnMs, false, 0, {}, _anchorContent);
    content->addWidget(_textView, 1, Qt::AlignVCenter);
    content->addWidget(_arrowTurn, 0, Qt::AlignVCenter);

    _anchor = new ZuWidgetMenu({}, zuMenuPosition::belowright, {}, {.child = _anchorContent},
                               contentRow());
    contentRow()->layout()->addWidget(_anchor);
    watchDoubleClicks(_anchor);

    setGestures({.onTap = [this] { setFocusState(true); },
                 .onDoubleTap =
                     [this] {
                         // Looked up at each double tap, so a callback passed later through
                         // setParams is the one that runs.
                         if (const auto onDoubleTap = _params.onDoubleTap)
                             onDoubleTap();
                     }});
    buildNow();
}

ZuComboText::~ZuComboText()
{
    // The anchor may hold the focus: its last focus change is not reported.
    _dying = true;
    delete _anchor;
}

void ZuComboText::setParams(Params params)
{
    _params = std::move(params);
    rebuild();
}

int ZuComboText::menuIndex() const
{
    // The result is a position in the list as handed over, not an item's id. With "Poire" (id 0)
    // and "Abricot" (id 1) sorted by the owner, the text "Abricot" gives 0.
    for (qsizetype i = 0; i < _params.items.size(); ++i) {
        if (_params.items.at(i).text == _params.text)
            return static_cast<int>(i);
    }
    return -1;
}

void ZuComboText::setHolder(const QString &text)
{
    // One choice can arrive twice, from onChoosing and then onSelectItem; the second finds the
    // same text here and reports nothing.
    if (_holder == text)
        return;
    _holder = text;
    onTextChange();
}

void ZuComboText::onTextChange()
{
    // Set before the early return, so the next build() keeps `_holder` even when nothing is
    // forwarded; otherwise it would put the text of `_params` back over the choice.
    _changedInside = true;
    if (_dying || firstBuild() || !focused())
        return;
    // Stored before the owner hears of it, so menuIndex() and later builds agree with the choice
    // even if the owner does not answer with setParams.
    _params.text = _holder;
    if (const auto onTextChange = _params.onTextChange)
        onTextChange(_holder);
}

void ZuComboText::setFocusState(bool value)
{
    if (_dying || firstBuild())
        return;
    if (value && !_params.enabled) {
        // A disabled combo passes the focus on, whether clicked or reached by Tab.
        handFocusOn();
        _params.hasFocus = false;
        rebuild();
        return;
    }
    if (!_params.enabled)
        return;
    _params.hasFocus = value;
    rebuild();
    // Reports focused(), not `value`: if the anchor loses the focus while the list is open,
    // `hasFocus` becomes false but the owner is still told true.
    if (const auto onFocusedChange = _params.onFocusedChange)
        onFocusedChange(focused());
}

void ZuComboText::frameFocusChanged(bool focused)
{
    if (focused && relaysFocus())
        setFocusState(true);
}

void ZuComboText::build()
{
    const Params &p = _params;
    if (firstBuild())
        endFirstBuild();
    // 2. The owner's text, unless a choice changed it since the last build.
    if (!_changedInside && _holder != p.text)
        _holder = p.text;
    // 3 to 7. The decoration.
    syncLabel(p.labelText);
    syncLabelColor(p.enabled);
    syncStyle(comboStyle);
    // The fill changes only when `enabled` flips. `_lastEnabled` starts as true, so a combo
    // created disabled gets its grey fill in the first build.
    if (p.enabled != _lastEnabled) {
        _lastEnabled = p.enabled;
        decoration().fillColor = p.enabled ? vellInputDecoration::freshFillColor(comboStyle)
                                           : vellInputUtils::disableBackColor;
    }
    syncError(p.error, p.errorText);
    // 8.
    _changedInside = false;

    const kit::TextStyle &theme = vellInputUtils::getThemeTextStyle();
    ZuText::Options text = _textView->options();
    text.textColor = p.enabled ? theme.color : vellInputUtils::disableTextColor;
    text.textFontSize = theme.fontSize;
    text.textFontWeight = theme.fontWeight;
    text.textFontStyle = theme.fontStyle;
    _textView->setOptions(_holder, std::move(text));
    // Compared with the last text told, not the last build, so rebuilds for focus, errors or the
    // arrow stay silent for screen readers.
    if (_toldText != _holder) {
        _toldText = _holder;
        KitAccessibility::tellValueChanged(_anchor, _holder);
    }
    _arrowTurn->setVisible(p.enabled);
    // Starts from the arrow's present options, so the tap handler and tooltip given in the
    // constructor survive the update.
    ZuIcon::Options arrow = _arrow->options();
    _arrow->setOptions(Glyphs::keyboardArrowDown, theme.color, comboArrowSize, std::move(arrow));
    _arrowTurn->setOptions(arrowTurnMs, _listOpen, 0, {});

    QPointer<ZuComboText> alive(this);
    ZuWidgetMenu::Options menu;
    menu.child = _anchorContent;
    menu.circleRippleVisible = false;
    menu.enableEnterKey = true;
    menu.enabled = p.enabled;
    // The exchange runs before `enabled` is tested, so a request made while disabled is used up
    // and cannot open the list later, when the combo is enabled again.
    menu.forceShowMenu = std::exchange(_forceOpen, false) && p.enabled;
    menu.hideItemsIcons = true;
    menu.index = menuIndex();
    menu.menuLocation = zuMenuLocation::bottomleft;
    menu.multiLinesItemsText = false;
    menu.rowContentPadding = QMargins(5, 0, 5, 0);
    menu.rowHeight = rowHeight;
    menu.onShowMenu = [this] {
        _forceOpen = false;
        // Must precede setFocusState, whose report to the owner relies on focused() already seeing
        // the open list.
        _listOpen = true;
        setFocusState(true);
        rebuild();
    };
    menu.onHideMenu = [this] {
        _listOpen = false;
        rebuild();
    };
    // Taken while the list is still open: the field says what the choice changed (an error
    // answered) before the keyboard comes back to it.
    menu.onChoosing = [this](const ZuMenuItem &item) {
        setHolder(item.text);
        flushBuild();
    };
    menu.onSelectItem = [this](const ZuMenuItem &item) {
        setHolder(item.text);
        rebuild();
    };
    menu.onSelectId = [this](int) { rebuild(); };
    menu.onFocusChange = [this](QWidget *anchor) { setFocusState(anchor->hasFocus()); };
    _anchor->setOptions(p.items, zuMenuPosition::belowright, {}, std::move(menu));

    // When disabled, focus reaching the frame goes through frameFocusChanged to
    // setFocusState(true), which hands it on instead of keeping it.
    setRelaysFocus(!p.enabled);
    setFrameLook({.decoration = decoration().get(),
                  .focused = focused(),
                  .empty = _holder.isEmpty(),
                  .enabled = p.enabled,
                  .padding = defaultInputPadding});
    // 1. Last, once the error is told: the anchor holds the keyboard focus and follows
    // `hasFocus`.
    if (p.enabled) {
        // The anchor is left alone while the list is open, so a rebuild in that time does not pull
        // the keyboard focus back to it. Both branches also check the anchor's present focus, so a
        // build that finds it already right changes nothing.
        if (p.hasFocus && !_anchor->hasFocus() && !_listOpen)
            _anchor->setFocus(Qt::OtherFocusReason);
        else if (!p.hasFocus && _anchor->hasFocus())
            _anchor->clearFocus();
    }
}

QWidget *ZuComboText::focusTarget()
{
    return _anchor;
}
