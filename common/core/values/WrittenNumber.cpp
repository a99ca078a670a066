#include "common/core/values/WrittenNumber.h"

#include <QString>

#include <cmath>

namespace {

// A blank around the number, or between two groups of digits (a tab only around it).
bool writtenBlank(QChar c)
{
    return c == u' ' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009';
}

// A blank, a tab or a line end: what may stand around the number.
bool writtenEdge(QChar c)
{
    return writtenBlank(c) || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView writtenTrimmed(QStringView text)
{
    while (!text.isEmpty() && writtenEdge(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && writtenEdge(text.back()))
        text.chop(1);
    return text;
}

// The text without its unit, trimmed again: a percent sign after a rate, else a euro sign or
// "EUR" after the number or before it (one unit at most).
QStringView writtenWithoutUnit(QStringView text, WrittenNumber::Kind kind)
{
    if (kind == WrittenNumber::Kind::rate && text.endsWith(u'%'))
        return writtenTrimmed(text.chopped(1));
    for (const QStringView currency : {QStringView(u"€"), QStringView(u"EUR")}) {
        if (text.endsWith(currency, Qt::CaseInsensitive))
            return writtenTrimmed(text.chopped(currency.size()));
        if (text.startsWith(currency, Qt::CaseInsensitive))
            return writtenTrimmed(text.sliced(currency.size()));
    }
    return text;
}

bool writtenDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool writtenDigitsOnly(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!writtenDigit(c))
            return false;
    }
    return true;
}

// "1 234 567": a first group of one to three digits, then groups of three, each after one
// blank. Appends the digits to `digits`.
bool writtenGroups(QStringView text, QString &digits)
{
    qsizetype first = 0;
    while (first < text.size() && writtenDigit(text[first]))
        ++first;
    if (first < 1 || first > 3 || first == text.size())
        return false;
    digits += text.first(first);
    for (qsizetype at = first; at < text.size(); at += 4) {
        if (at + 4 > text.size() || !writtenBlank(text[at]) ||
            !writtenDigitsOnly(text.sliced(at + 1, 3)))
            return false;
        digits += text.sliced(at + 1, 3);
    }
    return true;
}

} // namespace

WrittenNumber::Read WrittenNumber::read(QStringView text, Kind kind)
{
    QStringView rest = writtenWithoutUnit(writtenTrimmed(text), kind);
    if (rest.isEmpty())
        return {Reading::blank, 0};
    bool negative = false;
    if (rest.front() == u'-' || rest.front() == u'\u2212' || rest.front() == u'+') {
        negative = rest.front() != u'+';
        rest = rest.sliced(1);
    }
    const qsizetype comma = rest.indexOf(u',');
    const qsizetype point = rest.indexOf(u'.');
    if (comma >= 0 && point >= 0)
        return {Reading::unreadable};
    const qsizetype mark = comma >= 0 ? comma : point;
    const QStringView whole = mark >= 0 ? rest.first(mark) : rest;
    const QStringView decimals = mark >= 0 ? rest.sliced(mark + 1) : QStringView();
    // A second mark, or none followed by digits.
    if (mark >= 0 && !writtenDigitsOnly(decimals))
        return {Reading::unreadable};
    QString plain = negative ? QStringLiteral("-") : QString();
    bool grouped = false;
    if (writtenDigitsOnly(whole))
        plain += whole;
    else if (point < 0 && writtenGroups(whole, plain))
        grouped = true;
    else
        return {Reading::unreadable};
    // "1,234", "1.234", "12.500": a thousands mark, or three decimals.
    if (mark >= 0 && !grouped && decimals.size() == 3 && whole.size() <= 3 && whole.front() != u'0')
        return {Reading::unreadable};
    if (mark >= 0)
        plain += u'.' + decimals.toString();
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return {Reading::unreadable};
    return {Reading::number, value};
}
