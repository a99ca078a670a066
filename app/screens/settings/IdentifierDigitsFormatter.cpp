#include "app/screens/settings/IdentifierDigitsFormatter.h"

#include <algorithm>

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

TextEditingValue IdentifierDigitsFormatter::formatEditUpdate(const TextEditingValue &,
                                                             const TextEditingValue &newValue) const
{
    TextEditingValue kept;
    kept.text.reserve(newValue.text.size());
    for (qsizetype i = 0; i < newValue.text.size(); ++i) {
        const QChar c = newValue.text.at(i);
        const bool wanted =
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (_keepBlanks && c == u' ');
        if (wanted) {
            kept.text.append(c);
            continue;
        }
        // A dropped character before the caret moves the caret back by one.
        if (i < newValue.selectionStart)
            --kept.selectionStart;
        if (i < newValue.selectionEnd)
            --kept.selectionEnd;
    }
    kept.selectionStart += newValue.selectionStart;
    kept.selectionEnd += newValue.selectionEnd;

    const qsizetype length = _pattern.match(kept.text).capturedLength();
    kept.text.truncate(length);
    const int end = static_cast<int>(length);
    kept.selectionStart = std::clamp(kept.selectionStart, 0, end);
    kept.selectionEnd = std::clamp(kept.selectionEnd, 0, end);
    return kept;
}
