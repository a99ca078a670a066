/*
 * Turns a period or a list of identifiers into the pieces a search sends, and writes the JSON body
 * of one such piece. The functions keep no state and do no input or output.
 */
#include "app/data/search/SearchQuery.h"

#include "app/data/api/ApiJson.h"

#include "common/core/values/Date.h"

#include <nlohmann/json.hpp>

QString SearchQuery::body(const QDateTime &dateDebut, const QDateTime &dateFin,
                          const QStringList &ids)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &id : ids)
        list.push_back(id.toStdString());
    // The ordered variant writes keys in insertion order; the plain json type would sort them by
    // name.
    nlohmann::ordered_json object;
    object["dateDebut"] = ApiJson::dateText(dateDebut).toStdString();
    object["dateFin"] = ApiJson::dateText(dateFin).toStdString();
    object["idDemandePaiements"] = std::move(list);
    return QString::fromStdString(object.dump());
}

QList<std::pair<QDateTime, QDateTime>> SearchQuery::windows(const QDateTime &dateDebut,
                                                            const QDateTime &dateFin)
{
    QList<std::pair<QDateTime, QDateTime>> result;
    if (!dateDebut.isValid() || !dateFin.isValid())
        return result;
    const QDate lastDay = dateFin.date();
    QDateTime cursor = dateDebut;
    do {
        const QDateTime next = Date::add(cursor, 2);
        // From the 1st to the 5th this gives 1-3, 3-5 and 5-5. The last window matters because the
        // cursor keeps the start's time of day, so the one before may stop short of dateFin. The
        // clamp of the start serves a period that begins after its end.
        const QDateTime start = cursor.date() > lastDay ? dateFin : cursor;
        const QDateTime end = next.date() > lastDay ? dateFin : next;
        result.append({start, end});
        cursor = next;
    } while (cursor.date() <= lastDay);
    return result;
}

QList<QStringList> SearchQuery::batches(const QStringList &ids)
{
    QList<QStringList> result;
    for (qsizetype start = 0; start < ids.size(); start += maxIds)
        result.append(ids.mid(start, maxIds));
    return result;
}
