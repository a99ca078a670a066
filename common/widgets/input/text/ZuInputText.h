#pragma once

#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/DecoratedField.h"
#include "common/widgets/input/text/TextInputFormatter.h"
#include "common/widgets/kit/TextStyle.h"

#include <QMargins>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class FieldLineEdit;
class ZuIcon;

// Options of `ZuInputText`; every option not given keeps the default shown.
struct ZuInputTextOptions
{
    std::optional<QRgb> cursorColor; // accepted; the caret takes the text colour
    std::optional<QRgb> disableTextColor;
    bool enabled = true;
    bool error = false;
    QString errorText;
    std::optional<QRgb> fillColor;
    bool globalFocus = false;
    bool hasFocus = false;
    TextInputFormatters inputFormatters;
    QString labelText; // "-": no label
    std::function<void()> onDoubleTap;
    std::function<void(bool)> onFocusedChange;
    std::optional<QMargins> padding; // none: defaultInputPadding
    bool password = false;
    // A password field offers the eye toggle that shows its text for a while. Off for a field
    // holding a stored secret, which must never be shown in clear.
    bool revealable = true;
    QWidget *suffix = nullptr; // any control, shown after the text; owned by the field
    ZuTextAlign textAlign = ZuTextAlign::start;
    TextCapitalization textCapitalization = TextCapitalization::none;
    std::optional<kit::TextStyle> textStyle;
    // The value is the text without blanks or line ends around it: a paste loses them at once,
    // a blank typed first is dropped, and the value reported never ends with one (a blank typed
    // last stays in the box while it has the focus, so that the next word can follow).
    bool trimmed = false;
    bool updateOnUnFocused = false;
};

// The single-line text field of the kit: an editable box in a decorated frame that reports
// each edit made while it has the focus (`onChanged`), takes part in the forms' focus
// bookkeeping (`globalFocus` with `hasFocus`), shows an error line, hides a password behind an
// eye toggle (shown again for 10 s at most) and turns into a grey read-only display when
// disabled. The owner keeps the value and rebuilds the field with `setOptions`; the field
// keeps its editing state between rebuilds and writes the edited value and, in global focus
// mode, the focus flag back into its options. A disabled password field displays one "•" per
// character, never its text.
//
// Keys: the release of an arrow, Page Up/Down, Home, End, Tab, Enter or Escape inside the box
// is consumed (it does not reach the enclosing controls); presses go their usual way, so Tab
// and the dialogs' keys keep working.
class ZuInputText : public DecoratedField
{
    Q_OBJECT
public:
    using Options = ZuInputTextOptions;
    using OnChanged = std::function<void(const QString &)>;

    ZuInputText(InputDecorationTypes decorationType, QString value, OnChanged onChanged,
                Options options = {}, QWidget *parent = nullptr);
    ~ZuInputText() override;

    // The owner's rebuild.
    void setOptions(InputDecorationTypes decorationType, QString value, OnChanged onChanged,
                    Options options);

    InputDecorationTypes decorationType() const { return _decorationType; }
    // The value, as the field wrote it back after the last reported edit.
    const QString &value() const { return _value; }
    // The options, with `hasFocus` written back in global focus mode.
    const Options &options() const { return _options; }

    // `hasFocus` in global focus mode, else the field's own focus flag.
    bool focusFlag() const;
    bool isRevealed() const { return _revealed; }
    // Whether the password is hidden.
    bool isObscured() const;

    // The parts (for the owner's focus order and for tests): the editable box (hidden while
    // disabled), the read-only display (null while enabled) and the eye toggle (hidden unless
    // an enabled password field).
    FieldLineEdit *editor() const { return _editor; }
    ZuText *readOnlyText() const { return _readOnly; }
    ZuIcon *eyeToggle() const { return _eye; }

protected:
    void build() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void frameFocusChanged(bool focused) override;
    QWidget *focusTarget() override;

private:
    void setFocusFlag(bool focused);
    void onTextChange();
    void onFocusChanged();
    void toggleReveal();
    QString displayedValue() const;
    void adoptSuffix(QWidget *suffix);
    kit::TextStyle editorStyle() const;

    InputDecorationTypes _decorationType;
    QString _value;
    OnChanged _onChanged;
    Options _options;

    bool _ownFocus = false;
    bool _edited = false;
    bool _caret = false;
    bool _revealed = false;

    FieldLineEdit *_editor = nullptr;
    QPointer<ZuText> _readOnly;
    ZuIcon *_eye = nullptr;
    QPointer<QWidget> _suffix;
};
