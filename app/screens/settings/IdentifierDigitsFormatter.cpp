#include "app/screens/settings/IdentifierDigitsFormatter.h"

IdentifierDigitsFormatter::IdentifierDigitsFormatter(const QString &pattern, bool keepBlanks)
    : _pattern(QStringLiteral("\\A(?:%1)").arg(pattern))
    , _keepBlanks(keepBlanks)
{
}

std::shared_ptr<const TextInputFormatter> IdentifierDigitsFormatter::groupsOfThree()
{
    static const auto formatter = std::make_shared<const IdentifierDigitsFormatter>(
        QStringLiteral("[0-9]{0,3} ?[0-9]{0,3} ?[0-9]{0,3}"), true);
    return formatter;
}

std::shared_ptr<const TextInputFormatter> IdentifierDigitsFormatter::establishmentCode()
{
    static const auto formatter =
        std::make_shared<const IdentifierDigitsFormatter>(QStringLiteral("[0-9]{0,5}"), false);
    return formatter;
}

namespace {

bool isIdentifierDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The characters of `value` that `wanted` (given the text kept so far) keeps, the selection
// following the characters it was between.
template <class Wanted>
TextEditingValue identifierCharactersKept(const TextEditingValue &value, Wanted wanted)
{
    TextEditingValue kept;
    kept.text.reserve(value.text.size());
    for (qsizetype i = 0; i < value.text.size(); ++i) {
        const QChar c = value.text.at(i);
        if (wanted(c, kept.text)) {
            kept.text.append(c);
            continue;
        }
        // A dropped character before the caret moves the caret back by one.
        if (i < value.selectionStart)
            --kept.selectionStart;
        if (i < value.selectionEnd)
            --kept.selectionEnd;
    }
    kept.selectionStart += value.selectionStart;
    kept.selectionEnd += value.selectionEnd;
    return kept;
}

} // namespace

TextEditingValue IdentifierDigitsFormatter::formatEditUpdate(const TextEditingValue &oldValue,
                                                             const TextEditingValue &newValue) const
{
    // A blank is kept after a digit only: "SAP 123", "N° 123" lose the blank of their prefix.
    const TextEditingValue typed =
        identifierCharactersKept(newValue, [this](QChar c, const QString &kept) {
            return isIdentifierDigit(c) ||
                   (_keepBlanks && c == u' ' && !kept.isEmpty() && isIdentifierDigit(kept.back()));
        });
    if (_pattern.match(typed.text).capturedLength() == typed.text.size())
        return typed;
    // Blanks where the groups do not have them, as a number pasted with other blanks: its
    // digits alone, which the mask lays out again.
    const auto digitOnly = [](QChar c, const QString &) { return isIdentifierDigit(c); };
    const TextEditingValue digits = identifierCharactersKept(newValue, digitOnly);
    // A blank typed where the groups have none (after the last digit) changes nothing.
    if (digits.text == identifierCharactersKept(oldValue, digitOnly).text)
        return oldValue;
    if (_pattern.match(digits.text).capturedLength() == digits.text.size())
        return digits;
    // More digits than the field holds: nothing is cut, the edit is refused.
    return oldValue;
}
