/*
 * Answers payment requests and searches from a list of requests held in memory. A caller asks
 * duplicateOf first and, when that gives nothing, calls take, which appends the request without
 * checking again; search then reads the same list. Bodies go through Qt's JSON classes, so an
 * unreadable one turns into an empty object instead of an error. The helpers at the top convert
 * between JSON fields and held records.
 */
#include "tests/support/urssaf/UrssafLedger.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The request object of a payment request body (URSSAF's body is an array of one object).
QJsonObject requestOf(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isArray() && !document.array().isEmpty())
        return document.array().first().toObject();
    return document.object();
}

QDateTime dateOf(const QJsonValue &value)
{
    // A missing or non-string field has an empty text, which fails both readings and leaves an
    // invalid date for the caller to check.
    QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(value.toString(), Qt::ISODate);
    return date;
}

QString dateText(const QDateTime &date)
{
    // The text carries no zone, as in 2024-03-05T00:00:00.000; an invalid date gives an empty
    // text.
    return date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString labelOf(const QString &statut)
{
    if (statut == u"10")
        return QStringLiteral("Intégrée");
    if (statut == u"30")
        return QStringLiteral("Validée");
    if (statut == u"70")
        return QStringLiteral("Payée");
    // A code without a label here stays visible: "40" gives "Statut 40".
    return QStringLiteral("Statut ") + statut;
}

QByteArray json(const QJsonValue &value)
{
    // A value that is neither an array nor an object is written as {}, since toObject gives an
    // empty object for it.
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

UrssafTestServer::Reply ledgerJsonReply(int status, const QJsonValue &body)
{
    UrssafTestServer::Reply reply;
    reply.status = status;
    reply.body = json(body);
    return reply;
}

QJsonObject resultOf(const UrssafTestServer::HeldRequest &held)
{
    return QJsonObject{
        {"idDemandePaiement", held.idDemandePaiement},
        {"demandePaiement", QJsonObject{{"idClient", held.idClient},
                                        {"idTiersFacturation", ""},
                                        {"numFactureTiers", held.numFactureTiers},
                                        {"dateFacture", dateText(held.dateFacture)}}},
        {"statut", QJsonObject{{"code", held.statut}, {"libelle", labelOf(held.statut)}}},
        // URSSAF writes the reception time in UTC ("…Z"), unlike the dates of the request.
        {"dateReception", held.receivedAt.toUTC().toString(Qt::ISODateWithMs)},
    };
}

} // namespace

UrssafLedger::UrssafLedger(UrssafTestServer::DuplicateForm duplicates,
                           UrssafTestServer::SearchDate searchDate)
    : _duplicates(duplicates)
    , _searchDate(searchDate)
{
}

std::optional<UrssafLedger::Reply> UrssafLedger::duplicateOf(const QByteArray &body) const
{
    const QJsonObject request = requestOf(body);
    const QString invoiceNo = request.value("numFactureTiers").toString();
    // An unreadable body ends here too, so it does not count as a duplicate however often it
    // comes.
    if (invoiceNo.isEmpty())
        return std::nullopt;
    for (const HeldRequest &held : _held) {
        // The invoice number alone is compared: the same number from two clients is a duplicate.
        if (held.numFactureTiers != invoiceNo)
            continue;
        const QJsonObject error{
            {"code", "ERR_FACTURE_DOUBLON"},
            {"message", "Facture déjà transmise"},
            {"description",
             QStringLiteral("Une demande de paiement existe déjà pour la facture ") + invoiceNo},
        };
        // The same error goes out in either form: bare with a 400, or inside "errors" of a
        // one-entry array with a 200 and a null identifier.
        if (_duplicates == UrssafTestServer::DuplicateForm::badRequest)
            return ledgerJsonReply(400, error);
        return ledgerJsonReply(200, QJsonArray{QJsonObject{{"idClient", request.value("idClient")},
                                                           {"idDemandePaiement", QJsonValue::Null},
                                                           {"numFactureTiers", invoiceNo},
                                                           {"statut", QJsonValue::Null},
                                                           {"errors", QJsonArray{error}}}});
    }
    return std::nullopt;
}

QByteArray UrssafLedger::take(const QByteArray &body)
{
    const QJsonObject request = requestOf(body);
    HeldRequest held;
    // Numbered from the list's size, entries added by hold included: with two requests held, the
    // next is dp-ledger-3.
    held.idDemandePaiement = QStringLiteral("dp-ledger-%1").arg(_held.size() + 1);
    held.idClient = request.value("idClient").toString();
    held.numFactureTiers = request.value("numFactureTiers").toString();
    held.dateFacture = dateOf(request.value("dateFacture"));
    held.receivedAt = QDateTime::currentDateTime();
    _held.append(held);
    // The status is not read from the body; the answer shows the value a HeldRequest starts with.
    return json(QJsonObject{{"idClient", held.idClient},
                            {"idDemandePaiement", held.idDemandePaiement},
                            {"numFactureTiers", held.numFactureTiers},
                            {"statut", held.statut},
                            {"errors", QJsonValue::Null}});
}

UrssafLedger::Reply UrssafLedger::search(const QByteArray &body) const
{
    const QJsonObject query = QJsonDocument::fromJson(body).object();
    const QJsonArray ids = query.value("idDemandePaiements").toArray();
    // Times of day are dropped, so a period from 2024-03-01T18:00:00 to 2024-03-02T00:00:00 covers
    // both days in full.
    const QDate first = dateOf(query.value("dateDebut")).date();
    const QDate last = dateOf(query.value("dateFin")).date();
    QJsonArray results;
    for (const HeldRequest &held : _held) {
        bool found = false;
        // Named identifiers take the place of the period, whose dates are then ignored.
        if (!ids.isEmpty()) {
            found = ids.contains(QJsonValue(held.idDemandePaiement));
        } else {
            const QDate day =
                (_searchDate == UrssafTestServer::SearchDate::invoice ? held.dateFacture
                                                                      : held.receivedAt)
                    .date();
            // A held request whose invoice date could not be read has no valid day: a search by
            // invoice date skips it, while one by identifier still finds it.
            found = day.isValid() && day >= first && day <= last;
        }
        if (found)
            results.append(resultOf(held));
    }
    if (results.isEmpty())
        return ledgerJsonReply(400, QJsonObject{{"code", "ERR_RECHERCHE_VIDE"},
                                                {"message", "Aucun résultat"},
                                                {"description", "La recherche n'a rien trouvé"}});
    // The matches all go out in one page; paging fields of the query are not read.
    return ledgerJsonReply(200,
                           QJsonObject{{"infoRecherche", QJsonObject{{"nbItemsParPage", 10},
                                                                     {"numPage", 1},
                                                                     {"totalItems", results.size()},
                                                                     {"totalPages", 1}}},
                                       {"resultats", results}});
}
