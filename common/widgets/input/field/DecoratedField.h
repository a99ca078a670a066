#pragma once

#include "common/widgets/gesture/GestureTypes.h"
#include "common/widgets/input/decoration/vellInputDecoration.h"
#include "common/widgets/input/field/FieldFrame.h"

#include <QWidget>

#include <optional>

class GestureCore;
class QLineEdit;

// The base of every decorated input control (text field, combo box, auto-complete, postal-code
// and city picker, file path picker, date fields): one widget that paints the field frame of
// its `vellInputDecoration` (fill, border, floating label, hint, error line) around a content
// row, takes the pointer input of the whole field and runs the control's build.
//
// How a control is built on it:
// - The constructor makes its children inside `contentRow()` (a QHBoxLayout with no margins or
//   spacing) and ends with `buildNow()`, which runs the first build.
// - `build()` is the control's rebuild: it brings its children and its decoration in step with
//   its options and state, using the shared steps `syncLabel`, `syncStyle`, `syncLabelColor`
//   and `syncError`, then hands the look to `setFrameLook` (the decoration's `get()`, the
//   focused and empty flags, the outer padding such as `defaultInputPadding`).
// - `rebuild()` asks for a build, which runs once when the current event is over however many
//   times it was asked (a focus move out of one box and into another, the owner's rebuilds
//   from the reports of both, make one build), never nested in another. `setOptions` of a
//   control stores the options and calls rebuild(); `flushBuild()` runs a pending build at
//   once for an owner that reads the result straight away.
// - `firstBuild()` is the state's first-build flag: true until the control's build clears it
//   with `endFirstBuild()`; controls ignore focus and text notifications while it is set.
// - Pointer input of the whole field goes through `setGestures` (tap, double tap, enter and
//   exit; no circle effects). Children that take presses themselves (line edits) are passed to
//   `watchDoubleClicks`, so a double click anywhere on the field reaches `onDoubleTap`.
// - A disabled control only shows a value: Tab passes it by, and a focus given to it all the
//   same goes on with `handFocusOn()` to the next control of the window's focus chain, or the
//   previous one when it came by Backtab.
// - `contentRow()` is also the anchor of the floating lists (`SuggestionOverlay`).
class DecoratedField : public QWidget
{
    Q_OBJECT
public:
    ~DecoratedField() override;

    // The decoration record of the control (its state's `_decoration`).
    vellInputDecoration &decoration() { return _decoration; }
    const vellInputDecoration &decoration() const { return _decoration; }
    // The row inside the frame that holds the content.
    QWidget *contentRow() const { return _row; }
    // What the frame shows since the last build, and where.
    const FieldFrameLook &frameLook() const { return _look; }
    FieldFrame::Geometry frameGeometry() const;
    bool firstBuild() const { return _firstBuild; }
    bool buildPending() const { return _buildPending; }
    // Whether the control only passes the focus on (disabled).
    bool relaysFocus() const { return _relaysFocus; }
    // What the field shows of its purpose: the name set by setSpokenName, else its label, else
    // its hint. Assistive technologies name it and its text boxes so.
    QString caption() const;
    // The name assistive technologies give a field that shows no label nor hint (a search box).
    void setSpokenName(const QString &name);
    // The error line shown since the last build ("" when none): what assistive technologies
    // read as the description of the field and of its text boxes.
    QString shownError() const;
    // Runs a pending build now.
    void flushBuild();
    // Gives the keyboard to the field once what it shows is told: a pending build runs first,
    // so that the focus event carries the field's description (its error) as it now stands.
    // Nothing happens for a field that is disabled or hidden.
    void takeFocus();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    explicit DecoratedField(vellInputDecoration::Args decoration, QWidget *parent = nullptr);

    // The control's build (see the class comment).
    virtual void build() = 0;
    // Asks for a build once the current event is over.
    void rebuild();
    // Runs the build now (a build asked meanwhile runs after the current event).
    void buildNow();
    bool isBuilding() const { return _building; }
    void endFirstBuild() { _firstBuild = false; }

    // Shows the frame with this look (relayout when its size changes).
    void setFrameLook(FieldFrameLook look);

    // Shared build steps on the decoration record:
    // the label text, when it differs;
    void syncLabel(const QString &labelText);
    // the style, re-applied when it differs;
    void syncStyle(InputDecorationTypes type);
    // enabled: an own label colour is dropped and the style re-applied (its colours come back);
    // disabled: the label takes `vellInputUtils::disableTextColor`;
    void syncLabelColor(bool enabled);
    // the error line shows the current `errorText` while `error` is true, none otherwise.
    void syncError(bool error, const QString &errorText);

    void setGestures(ZuGestureOptions options);
    const ZuGestureOptions &gestures() const;
    // Children that take presses or the focus themselves: their double clicks reach
    // `onDoubleTap`, and a Backtab into them is remembered for `handFocusOn`.
    void watchDoubleClicks(QWidget *child);

    // A relay frame (a disabled control) takes no part in the Tab walk; a focus given to it
    // all the same is handed on.
    void setRelaysFocus(bool relays);
    // Moves the keyboard focus to the next focusable control outside this one (the previous one
    // when the focus came here by Backtab), passing over other relays.
    void handFocusOn();
    // What of the field holds the keyboard when it takes it (takeFocus): the field itself unless
    // the control says otherwise.
    virtual QWidget *focusTarget() { return this; }
    // Called when the field widget itself gains or loses the keyboard focus.
    virtual void frameFocusChanged(bool focused) { Q_UNUSED(focused) }
    // The name assistive technologies give one of the field's own text boxes: its caption
    // unless the field tells its boxes apart.
    virtual QString boxName(const QLineEdit *box) const;

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeRow();
    // Tells assistive technologies what the field shows: its own text boxes named by
    // boxName(), and the error line as the description of the field and of what of it takes
    // the keyboard. The parts of a field nested in this one are that field's to tell.
    void describeParts();
    bool isOwnPart(const QWidget *part) const;
    QSize rowHint() const;

    vellInputDecoration _decoration;
    FieldFrameLook _look;
    QWidget *_row = nullptr;
    GestureCore *_gesture = nullptr;
    bool _firstBuild = true;
    bool _building = false;
    bool _buildPending = false;
    bool _cameByBacktab = false;
    bool _relaysFocus = false;
    int _lastHeight = -1;
    // The time stamp of the double click a watched child reported, until the next press or
    // release: that click, going on to this field when the child ignores it, is not reported
    // twice. Events are told apart by what they carry, never by their address.
    std::optional<quint64> _childDoubleClick;
};
