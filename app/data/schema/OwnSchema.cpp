#include "app/data/schema/OwnSchema.h"

#include "common/core/database/appDatabaseDB.h"

namespace {

const QString key = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
const QString integer = QStringLiteral("INTEGER");
const QString text = QStringLiteral("TEXT");
const QString dateTime = QStringLiteral("DATETIME");
const QString boolean = QStringLiteral("BOOLEAN");
const QString real = QStringLiteral("FLOAT");

SchemaTable databaseTable()
{
    return {
        .name = QStringLiteral("DATABASE"),
        .columns = {{"Id", key}, {"IdKey", text}, {"AddDate", dateTime}, {"ModDate", dateTime}},
        .indexedColumns = {"IdKey"},
        .afterCreate = &appDatabaseDB::check,
    };
}

SchemaTable comboDataTable()
{
    return {
        .name = QStringLiteral("COMBODATA"),
        .columns = {{"Id", key},
                    {"IdKey", text},
                    {"IdFile", integer},
                    {"AddDate", dateTime},
                    {"ModDate", dateTime},
                    {"Deleted", boolean},
                    {"DeletedDate", dateTime},
                    {"Tag", text},
                    {"Civility", text}},
        .indexedColumns = {"IdKey", "IdFile", "ModDate", "Civility"},
    };
}

SchemaTable customerTable()
{
    return {
        .name = QStringLiteral("CUSTOMER"),
        .columns = {{"Id", key},
                    {"IdKey", text},
                    {"IdFile", integer},
                    {"IdCustomerQVO", integer},
                    {"AddDate", dateTime},
                    {"ModDate", dateTime},
                    {"Deleted", boolean},
                    {"DeletedDate", dateTime},
                    {"Tag", text},
                    {"Civility", text},
                    {"CivilityCode", integer},
                    {"LastName", text},
                    {"UseName", text},
                    {"FirstName", text},
                    {"DateOfBirth", dateTime},
                    {"CountryCodeOfBirth", text},
                    {"CountryOfBirth", text},
                    {"DepartmentCodeOfBirth", text},
                    {"DepartmentOfBirth", text},
                    {"CityPostCodeOfBirth", text},
                    {"CityCodeOfBirth", text},
                    {"CityOfBirth", text},
                    {"Phone", text},
                    {"Email", text},
                    {"AddressNo", text},
                    {"AddressRepeatIndex", text},
                    {"AddressRepeatIndexCode", text},
                    {"AddressType", text},
                    {"AddressTypeCode", text},
                    {"Address", text},
                    {"AddressComplement", text},
                    {"AddressName", text},
                    {"Country", text},
                    {"CityCode", text},
                    {"City", text},
                    {"PostCode", text},
                    {"CountryCode", text},
                    {"BankHolder", text},
                    {"BankBIC", text},
                    {"BankIBAN", text},
                    {"AtpIdClient", text},
                    {"Comment", text}},
        .indexedColumns = {"IdKey", "IdFile"},
        // Missing from files of earlier releases: the customer's URSSAF registration date, the
        // time of a registration URSSAF did not confirm, that of an accepted registration the
        // accounting file does not hold yet, the accounting customer it is owed to, and the
        // GUID and the names of the accounting customer the local one was made for.
        .addedColumns = {{"AtpRegistrationDate", dateTime},
                         {"AtpUnconfirmedRegistrationDate", dateTime},
                         {"AtpAccountingWriteOwed", dateTime},
                         {"AtpAccountingCode", text},
                         {"AtpAccountingName", text},
                         {"AtpAccountingKey", text},
                         {"AtpAccountingForeName", text},
                         {"AtpAccountingCompanyName", text}},
        .markColumns = {"AtpUnconfirmedRegistrationDate", "AtpAccountingWriteOwed"},
    };
}

SchemaTable paymentRequestTable()
{
    return {
        .name = QStringLiteral("PAYMENT_REQUEST"),
        .columns = {{"Id", key},
                    {"IdKey", text},
                    {"IdFile", integer},
                    {"IdCustomer", integer},
                    {"IdInvoice", integer},
                    {"AddDate", dateTime},
                    {"ModDate", dateTime},
                    {"Deleted", boolean},
                    {"DeletedDate", dateTime},
                    {"Tag", text},
                    {"RequestNumber", integer},
                    {"RequestSend", boolean},
                    {"RequestSendDate", dateTime},
                    {"AtpIdDemandePaiement", text},
                    {"AtpIdClient", text},
                    {"AtpIdTiersFacturation", text},
                    {"CustomerDateOfBirth", text},
                    {"InvoiceNo", text},
                    {"InvoiceDate", dateTime},
                    {"BeginDate", dateTime},
                    {"EndDate", dateTime},
                    {"AdvanceDate", dateTime},
                    {"AdvanceAmount", real},
                    {"InvoiceAmountHT", real},
                    {"InvoiceAmountTTC", real},
                    {"CodeServiceType", text},
                    {"CodeActivity", text},
                    // Quantity to Complement2 stay NULL: the request lines carry these values.
                    {"Quantity", real},
                    {"Unit", text},
                    {"UnitTTC", real},
                    {"TotalTTC", real},
                    {"TotalHT", real},
                    {"TotalTVA", real},
                    {"Complement1", text},
                    {"Complement2", text},
                    {"StatusCode", text},
                    {"StatusLabel", text},
                    {"TransfertAmount", real},
                    {"TransfertDate", dateTime},
                    {"RejectCode", text},
                    {"RejectComment", text},
                    {"Comment", text}},
        .indexedColumns = {"IdKey", "IdCustomer", "IdInvoice"},
        // Missing from files of earlier releases: the time of a send URSSAF did not confirm, and
        // that of an accepted send whose invoice mark the accounting file does not hold yet, and
        // the GUID of the accounting invoice the request was prepared from.
        .addedColumns = {{"AtpUnconfirmedSendDate", dateTime},
                         {"AtpAccountingWriteOwed", dateTime},
                         {"AtpInvoiceKey", text}},
        .markColumns = {"AtpUnconfirmedSendDate", "AtpAccountingWriteOwed"},
        .lookUpColumns = {"AtpIdDemandePaiement"},
    };
}

SchemaTable paymentRequestDetailTable()
{
    return {
        .name = QStringLiteral("PAYMENT_REQUEST_DETAIL"),
        .columns = {{"Id", key},
                    {"IdKey", text},
                    {"IdFile", integer},
                    {"IdRequest", integer},
                    {"IdInvoiceDetail", integer},
                    {"AddDate", dateTime},
                    {"ModDate", dateTime},
                    {"Deleted", boolean},
                    {"DeletedDate", dateTime},
                    {"Tag", text},
                    {"BeginDate", dateTime},
                    {"EndDate", dateTime},
                    {"CodeServiceType", text},
                    {"CodeActivity", text},
                    {"Quantity", real},
                    {"Unit", text},
                    {"UnitTTC", real},
                    {"TotalTTC", real},
                    {"TotalHT", real},
                    {"TotalTVA", real},
                    {"Complement1", text},
                    {"Complement2", text}},
        .indexedColumns = {"IdKey", "IdRequest"},
    };
}

} // namespace

namespace OwnSchema {

const QList<SchemaTable> &tables()
{
    static const QList<SchemaTable> all{databaseTable(), comboDataTable(), customerTable(),
                                        paymentRequestTable(), paymentRequestDetailTable()};
    return all;
}

const QStringList &userDataTables()
{
    static const QStringList names{
        "CUSTOMER",          "PAYMENT_REQUEST",    "PAYMENT_REQUEST_DETAIL", "USERFILE",
        "COMBODATA",         "OBJECT_CLASS",       "OBJECT_ATTRIBUTE",       "OBJECT_VAL_INTEGER",
        "OBJECT_VAL_FLOAT",  "OBJECT_VAL_BOOLEAN", "OBJECT_VAL_STRING",      "OBJECT_VAL_DATETIME",
        "OBJECT_VAL_BINARY", "OBJECT_VAL_COLOR",   "OBJECT_VAL_MEMO"};
    return names;
}

} // namespace OwnSchema
