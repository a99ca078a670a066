#include "app/data/paymentrequestdetail/PaymentRequestDetailModel.h"

#include "app/data/paymentrequestdetail/PaymentRequestDetailHelper.h"

using M = PaymentRequestDetailModel;

const sqlColumns<PaymentRequestDetailModel> &PaymentRequestDetailModel::columns()
{
    static const sqlColumns<PaymentRequestDetailModel> table{
        {"Id", &M::Id},
        {"IdKey", &M::IdKey},
        {"IdRequest", &M::IdRequest},
        {"IdInvoiceDetail", &M::IdInvoiceDetail},
        {"IdFile", &M::IdFile},
        {"AddDate", &M::AddDate},
        {"ModDate", &M::ModDate},
        {"Deleted", &M::Deleted},
        {"DeletedDate", &M::DeletedDate},
        {"BeginDate", &M::BeginDate},
        {"EndDate", &M::EndDate},
        {"CodeServiceType", &M::CodeServiceType},
        {"CodeActivity", &M::CodeActivity},
        {"Quantity", &M::Quantity},
        {"Unit", &M::Unit},
        {"UnitTTC", &M::UnitTTC},
        {"TotalTTC", &M::TotalTTC},
        {"TotalHT", &M::TotalHT},
        {"TotalTVA", &M::TotalTVA},
        {"Complement1", &M::Complement1},
        {"Complement2", &M::Complement2},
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
