#include "app/data/paymentrequestdetail/PaymentRequestDetailModel.h"

#include "app/data/paymentrequestdetail/PaymentRequestDetailHelper.h"

using Detail = PaymentRequestDetailModel;

const sqlColumns<PaymentRequestDetailModel> &PaymentRequestDetailModel::columns()
{
    static const sqlColumns<PaymentRequestDetailModel> table{
        {"Id", &Detail::Id},
        {"IdKey", &Detail::IdKey},
        {"IdRequest", &Detail::IdRequest},
        {"IdInvoiceDetail", &Detail::IdInvoiceDetail},
        {"IdFile", &Detail::IdFile},
        {"AddDate", &Detail::AddDate},
        {"ModDate", &Detail::ModDate},
        {"Deleted", &Detail::Deleted},
        {"DeletedDate", &Detail::DeletedDate},
        {"BeginDate", &Detail::BeginDate},
        {"EndDate", &Detail::EndDate},
        {"CodeServiceType", &Detail::CodeServiceType},
        {"CodeActivity", &Detail::CodeActivity},
        {"Quantity", &Detail::Quantity},
        {"Unit", &Detail::Unit},
        {"UnitTTC", &Detail::UnitTTC},
        {"TotalTTC", &Detail::TotalTTC},
        {"TotalHT", &Detail::TotalHT},
        {"TotalTVA", &Detail::TotalTVA},
        {"Complement1", &Detail::Complement1},
        {"Complement2", &Detail::Complement2},
    };
    return table;
}

bool PaymentRequestDetailModel::isNotEmpty() const
{
    return Id != -1 || IdRequest != -1 || IdInvoiceDetail != -1 || !IdKey.isEmpty() || AddDate ||
           ModDate;
}

QString PaymentRequestDetailModel::toString() const
{
    return PaymentRequestDetailHelper::toJsonString(*this, {.addId = true, .calcColumns = true});
}
