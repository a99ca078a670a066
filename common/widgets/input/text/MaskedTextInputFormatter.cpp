#include "common/widgets/input/text/MaskedTextInputFormatter.h"

namespace {
constexpr QChar place = u'x';
}

MaskedTextInputFormatter::MaskedTextInputFormatter(QString mask, QString separator)
    : _mask(std::move(mask))
    , _separator(std::move(separator))
{
}

bool MaskedTextInputFormatter::isSeparatorPlace(qsizetype position) const
{
    return position >= 0 && position < _mask.size() &&
           QStringView(_mask).mid(position, 1) == _separator;
}

TextEditingValue MaskedTextInputFormatter::formatEditUpdate(const TextEditingValue &oldValue,
                                                            const TextEditingValue &newValue) const
{
    const QString &oldText = oldValue.text;
    const QString &newText = newValue.text;
    if (newText.isEmpty() || newText.size() <= oldText.size())
        return newValue;
    // One character added after the old text: typing at the end, laid out by the mask.
    const bool typedAtEnd = newText.size() == oldText.size() + 1 && newText.startsWith(oldText);
    if (!typedAtEnd)
        return relayout(oldValue, newValue);
    if (newText.size() > _mask.size())
        return oldValue;
    if (newText.size() == _mask.size())
        return newValue;
    const qsizetype last = newText.size() - 1;
    if (!isSeparatorPlace(last))
        return newValue;
    const QString typed = newText.right(1);
    if (typed == _separator)
        return newValue;
    return TextEditingValue::collapsed(oldText + _separator + typed, newValue.selectionEnd + 1);
}

// An insertion inside the text or a paste: the digits are laid out on the mask again, none
// lost or doubled; more digits than the mask has places refuse the edit.
TextEditingValue MaskedTextInputFormatter::relayout(const TextEditingValue &oldValue,
                                                    const TextEditingValue &newValue) const
{
    QString digits;
    int digitsBeforeCaret = 0;
    for (qsizetype i = 0; i < newValue.text.size(); ++i) {
        const QChar c = newValue.text.at(i);
        if (c < u'0' || c > u'9')
            continue;
        digits += c;
        if (i < newValue.selectionEnd)
            ++digitsBeforeCaret;
    }
    if (digits.size() > _mask.count(place))
        return oldValue;
    QString text;
    int caret = 0;
    qsizetype next = 0;
    for (qsizetype m = 0; m < _mask.size() && next < digits.size(); ++m) {
        if (_mask.at(m) != place) {
            text += _separator;
            continue;
        }
        text += digits.at(next++);
        if (next == digitsBeforeCaret)
            caret = static_cast<int>(text.size());
    }
    return TextEditingValue::collapsed(text, caret);
}
