#pragma once

#include "common/widgets/input/text/TextInputFormatter.h"
#include "common/widgets/kit/TextStyle.h"

#include <QLineEdit>

// The editable box of the input controls: a frameless, transparent single-line editor in the
// kit's fonts. It plays the text controller of its control: `textChange` is emitted after each
// change of its text, typed (once the capitalisation and the formatters have run over the
// edit) or set with `setEditorText`. An obscured editor shows "•" for each character.
class FieldLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit FieldLineEdit(QWidget *parent = nullptr);

    void setFormatters(TextInputFormatters formatters) { _formatters = std::move(formatters); }
    void setCapitalization(TextCapitalization mode) { _capitalization = mode; }
    void setObscured(bool obscured);
    void setTextStyle(const kit::TextStyle &style);
    // The grey hint shown while the box is empty.
    void setHint(const QString &hint, QRgb color, qreal size);

    // Sets the text with the caret at `caret` (at the end when -1) and emits `textChange` when
    // the text differs.
    void setEditorText(const QString &text, int caret = -1);

signals:
    void textChange();

private:
    void onEdited();
    void onTextChanged();
    TextEditingValue current() const;

    TextInputFormatters _formatters;
    TextCapitalization _capitalization = TextCapitalization::none;
    QString _last;
    bool _applying = false;
};
