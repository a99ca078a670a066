#include "app/data/search/SearchDataSet.h"

#include "app/data/api/ApiJson.h"
#include "app/data/search/SearchHelper.h"
#include "common/core/values/DataUtils.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

using ApiJson::Json;

QString foundText(const Json &object, const char *key)
{
    return DataUtils::checkString(ApiJson::value(object, key));
}

// The text under `key`, or under `fallback` when `key` is absent.
QString foundText(const Json &object, const char *key, const char *fallback)
{
    return object.contains(key) ? foundText(object, key) : foundText(object, fallback);
}

// A date the element carries replaces the one `New` gave; an unreadable one reads as now.
void readDate(std::optional<QDateTime> &field, const Json &object, const char *key)
{
    if (ApiJson::value(object, key).isValid())
        field = ApiJson::date(object, key);
}

double amount(const Json &object, const char *key)
{
    return DataUtils::checkDouble(ApiJson::value(object, key));
}

const Json *member(const Json &element, const char *key)
{
    const auto found = element.find(key);
    return found != element.end() && found->is_object() ? &*found : nullptr;
}

void readRequest(SearchModel &row, const Json &request)
{
    row.idClient = foundText(request, "idClient");
    row.idTiersFacturation = foundText(request, "idTiersFacturation");
    row.numFactureTiers = foundText(request, "numFactureTiers");
    readDate(row.dateNaissanceClient, request, "dateNaissanceClient");
    readDate(row.dateFacture, request, "dateFacture");
    readDate(row.dateDebutEmploi, request, "dateDebutEmploi");
    readDate(row.dateFinEmploi, request, "dateFinEmploi");
    // URSSAF names the advance date as the request body does; older answers used the local
    // column's name.
    readDate(row.AdvanceDate, request,
             request.contains("dateVersementAcompte") ? "dateVersementAcompte" : "AdvanceDate");
    row.mntAcompte = amount(request, "mntAcompte");
    row.mntFactureHT = amount(request, "mntFactureHT");
    row.mntFactureTTC = amount(request, "mntFactureTTC");
}

void readStatus(SearchModel &row, const Json &status)
{
    // The body was decoded once by its charset: the label is used as it is.
    row.statutCode = foundText(status, "code");
    row.statutLibelle = foundText(status, "libelle");
    row.received.status = !row.statutCode.isEmpty();
}

// Only values that arrived and can be read count as received: a transfer is never invented
// from the time of reading.
void readTransfer(SearchModel &row, const Json &transfer)
{
    const double value = DataUtils::checkDouble(ApiJson::value(transfer, "mntVirement"),
                                                std::numeric_limits<double>::quiet_NaN());
    row.received.transferAmount = std::isfinite(value);
    row.mntVirement = row.received.transferAmount ? value : 0;
    const QDateTime date = ApiJson::date(transfer, "dateVirement", QDateTime());
    row.received.transferDate = date.isValid();
    if (date.isValid())
        row.dateVirement = date;
}

void readReject(SearchModel &row, const Json &reject)
{
    row.rejetCode = foundText(reject, "code", "rejetCode");
    row.rejetCommentaire = foundText(reject, "commentaire", "rejetCommentaire");
    row.received.reject = !row.rejetCode.isEmpty() || !row.rejetCommentaire.isEmpty();
}

} // namespace

SearchDataSet::SearchDataSet()
    : sqlDataSet(QStringLiteral("search"))
{
}

QStringList SearchDataSet::fillFromJsonString(const QString &answer)
{
    QStringList read;
    const auto fail = [](const QString &reason) {
        qWarning().noquote() << QStringLiteral("SearchDataSet.fillFromJsonString() => ERROR: ") +
                                    reason;
    };
    QString error;
    const std::optional<Json> decoded = ApiJson::parse(answer, &error);
    if (!decoded) {
        fail(error);
        return read;
    }
    if (decoded->is_null())
        return read;
    // The results are under "infoDemandePaiements"; URSSAF's paged answer names them
    // "resultats", next to its "infoRecherche".
    auto list = decoded->end();
    if (decoded->is_object()) {
        list = decoded->find("infoDemandePaiements");
        if (list == decoded->end())
            list = decoded->find("resultats");
    }
    if (list == decoded->end() || !list->is_array()) {
        fail(QStringLiteral("infoDemandePaiements is not an array"));
        return read;
    }

    // Neighbouring windows of a period share their boundary day: a request named again takes
    // the place of its earlier row (the latest answer stands), so each is kept once.
    QHash<QString, int> held;
    for (int index = 0; index < length(); ++index)
        held.insert(rows()[index].idDemandePaiement, index);
    for (const Json &element : *list) {
        if (!element.is_object()) {
            fail(QStringLiteral("a result is not an object"));
            return read;
        }
        SearchModel row = SearchHelper::New();
        // URSSAF does not send the send date: it comes from the matching stored request
        // only, and a result that matches none has none.
        row.RequestSendDate.reset();
        row.idDemandePaiement = foundText(element, "idDemandePaiement");
        if (const Json *request = member(element, "demandePaiement"))
            readRequest(row, *request);
        if (const Json *status = member(element, "statut"))
            readStatus(row, *status);
        if (const Json *transfer = member(element, "infoVirement"))
            readTransfer(row, *transfer);
        if (const Json *reject = member(element, "infoRejet"))
            readReject(row, *reject);
        // Not every answer carries it: a date that cannot be read is none.
        if (const QDateTime date = ApiJson::date(element, "dateReception", QDateTime());
            date.isValid())
            row.receivedAt = date;

        if (!row.idDemandePaiement.isEmpty())
            read.append(row.idDemandePaiement);
        const auto earlier = row.idDemandePaiement.isEmpty()
                                 ? held.constEnd()
                                 : held.constFind(row.idDemandePaiement);
        if (earlier != held.constEnd()) {
            SearchModel &kept = rows()[*earlier];
            row.Id = kept.Id;
            row.IdKey = kept.IdKey;
            kept = row;
            continue;
        }
        rows().append(row);
        currentIndex = length() - 1;
        rows().last().Id = length();
        held.insert(row.idDemandePaiement, length() - 1);
    }
    return read;
}

void SearchDataSet::reorder()
{
    if (isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<std::pair<QDateTime, int>> keys;
    keys.reserve(std::size_t(length()));
    for (int index = 0; index < length(); ++index)
        keys.emplace_back(rows()[index].RequestSendDate.value_or(now), index);
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    RowList<SearchModel> sorted;
    sorted.reserve(length());
    for (const auto &key : keys)
        sorted.appendShared(rows(), key.second);
    setRows(std::move(sorted));
}

SearchModel SearchDataSet::row()
{
    const SearchModel *current = datarow();
    return current ? *current : SearchModel{};
}
