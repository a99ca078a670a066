#include "common/widgets/input/date/WrittenDate.h"

#include <QDate>
#include <QRegularExpression>

#include <vector>

namespace {

// The ways of writing the date itself; each names its parts `day`, `month` (digits) or
// `monthName`, `year`, and a `weekday` before it.
const char *const writtenDateForms[] = {
    R"((?<day>\d{1,2})(?: ?[/.\-] ?| )(?<month>\d{1,2})(?: ?[/.\-] ?| )(?<year>\d{4}))",
    R"((?<day>\d{2})(?<month>\d{2})(?<year>\d{4}))",
    R"((?<year>\d{4})[/.\-](?<month>\d{1,2})[/.\-](?<day>\d{1,2}))",
    R"((?:(?<weekday>[a-z]+)\.?,? )?(?<day>\d{1,2})(?:er)? (?<monthName>[a-z]+)\.? (?<year>\d{4}))",
};

// A time of day after the date: "00:00", "8:15:30.250", "14h30", "8h", with a zone as ISO 8601
// writes it ("Z", "+02:00").
const char *const writtenTimeOfDay =
    R"((?:(?:t| | ?, ?| a )(?<hour>\d{1,2})(?::(?<minute>\d{2})(?::(?<second>\d{2})(?:[.,]\d+)?)?)"
    R"(|h(?<minuteAfterH>\d{2})?)(?: ?(?:z|[+\-]\d{2}(?::?\d{2})?))?)?)";

struct WrittenName
{
    const char *name;
    int number;
};

// Month names without their accents, and as people shorten them.
const WrittenName writtenMonths[] = {
    {"janvier", 1},  {"janv", 1}, {"jan", 1},       {"fevrier", 2},   {"fevr", 2},      {"fev", 2},
    {"mars", 3},     {"mar", 3},  {"avril", 4},     {"avr", 4},       {"mai", 5},       {"juin", 6},
    {"juillet", 7},  {"juil", 7}, {"aout", 8},      {"septembre", 9}, {"sept", 9},      {"sep", 9},
    {"octobre", 10}, {"oct", 10}, {"novembre", 11}, {"nov", 11},      {"decembre", 12}, {"dec", 12},
};

// Weekdays, Monday first (QDate::dayOfWeek), whole or shortened.
const WrittenName writtenWeekdays[] = {
    {"lundi", 1},  {"lun", 1},   {"mardi", 2},    {"mar", 2},      {"mercredi", 3},
    {"mer", 3},    {"jeudi", 4}, {"jeu", 4},      {"vendredi", 5}, {"ven", 5},
    {"samedi", 6}, {"sam", 6},   {"dimanche", 7}, {"dim", 7},
};

template <std::size_t N> int numberOfName(const WrittenName (&names)[N], QStringView name)
{
    for (const WrittenName &each : names) {
        if (name == QLatin1String(each.name))
            return each.number;
    }
    return 0;
}

// Lower case, without accents, blanks and line ends around dropped and those inside made one
// blank (a no-break space counts as a blank).
QString plainWritten(const QString &text)
{
    QString plain = text.simplified().toLower().normalized(QString::NormalizationForm_D);
    plain.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return plain;
}

const std::vector<QRegularExpression> &writtenPatterns()
{
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> made;
        for (const char *form : writtenDateForms) {
            made.emplace_back(QStringLiteral("^") + QLatin1String(form) +
                              QLatin1String(writtenTimeOfDay) + QStringLiteral("$"));
        }
        return made;
    }();
    return patterns;
}

int writtenNumber(const QRegularExpressionMatch &match, QStringView name)
{
    return match.capturedView(name).toInt();
}

bool isTimeOfDay(const QRegularExpressionMatch &match)
{
    if (!match.hasCaptured(u"hour"))
        return true;
    const int minute = match.hasCaptured(u"minute") ? writtenNumber(match, u"minute")
                                                    : writtenNumber(match, u"minuteAfterH");
    return writtenNumber(match, u"hour") < 24 && minute < 60 &&
           writtenNumber(match, u"second") < 60;
}

} // namespace

std::optional<WrittenDate::Parts> WrittenDate::read(const QString &text)
{
    const QString plain = plainWritten(text);
    for (const QRegularExpression &pattern : writtenPatterns()) {
        const QRegularExpressionMatch match = pattern.match(plain);
        if (!match.hasMatch() || !isTimeOfDay(match))
            continue;
        Parts parts{.day = writtenNumber(match, u"day"), .year = writtenNumber(match, u"year")};
        if (match.hasCaptured(u"monthName")) {
            parts.month = numberOfName(writtenMonths, match.capturedView(u"monthName"));
            if (parts.month == 0)
                return std::nullopt;
        } else {
            parts.month = writtenNumber(match, u"month");
        }
        // A weekday written before the date is the date's own, or the text names no one day.
        if (match.hasCaptured(u"weekday")) {
            const QDate day(parts.year, parts.month, parts.day);
            const int weekday = numberOfName(writtenWeekdays, match.capturedView(u"weekday"));
            if (!day.isValid() || weekday != day.dayOfWeek())
                return std::nullopt;
        }
        return parts;
    }
    return std::nullopt;
}
