#include "common/core/validators/TextValidator.h"

namespace {

bool refused(char32_t c)
{
    if (QChar::isNonCharacter(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<char32_t> TextValidator::firstRefusedCharacter(QStringView text)
{
    // Blanks and line ends around the text are its edges, told apart (hasEdgeBlanks).
    text = text.trimmed();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        }
        // A low surrogate met here stands alone: its category is Other_Surrogate.
        if (refused(code))
            return code;
    }
    return std::nullopt;
}

bool TextValidator::hasEdgeBlanks(QStringView text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

QString TextValidator::refusedCharacterText(QStringView text)
{
    const std::optional<char32_t> found = firstRefusedCharacter(text);
    if (!found)
        return {};
    const QString code =
        QString::number(static_cast<uint>(*found), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("Caractère interdit (U+%1)").arg(code);
}

QString TextValidator::edgeBlanksText(QStringView text)
{
    return hasEdgeBlanks(text) ? QStringLiteral("Espace en début ou en fin") : QString();
}

QString TextValidator::faultText(QStringView text)
{
    const QString refusal = refusedCharacterText(text);
    return refusal.isEmpty() ? edgeBlanksText(text) : refusal;
}
