#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailModel.h"

#include "common/core/records/sqlColumnValue.h"

using Line = QuarvoComptaAccountingDocumentDetailModel;

const sqlColumns<Line> &Line::columns()
{
    static const sqlColumns<Line> table{
        {"Id", &Line::Id},
        {"Id_File", &Line::Id_File},
        {"Id_Item", &Line::Id_Item},
        {"Id_BookDocument", &Line::Id_BookDocument},
        {"Add_Date", &Line::Add_Date},
        {"Mod_Date", &Line::Mod_Date},
        {"Pos", &Line::Pos},
        {"Reference", &Line::Reference},
        {"Description", &Line::Description},
        {"Quantity", &Line::Quantity},
        {"Unit", &Line::Unit},
        {"Price", &Line::Price},
        {"DiscountPercent", &Line::DiscountPercent},
        {"ActivityType", &Line::ActivityType, {.readDefault = 0}},
        {"VatRate", &Line::VatRate},
        {"VatRound", &Line::VatRound},
        {"Delivered", &Line::Delivered},
        {"Comment", &Line::Comment},
        {"UnitTTC", &Line::UnitTTC, {.computed = true}},
        {"TotalHT", &Line::TotalHT, {.computed = true}},
        {"TotalTTC", &Line::TotalTTC, {.computed = true}},
        {"TotalTVA", &Line::TotalTVA, {.computed = true}},
        {"UnreadableAmount", &Line::UnreadableAmount, {.computed = true}},
    };
    return table;
}

QString Line::toString() const
{
    return QuarvoComptaAccountingDocumentDetailHelper::toJsonString(*this);
}

RowMap QuarvoComptaAccountingDocumentDetailHelper::toMap(const Line &model)
{
    return sqlModelHelper<Line>::toMap(model, true, false);
}

QString QuarvoComptaAccountingDocumentDetailHelper::toJsonString(const Line &model)
{
    return sqlColumnValue::jsonText(toMap(model));
}
