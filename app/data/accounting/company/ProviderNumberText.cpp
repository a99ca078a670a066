#include "app/data/accounting/company/ProviderNumberText.h"

namespace {

bool isNumberDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// What may stand between the digits of one number.
bool isNumberSeparator(QChar c)
{
    return c.isSpace() || c == u'.' || c == u'-' || c == u'/' || (c >= u'\u2010' && c <= u'\u2015');
}

// "SAP" (any case) at `at`: the prefix of a home-service number, also written between groups.
bool isSapPrefixAt(QStringView text, qsizetype at)
{
    return text.mid(at, 3).compare(QLatin1StringView("SAP"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ProviderNumberText::digitsOf(QStringView text)
{
    enum class Place { before, inside, after };
    Place place = Place::before;
    QString digits;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (isNumberDigit(c)) {
            // Another number after the first: which one is meant is not known.
            if (place == Place::after || digits.size() == siretDigits)
                return QString();
            place = Place::inside;
            digits.append(c);
            continue;
        }
        if (place != Place::inside || isNumberSeparator(c))
            continue;
        if (isSapPrefixAt(text, at)) {
            at += 2;
            continue;
        }
        place = Place::after;
    }
    return digits;
}

QString ProviderNumberText::digitsOf(QStringView text, qsizetype count)
{
    QString digits = digitsOf(text);
    return digits.size() == count ? digits : QString();
}

QString ProviderNumberText::written(const QString &digits)
{
    if (digits.size() == siretDigits)
        return written(digits.left(sirenDigits)) + u' ' + digits.right(establishmentDigits);
    if (digits.size() != sirenDigits)
        return digits;
    return digits.left(3) + u' ' + digits.mid(3, 3) + u' ' + digits.right(3);
}

QString ProviderNumberText::readable(const QString &text, qsizetype length)
{
    // Blanks made single never take more than this many characters down to `length`.
    const qsizetype looked = length * 4 + 8;
    const bool beyond = text.size() > looked;
    QString kept = QStringView(text).left(looked).toString().simplified();
    if (kept.size() <= length && !beyond)
        return kept;
    kept.truncate(std::min(kept.size(), length - 1));
    // Never half a character written on two code units.
    if (!kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept.trimmed() + u'…';
}
