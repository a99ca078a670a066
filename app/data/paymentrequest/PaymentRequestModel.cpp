/*
 * Ties the database column names to the fields of the request and decides when a record counts as
 * empty. The column table is what the generic record code works from, so a new field needs an
 * entry there as well as its declaration.
 */
#include "app/data/paymentrequest/PaymentRequestModel.h"

#include "app/data/paymentrequest/PaymentRequestHelper.h"

using M = PaymentRequestModel;

// The table is built on the first call and then shared by reference, so it stays valid for the
// whole run.
const sqlColumns<PaymentRequestModel> &PaymentRequestModel::columns()
{
    // The order of the entries counts, not that of the struct, which declares IdFile before
    // IdCustomer. Entries marked writtenApart stay out of the row maps and are stored by their own
    // functions; the computed entry is filled by the select and is no column of the table.
    static const sqlColumns<PaymentRequestModel> table{
        {"Id", &M::Id},
        {"IdKey", &M::IdKey},
        {"IdCustomer", &M::IdCustomer},
        {"IdInvoice", &M::IdInvoice},
        {"IdFile", &M::IdFile},
        {"AddDate", &M::AddDate},
        {"ModDate", &M::ModDate},
        {"Deleted", &M::Deleted},
        {"DeletedDate", &M::DeletedDate},
        {"RequestNumber", &M::RequestNumber},
        {"RequestSend", &M::RequestSend},
        {"RequestSendDate", &M::RequestSendDate},
        {"AtpIdDemandePaiement", &M::AtpIdDemandePaiement},
        {"AtpIdClient", &M::AtpIdClient},
        {"AtpIdTiersFacturation", &M::AtpIdTiersFacturation},
        {"CustomerDateOfBirth", &M::CustomerDateOfBirth},
        {"InvoiceNo", &M::InvoiceNo},
        {"InvoiceDate", &M::InvoiceDate},
        {"BeginDate", &M::BeginDate},
        {"EndDate", &M::EndDate},
        {"AdvanceDate", &M::AdvanceDate},
        {"AdvanceAmount", &M::AdvanceAmount},
        {"InvoiceAmountHT", &M::InvoiceAmountHT},
        {"InvoiceAmountTTC", &M::InvoiceAmountTTC},
        {"CodeServiceType", &M::CodeServiceType},
        {"CodeActivity", &M::CodeActivity},
        {"StatusCode", &M::StatusCode},
        {"StatusLabel", &M::StatusLabel},
        {"TransfertAmount", &M::TransfertAmount},
        {"TransfertDate", &M::TransfertDate},
        {"RejectCode", &M::RejectCode},
        {"RejectComment", &M::RejectComment},
        {"Comment", &M::Comment},
        // Written apart (PaymentRequestUtils::setUnconfirmedSendDate).
        {"AtpUnconfirmedSendDate",
         &M::AtpUnconfirmedSendDate,
         {.noneWhenMissing = true, .writtenApart = true}},
        // Written apart (PaymentRequestUtils::storeAccepted, setAccountingWriteOwed).
        {"AtpAccountingWriteOwed",
         &M::AtpAccountingWriteOwed,
         {.noneWhenMissing = true, .writtenApart = true}},
        // Written apart (PaymentRequestUtils::keepInvoiceKey).
        {"AtpInvoiceKey", &M::AtpInvoiceKey, {.writtenApart = true}},
        {"CustomerDesc", &M::CustomerDesc, {.computed = true}},
    };
    return table;
}

bool PaymentRequestModel::isNotEmpty() const
{
    // The two links count only as a pair: IdCustomer 5 with IdInvoice -1 is still empty if Id is
    // -1 and there is no key, AddDate or ModDate.
    return Id != -1 || (IdCustomer != -1 && IdInvoice != -1) || !IdKey.isEmpty() || AddDate ||
           ModDate;
}

QString PaymentRequestModel::toString() const
{
    // An empty record gives an empty text, not an empty JSON object.
    return PaymentRequestHelper::toJsonString(*this, {.addId = true, .calcColumns = true});
}
