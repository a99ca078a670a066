#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/records/sqlModelHelper.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One sales document of the accounting program (BOOKDOCUMENT), with the amounts that the
// invoice select computes. Fields carry the accounting column names, in column order.
struct QuarvoComptaAccountingDocumentModel : sqlDataSetModel
{
    qint64 Id = -1;
    // The record's GUID: what tells it from another company's invoice of the same Id.
    QString IdKey;
    qint64 Id_File = -1;
    qint64 Id_Ref = -1;       // the customer (CUSTOMER.Id)
    qint64 Id_LifeCycle = -1; // shared by related documents, which share their payments
    qint64 Id_Credit = -1;    // the credit note that cancels the invoice; -1 when none
    qint64 Id_DocumentLink = -1;
    std::optional<QDateTime> Add_Date;
    std::optional<QDateTime> Mod_Date;
    qint64 DocumentNo = 0;
    QString DocumentRef; // the invoice number shown to the user
    std::optional<QDateTime> DocumentDate;
    std::optional<QDateTime> DeadLineDate;
    qint64 DocumentType = 3; // 3 an invoice, 5 a credit note
    double ShippingCost = 0; // without VAT
    bool Close = false;
    std::optional<QDateTime> CloseDate;
    QString Title;
    QString Comment;
    QString Delay;
    QString TermsOfPayment;
    double AdvancePercent = 0;
    double DiscountPercent = 0; // document discount in percent
    qint64 ActivityType = 4;
    QString Reference;
    bool PrintTitle = false;
    bool PrintComment = false;
    bool PrintCustomerSign = false;
    bool PrintCompanySign = false;
    double ShippingCostVatRate = 0; // percent
    double TotalWeight = 0;
    QString Transporter;
    QString Remark;
    QString DiscountTerms;
    QString LatePaymentCharges;
    QString CollectingCharges;
    bool Archived = false;
    std::optional<QDateTime> ArchivedDate;
    bool Delete = false; // the accounting program's deletion flag
    std::optional<QDateTime> DeleteDate;
    bool TVA = false;
    bool UrssafApiPaymentRequest = false; // a payment request made from it was accepted by URSSAF
    std::optional<QDateTime> UrssafApiPaymentRequestDate;
    QString UrssafApiIdDemandePaiement; // URSSAF's identifier of that request
    // Computed by the select: totals, payments of the life cycle, the customer's name.
    double TotalHT = 0;
    double TotalTTC = 0;
    double TotalTVA = 0;
    double PaymentTotalHT = 0;
    double PaymentTotalTTC = 0;
    double PaymentTotalTVA = 0;
    std::optional<QDateTime> PaymentLastDate;
    QString CustomerDesc;
    // The first of its amounts (its own, its lines', its payments') that the file holds as a
    // text that stands for no number, or for two (QuarvoComptaAmounts::Unreadable); empty when
    // every one reads. Its totals are then not known, and it cannot be sent.
    QString UnreadableAmount;
    static const sqlColumns<QuarvoComptaAccountingDocumentModel> &columns();

    // Id not -1, or a date Add_Date or Mod_Date, or DocumentNo or DocumentType not 0.
    bool isNotEmpty() const;
    bool isEmpty() const { return !isNotEmpty(); }
    QString toString() const;
};

class QuarvoComptaAccountingDocumentHelper
    : public sqlModelHelper<QuarvoComptaAccountingDocumentModel>
{
public:
    // A blank document of the current user file: ids -1, dates now, numbers and texts empty,
    // DocumentType and ActivityType 0.
    static QuarvoComptaAccountingDocumentModel New();
    // The stored columns (Id first with `addId`); computed columns never, whatever
    // `calcColumns` is.
    static RowMap toMap(const QuarvoComptaAccountingDocumentModel &model, bool addId = false,
                        bool calcColumns = false);
    // The compact JSON text of toMap with Id; "" when it cannot be encoded.
    static QString toJsonString(const QuarvoComptaAccountingDocumentModel &model);
};
