/*
 * Builds search rows, either blank for an answer about to be read or copied from a stored payment
 * request, and turns a row into a map or JSON text. Both builders fill absent dates with the
 * current time, so a date in a row is not proof that one was received or stored. The JSON text is
 * made from the map, so both show missing dates alike.
 */
#include "app/data/search/SearchHelper.h"

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/core/database/backupDateText.h"
#include "common/core/values/Guid.h"

SearchModel SearchHelper::New()
{
    const QDateTime now = QDateTime::currentDateTime();
    SearchModel row;
    row.IdKey = Guid::get();
    // Each listed date gets the same instant; receivedAt is not listed, so it is left as the model
    // initialises it.
    for (std::optional<QDateTime> SearchModel::*date :
         {&SearchModel::AddDate, &SearchModel::ModDate, &SearchModel::dateNaissanceClient,
          &SearchModel::dateFacture, &SearchModel::dateDebutEmploi, &SearchModel::dateFinEmploi,
          &SearchModel::AdvanceDate, &SearchModel::dateVirement, &SearchModel::RequestSendDate})
        row.*date = now;
    return row;
}

SearchModel SearchHelper::fromPaymentRequest(const PaymentRequestModel &request)
{
    const QDateTime now = QDateTime::currentDateTime();
    // With no RequestSendDate, for example, the row shows the moment of this call; one shared
    // `now` keeps all such dates equal.
    const auto date = [&now](const std::optional<QDateTime> &value) {
        return std::optional<QDateTime>(value.value_or(now));
    };
    SearchModel row;
    row.Id = request.Id;
    row.IdKey = request.IdKey;
    row.AddDate = date(request.AddDate);
    row.ModDate = date(request.ModDate);
    row.idDemandePaiement = request.AtpIdDemandePaiement;
    row.idClient = request.AtpIdClient;
    row.idTiersFacturation = request.AtpIdTiersFacturation;
    row.dateNaissanceClient = date(request.CustomerDateOfBirth);
    row.numFactureTiers = request.InvoiceNo;
    row.dateFacture = date(request.InvoiceDate);
    row.dateDebutEmploi = date(request.BeginDate);
    row.dateFinEmploi = date(request.EndDate);
    row.AdvanceDate = date(request.AdvanceDate);
    row.mntAcompte = request.AdvanceAmount;
    row.mntFactureHT = request.InvoiceAmountHT;
    row.mntFactureTTC = request.InvoiceAmountTTC;
    row.statutCode = request.StatusCode;
    row.statutLibelle = request.StatusLabel;
    row.mntVirement = request.TransfertAmount;
    row.dateVirement = date(request.TransfertDate);
    row.rejetCode = request.RejectCode;
    row.rejetCommentaire = request.RejectComment;
    row.RequestSendDate = date(request.RequestSendDate);
    row.CustomerDesc = request.CustomerDesc;
    return row;
}

RowMap SearchHelper::toMap(const SearchModel &row)
{
    RowMap map = sqlModelHelper<SearchModel>::toMap(row, true, true);
    // Works on the finished map, so it must follow the conversion.
    writeMissingDatesAsNullText<SearchModel>(map);
    return map;
}

QString SearchHelper::toJsonString(const SearchModel &row)
{
    // An empty row gives a null string, not an empty JSON object.
    if (row.isEmpty())
        return {};
    return sqlColumnValue::jsonText(toMap(row));
}
