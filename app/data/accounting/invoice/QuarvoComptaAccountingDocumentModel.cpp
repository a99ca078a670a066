/*
 * Ties the document's fields to their column names in one table, and makes blank documents, row
 * maps and JSON text from the model. The flags in the table decide what leaves the model again:
 * toJsonString goes through toMap, which hands the work to sqlModelHelper with the computed
 * columns switched off. A total filled in by the select is therefore in the model but not in its
 * map or JSON. New reads the current user file from globalVar, so that has to be set before the
 * call.
 */
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"

#include "common/core/globals/globalVar.h"
#include "common/core/records/sqlColumnValue.h"

using Invoice = QuarvoComptaAccountingDocumentModel;

const sqlColumns<Invoice> &Invoice::columns()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A field whose value comes from the select and not from the table needs `computed`, or
    // toMap would offer it as a stored column.
    static const sqlColumns<Invoice> table{
        {"Id", &Invoice::Id},
        // Read only: the row maps, and so the writes, leave it out.
        {"IdKey", &Invoice::IdKey, {.writtenApart = true}},
        {"Id_File", &Invoice::Id_File},
        {"Id_Ref", &Invoice::Id_Ref},
        {"Id_LifeCycle", &Invoice::Id_LifeCycle},
        {"Id_Credit", &Invoice::Id_Credit},
        {"Id_DocumentLink", &Invoice::Id_DocumentLink},
        {"Add_Date", &Invoice::Add_Date},
        {"Mod_Date", &Invoice::Mod_Date},
        {"DocumentNo", &Invoice::DocumentNo, {.readDefault = 0}},
        {"DocumentRef", &Invoice::DocumentRef},
        {"DocumentDate", &Invoice::DocumentDate},
        {"DeadLineDate", &Invoice::DeadLineDate},
        {"DocumentType", &Invoice::DocumentType, {.readDefault = 0}},
        {"ShippingCost", &Invoice::ShippingCost},
        {"Close", &Invoice::Close},
        {"CloseDate", &Invoice::CloseDate},
        {"Title", &Invoice::Title},
        {"Comment", &Invoice::Comment},
        {"Delay", &Invoice::Delay},
        {"TermsOfPayment", &Invoice::TermsOfPayment},
        {"AdvancePercent", &Invoice::AdvancePercent},
        {"DiscountPercent", &Invoice::DiscountPercent},
        {"ActivityType", &Invoice::ActivityType, {.readDefault = 0}},
        {"Reference", &Invoice::Reference},
        {"PrintTitle", &Invoice::PrintTitle},
        {"PrintComment", &Invoice::PrintComment},
        {"PrintCustomerSign", &Invoice::PrintCustomerSign},
        {"PrintCompanySign", &Invoice::PrintCompanySign},
        {"ShippingCostVatRate", &Invoice::ShippingCostVatRate},
        {"TotalWeight", &Invoice::TotalWeight},
        {"Transporter", &Invoice::Transporter},
        {"Remark", &Invoice::Remark},
        {"DiscountTerms", &Invoice::DiscountTerms},
        {"LatePaymentCharges", &Invoice::LatePaymentCharges},
        {"CollectingCharges", &Invoice::CollectingCharges},
        {"Archived", &Invoice::Archived},
        {"ArchivedDate", &Invoice::ArchivedDate},
        {"Delete", &Invoice::Delete},
        {"DeleteDate", &Invoice::DeleteDate},
        {"TVA", &Invoice::TVA},
        {"UrssafApiPaymentRequest", &Invoice::UrssafApiPaymentRequest},
        {"UrssafApiPaymentRequestDate", &Invoice::UrssafApiPaymentRequestDate},
        {"UrssafApiIdDemandePaiement", &Invoice::UrssafApiIdDemandePaiement},
        {"TotalHT", &Invoice::TotalHT, {.computed = true}},
        {"TotalTTC", &Invoice::TotalTTC, {.computed = true}},
        {"TotalTVA", &Invoice::TotalTVA, {.computed = true}},
        {"PaymentTotalHT", &Invoice::PaymentTotalHT, {.computed = true}},
        {"PaymentTotalTTC", &Invoice::PaymentTotalTTC, {.computed = true}},
        {"PaymentTotalTVA", &Invoice::PaymentTotalTVA, {.computed = true}},
        {"PaymentLastDate", &Invoice::PaymentLastDate, {.computed = true}},
        {"CustomerDesc", &Invoice::CustomerDesc, {.computed = true}},
        {"UnreadableAmount", &Invoice::UnreadableAmount, {.computed = true}},
    };
    return table;
}

bool Invoice::isNotEmpty() const
{
    // DocumentType starts at 3 in the struct, so a model that was merely constructed counts as
    // filled until the type is set to 0. One from New has type 0 but carries Add_Date and
    // Mod_Date, and so counts as filled too.
    return Id != -1 || Add_Date || Mod_Date || DocumentNo != 0 || DocumentType != 0;
}

QString Invoice::toString() const
{
    return QuarvoComptaAccountingDocumentHelper::toJsonString(*this);
}

Invoice QuarvoComptaAccountingDocumentHelper::New()
{
    // Read once, so that the dates set below are equal to the millisecond.
    const QDateTime now = QDateTime::currentDateTime();
    Invoice invoice;
    invoice.Id_File = globalVar::userfileId;
    // CloseDate, ArchivedDate and DeleteDate are set while Close, Archived and Delete stay false:
    // the flag tells the state, a date alone does not.
    for (std::optional<QDateTime> Invoice::*date :
         {&Invoice::Add_Date, &Invoice::Mod_Date, &Invoice::DocumentDate, &Invoice::DeadLineDate,
          &Invoice::CloseDate, &Invoice::ArchivedDate, &Invoice::DeleteDate,
          &Invoice::UrssafApiPaymentRequestDate})
        invoice.*date = now;
    // Replaces the struct's defaults of 3 and 4; a caller that wants an invoice sets DocumentType
    // to 3 itself.
    invoice.DocumentType = 0;
    invoice.ActivityType = 0;
    return invoice;
}

RowMap QuarvoComptaAccountingDocumentHelper::toMap(const Invoice &model, bool addId, bool)
{
    // The unnamed last parameter is ignored and false is passed on, so no caller can get the
    // computed columns into a map meant for writing.
    return sqlModelHelper<Invoice>::toMap(model, addId, false);
}

QString QuarvoComptaAccountingDocumentHelper::toJsonString(const Invoice &model)
{
    return sqlColumnValue::jsonText(toMap(model, true, true));
}
