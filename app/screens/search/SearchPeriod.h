#pragma once

#include <QDateTime>
#include <QString>

// The period of a URSSAF search: at most 30 days from its begin to its end, counted in whole
// calendar days (30 is allowed). Changing one date may move the other to keep the rule.
struct SearchPeriod
{
    static constexpr int maxDays = 30;

    // Which date a change moved to keep the period within maxDays.
    enum class Moved { none, begin, end };

    QDateTime begin;
    QDateTime end;

    // From today minus 30 days (without time of day) to `now`.
    static SearchPeriod lastDays(const QDateTime &now);

    // Whole calendar days from begin to end.
    qint64 days() const;
    // The begin becomes `date`; a period then longer than maxDays ends maxDays after it
    // (without time of day): `end` is given back.
    Moved setBegin(const QDateTime &date);
    // The end becomes `date`; a period then longer than maxDays begins maxDays before it
    // (without time of day): `begin` is given back.
    Moved setEnd(const QDateTime &date);

    // The text of the "Période non valide" message for the date that was moved.
    static QString movedMessage(Moved moved);
};
