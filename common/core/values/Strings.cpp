#include "common/core/values/Strings.h"

#include "common/core/values/Currency.h"

namespace {

const QString kAccented = QStringLiteral("ÀÁÂÃÄÅàáâãäåÒÓÔÕÖØòóôõöøÈÉÊËèéêëÌÍÎÏìíîïÙÚÛÜùúûüÿÑñÇç");
const QString kPlain = QStringLiteral("AAAAAAaaaaaaOOOOOOooooooEEEEeeeeIIIIiiiiUUUUuuuuyNnCc");

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool Strings::isNumeric(const QString &text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool Strings::containsNumeric(const QString &text, const QStringList &extract)
{
    for (const QChar c : text) {
        if (isDigit(c) && !extract.contains(QString(c)))
            return true;
    }
    return false;
}

QString Strings::extractNumericChar(const QString &text)
{
    static const QString kept = QStringLiteral("0123456789.,-");
    QString result;
    for (const QChar c : text) {
        if (kept.contains(c))
            result.append(c);
    }
    return result;
}

QString Strings::replaceAccent(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        const qsizetype index = kAccented.indexOf(c);
        if (index >= 0)
            c = kPlain.at(index);
    }
    return result;
}

bool Strings::containsAccents(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return kAccented.contains(c); });
}

bool Strings::contains(const QString &text, const QStringList &items)
{
    const QString lower = text.toLower();
    return std::any_of(items.begin(), items.end(),
                       [&](const QString &item) { return lower.contains(item.toLower()); });
}

int Strings::getCharCountInString(const QString &text)
{
    return int(text.count(QLatin1Char('/')));
}

QString Strings::trimRight(const QString &text, const QString &suffix)
{
    if (text.isEmpty() || suffix.isEmpty() || text.size() < suffix.size())
        return text;
    QString result = text;
    while (result.endsWith(suffix))
        result.chop(suffix.size());
    return result;
}

QString Strings::repeat(const QString &piece, int count)
{
    return count < 1 ? QString() : piece.repeated(count);
}

QString Strings::formatRateToString(double value)
{
    // Written as the amounts beside it are: the language's decimal mark, and the sign kept on
    // the number's line.
    return Currency::formatToString(value, Currency::decimals, false) + QStringLiteral("\u00A0%");
}

QString Strings::shownStart(const QString &text, qsizetype characters)
{
    if (text.size() <= characters || characters < 1)
        return text;
    const qsizetype cut = text[characters - 1].isHighSurrogate() ? characters - 1 : characters;
    return text.first(cut) + u'…';
}
