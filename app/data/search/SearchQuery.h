#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The pieces of a URSSAF search: the request body, the two-day windows of a period search and
// the batches of an identifier search.
namespace SearchQuery {

// {"dateDebut": ..., "dateFin": ..., "idDemandePaiements": [...]}, compact.
QString body(const QDateTime &dateDebut, const QDateTime &dateFin, const QStringList &ids);

// The windows that cover the period, in order: two calendar days each, neighbours sharing
// their boundary day, clamped to `dateFin`. Always at least one (a start after the end gives
// one window from the end to the end); none when a date is invalid.
QList<std::pair<QDateTime, QDateTime>> windows(const QDateTime &dateDebut,
                                               const QDateTime &dateFin);

// Identifier search: the ids in their order, in lists of at most `maxIds`.
inline constexpr int maxIds = 10;
QList<QStringList> batches(const QStringList &ids);

} // namespace SearchQuery
