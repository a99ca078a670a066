/*
 * Keeps a line edit's text, its last reported text and its listeners in step. Typed edits go
 * through onEdited(), which applies capitals and formatters; setEditorText() sets text without
 * them; onTextChanged() picks up the rest. All three compare with or update `_last` before they
 * emit `textChange`, which is what keeps one change from being reported twice.
 */
#include "common/widgets/input/field/FieldLineEdit.h"

#include "common/widgets/kit/KitTheme.h"

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>

namespace {

// The obscuring character of the kit's password boxes.
class ObscuringStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QStyle *obscuringStyle()
{
    // Owned by the application; styles set on widgets are not owned by them.
    static QPointer<ObscuringStyle> style;
    // The pointer turns null when the application deletes the style, so a later call makes a new
    // one instead of using a dead one.
    if (!style) {
        style = new ObscuringStyle;
        style->setParent(qApp);
    }
    return style;
}

QString capitalized(const QString &oldText, QString text, TextCapitalization mode)
{
    if (mode == TextCapitalization::none)
        return text;
    // Only the inserted characters are changed; text that was there before keeps its case. The
    // replacement is one character for one, so the caret stays valid.
    const auto [start, end] = TextEditingValue::insertedRange(oldText, text);
    for (qsizetype i = start; i < end; ++i) {
        bool upper = mode == TextCapitalization::characters;
        if (mode == TextCapitalization::words)
            upper = i == 0 || text[i - 1].isSpace();
        else if (mode == TextCapitalization::sentences) {
            // Looks back past spaces for the end of a sentence. Typing "bob. al" into an empty box
            // gives "Bob. Al": the b has nothing before it, and from the a the search skips the
            // space and stops at the full stop.
            qsizetype j = i - 1;
            while (j >= 0 && text[j].isSpace())
                --j;
            upper = j < 0 || text[j] == u'.' || text[j] == u'!' || text[j] == u'?';
        }
        if (upper)
            text[i] = text[i].toUpper();
    }
    return text;
}

} // namespace

FieldLineEdit::FieldLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setAutoFillBackground(false);
    setTextMargins(0, 0, 0, 0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setTextStyle(kit::mediumTitleStyle);
    connect(this, &QLineEdit::textEdited, this, &FieldLineEdit::onEdited);
    connect(this, &QLineEdit::textChanged, this, &FieldLineEdit::onTextChanged);
}

void FieldLineEdit::setObscured(bool obscured)
{
    const EchoMode mode = obscured ? Password : Normal;
    if (echoMode() == mode)
        return;
    if (obscured)
        setStyle(obscuringStyle());
    setEchoMode(mode);
}

void FieldLineEdit::setTextStyle(const kit::TextStyle &style)
{
    setFont(style.toFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, QColor::fromRgba(style.color));
    setPalette(palette);
}

void FieldLineEdit::setHint(const QString &hint, QRgb color, qreal size)
{
    setPlaceholderText(hint);
    QPalette palette = this->palette();
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(color));
    setPalette(palette);
    Q_UNUSED(size) // the placeholder takes the editor's font
}

TextEditingValue FieldLineEdit::current() const
{
    const int caret = cursorPosition();
    if (!hasSelectedText())
        return TextEditingValue::collapsed(text(), caret);
    // The value keeps the fixed end first and the caret second. With 2 to 5 selected and the caret
    // at 2, this gives 5 and 2, and onEdited() can restore it with a negative selection length.
    const int start = selectionStart();
    const int end = start + static_cast<int>(selectedText().size());
    return {text(), caret == start ? end : start, caret};
}

void FieldLineEdit::setEditorText(const QString &text, int caret)
{
    if (text == this->text()) {
        if (caret >= 0)
            setCursorPosition(caret);
        return;
    }
    {
        // The blocker mutes this object's own signals, `textChange` included, so it must be gone
        // before the emit below.
        const QSignalBlocker blocker(this);
        setText(text);
        setCursorPosition(caret < 0 ? static_cast<int>(text.size()) : caret);
    }
    _last = text;
    emit textChange();
}

// A typed edit: capitals and formatters turn it into the value kept, then the listeners hear
// of it once.
void FieldLineEdit::onEdited()
{
    if (_applying)
        return;
    TextEditingValue value = current();
    // Only the text of the old value is remembered, so its caret is put at the end.
    const TextEditingValue oldValue =
        TextEditingValue::collapsed(_last, static_cast<int>(_last.size()));
    value.text = capitalized(_last, value.text, _capitalization);
    for (const auto &formatter : std::as_const(_formatters)) {
        if (formatter)
            value = formatter->formatEditUpdate(oldValue, value);
    }
    // Writes back only what differs, since setText() clears the undo history. If a formatter turns
    // "12a" back into "12" and `_last` is "12", the box is reset and nothing is emitted.
    if (value.text != text() || value.selectionEnd != cursorPosition()) {
        _applying = true;
        const QSignalBlocker blocker(this);
        setText(value.text);
        if (value.selectionStart != value.selectionEnd)
            setSelection(value.selectionStart, value.selectionEnd - value.selectionStart);
        else
            setCursorPosition(value.selectionEnd);
        _applying = false;
    }
    if (text() == _last)
        return;
    _last = text();
    emit textChange();
}

// Changes that bypass both roads above (undo, a direct setText by other code).
void FieldLineEdit::onTextChanged()
{
    if (_applying || text() == _last)
        return;
    // A typed edit is handled by onEdited, which Qt signals first.
    _last = text();
    emit textChange();
}
