#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/records/sqlModelHelper.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One line of an accounting sales document (BOOKDOCUMENTDETAIL), with its amounts computed
// by the lines select. Fields carry the accounting column names.
struct QuarvoComptaAccountingDocumentDetailModel : sqlDataSetModel
{
    qint64 Id = -1;
    qint64 Id_File = -1;
    qint64 Id_Item = -1;         // ITEM.Id; an item whose SAP is 1 is a home service
    qint64 Id_BookDocument = -1; // BOOKDOCUMENT.Id
    std::optional<QDateTime> Add_Date;
    std::optional<QDateTime> Mod_Date;
    qint64 Pos = 0;
    QString Reference;
    QString Description;
    double Quantity = 1;
    QString Unit;
    double Price = 0;           // unit price without VAT, before the line discount
    double DiscountPercent = 0; // line discount in percent
    qint64 ActivityType = 4;
    double VatRate = 0; // percent
    // Scale of the VAT cut: the amount with VAT is multiplied by it, cut to an integer and
    // divided by it before rounding to 2 decimals.
    qint64 VatRound = 10000;
    double Delivered = 0;
    QString Comment;
    // Computed by the select.
    double UnitTTC = 0;
    double TotalHT = 0;
    double TotalTTC = 0;
    double TotalTVA = 0;
    // The first of its amounts that the file holds as a text that stands for no number, or
    // for two (QuarvoComptaAmounts::Unreadable); empty when every one reads.
    QString UnreadableAmount;

    static const sqlColumns<QuarvoComptaAccountingDocumentDetailModel> &columns();
    QString toString() const;
};

class QuarvoComptaAccountingDocumentDetailHelper
    : public sqlModelHelper<QuarvoComptaAccountingDocumentDetailModel>
{
public:
    // The stored columns, Id first; computed columns never.
    static RowMap toMap(const QuarvoComptaAccountingDocumentDetailModel &model);
    // The compact JSON text of toMap; "" when it cannot be encoded.
    static QString toJsonString(const QuarvoComptaAccountingDocumentDetailModel &model);
};
