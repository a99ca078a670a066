#pragma once

#include "common/widgets/input/field/DecoratedField.h"
#include "common/widgets/menu/ZuMenuItem.h"

#include <QList>

#include <functional>

class ZuAnimatedRotation;
class ZuIcon;
class ZuText;
class ZuWidgetMenu;

// What `ZuInputComboText` hands its inner drop-down at each rebuild.
struct ZuComboTextParams
{
    bool enabled = true;
    bool error = false;
    QString errorText;
    bool hasFocus = false;
    QString text;
    QList<ZuMenuItem> items;
    QString labelText;
    std::function<void()> onDoubleTap;
    std::function<void(bool)> onFocusedChange;
    std::function<void(const QString &)> onTextChange;
};

// The inner drop-down of the combo box: a `desktopsmall` field showing the current text and a
// rotating arrow, around the popup menu anchor `ZuWidgetMenu` whose list (rows of 30, no icons,
// opening under the field from its left edge) is the only way to change the text. The anchor
// holds the keyboard focus; its focus changes come back here. While the list is open the field
// counts as focused (`focused()`), whatever `hasFocus` says. A disabled drop-down shows its text
// in grey without arrow and hands the focus on.
class ZuComboText : public DecoratedField
{
    Q_OBJECT
public:
    using Params = ZuComboTextParams;

    static constexpr int rowHeight = 30;
    static constexpr int arrowTurnMs = 1000;

    explicit ZuComboText(Params params, QWidget *parent = nullptr);
    ~ZuComboText() override;

    void setParams(Params params);
    const Params &params() const { return _params; }

    // `_getFocus`: the list is open, or `hasFocus`.
    bool focused() const { return _listOpen || _params.hasFocus; }
    bool isListOpen() const { return _listOpen; }
    // The text shown (the text holder).
    const QString &shownText() const { return _holder; }
    // The index highlighted when the list opens: the first item showing `text`, or -1.
    int menuIndex() const;

    ZuWidgetMenu *anchor() const { return _anchor; }
    ZuText *textView() const { return _textView; }
    ZuIcon *arrow() const { return _arrow; }
    ZuAnimatedRotation *arrowTurn() const { return _arrowTurn; }

protected:
    void build() override;
    void frameFocusChanged(bool focused) override;
    QWidget *focusTarget() override;

private:
    void setFocusState(bool value);
    void setHolder(const QString &text);
    void onTextChange();

    Params _params;
    bool _lastEnabled = true;
    bool _changedInside = false;
    bool _listOpen = false;
    bool _forceOpen = false;
    bool _dying = false;
    QString _holder;
    // The text screen readers were last told it shows.
    QString _toldText;

    ZuWidgetMenu *_anchor = nullptr;
    QWidget *_anchorContent = nullptr;
    ZuText *_textView = nullptr;
    ZuIcon *_arrow = nullptr;
    ZuAnimatedRotation *_arrowTurn = nullptr;
};
