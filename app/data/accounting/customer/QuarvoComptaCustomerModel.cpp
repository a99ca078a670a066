#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"

#include "common/core/globals/globalVar.h"
#include "common/core/records/sqlColumnValue.h"

using Customer = QuarvoComptaCustomerModel;

const sqlColumns<Customer> &Customer::columns()
{
    static const sqlColumns<Customer> table{
        {"Id", &Customer::Id},
        // Read only: the row maps, and so the writes, leave it out.
        {"IdKey", &Customer::IdKey, {.writtenApart = true}},
        {"Id_File", &Customer::Id_File},
        {"Add_Date", &Customer::Add_Date},
        {"Mod_Date", &Customer::Mod_Date},
        {"Code", &Customer::Code},
        {"CompanyName", &Customer::CompanyName},
        {"Civility", &Customer::Civility},
        {"Name", &Customer::Name},
        {"ForeName", &Customer::ForeName},
        {"Service", &Customer::Service},
        {"Function", &Customer::Function},
        {"Location", &Customer::Location},
        {"Address1", &Customer::Address1},
        {"Address2", &Customer::Address2},
        {"PostCode", &Customer::PostCode},
        {"City", &Customer::City},
        {"Country", &Customer::Country},
        {"TVA", &Customer::TVA},
        {"SIREN", &Customer::SIREN},
        {"SIRET", &Customer::SIRET},
        {"RCS", &Customer::RCS},
        {"NAF", &Customer::NAF},
        {"TermsOfSales", &Customer::TermsOfSales},
        {"Delivery", &Customer::Delivery},
        {"Comment", &Customer::Comment},
        {"Phone1", &Customer::Phone1},
        {"Phone2", &Customer::Phone2},
        {"Fax", &Customer::Fax},
        {"Email1", &Customer::Email1},
        {"Email2", &Customer::Email2},
        {"WebSite", &Customer::WebSite},
        {"DateOfBirth", &Customer::DateOfBirth},
        {"Identification", &Customer::Identification},
        {"ContactName1", &Customer::ContactName1},
        {"ContactPhone1", &Customer::ContactPhone1},
        {"ContactEmail1", &Customer::ContactEmail1},
        {"ContactName2", &Customer::ContactName2},
        {"ContactPhone2", &Customer::ContactPhone2},
        {"ContactEmail2", &Customer::ContactEmail2},
        {"ContactName3", &Customer::ContactName3},
        {"ContactPhone3", &Customer::ContactPhone3},
        {"ContactEmail3", &Customer::ContactEmail3},
        {"ContactName4", &Customer::ContactName4},
        {"ContactPhone4", &Customer::ContactPhone4},
        {"ContactEmail4", &Customer::ContactEmail4},
        {"ContactName5", &Customer::ContactName5},
        {"ContactPhone5", &Customer::ContactPhone5},
        {"ContactEmail5", &Customer::ContactEmail5},
        {"ContactComment", &Customer::ContactComment},
        {"Img", &Customer::Img},
        {"DeliveryCompanyName", &Customer::DeliveryCompanyName},
        {"DeliveryCivility", &Customer::DeliveryCivility},
        {"DeliveryName", &Customer::DeliveryName},
        {"DeliveryForeName", &Customer::DeliveryForeName},
        {"DeliveryAddress1", &Customer::DeliveryAddress1},
        {"DeliveryAddress2", &Customer::DeliveryAddress2},
        {"DeliveryPostCode", &Customer::DeliveryPostCode},
        {"DeliveryCity", &Customer::DeliveryCity},
        {"DeliveryCountry", &Customer::DeliveryCountry},
        {"DeliveryPhone1", &Customer::DeliveryPhone1},
        {"DeliveryPhone2", &Customer::DeliveryPhone2},
        {"DeliveryFax", &Customer::DeliveryFax},
        {"DeliveryEmail1", &Customer::DeliveryEmail1},
        {"DeliveryEmail2", &Customer::DeliveryEmail2},
        {"DeliveryComment", &Customer::DeliveryComment},
        {"Misc01", &Customer::Misc01},
        {"Misc02", &Customer::Misc02},
        {"Misc03", &Customer::Misc03},
        {"Misc04", &Customer::Misc04},
        {"Misc05", &Customer::Misc05},
        {"Misc06", &Customer::Misc06},
        {"Misc07", &Customer::Misc07},
        {"Misc08", &Customer::Misc08},
        {"Misc09", &Customer::Misc09},
        {"Misc10", &Customer::Misc10},
        {"Misc11", &Customer::Misc11},
        {"Misc12", &Customer::Misc12},
        {"NoSIREN", &Customer::NoSIREN},
        {"NoSIRET", &Customer::NoSIRET},
        {"NoTVA", &Customer::NoTVA},
        {"CodeNAF", &Customer::CodeNAF},
        {"Archived", &Customer::Archived},
        {"ArchiveDate", &Customer::ArchiveDate},
        {"UrssafApiRegistration", &Customer::UrssafApiRegistration},
        {"UrssafApiRegistrationDate", &Customer::UrssafApiRegistrationDate},
        {"UrssafApiIdClient", &Customer::UrssafApiIdClient},
        {"PersonNameDesc", &Customer::PersonNameDesc, {.computed = true}},
        {"PersonCityDesc", &Customer::PersonCityDesc, {.computed = true}},
    };
    return table;
}

bool Customer::isEmpty() const
{
    return Id == -1 && !Add_Date && !Mod_Date &&
           (CompanyName + Name + ForeName).trimmed().isEmpty();
}

QString Customer::toString() const
{
    return QuarvoComptaCustomerHelper::toJsonString(*this);
}

Customer QuarvoComptaCustomerHelper::New()
{
    const QDateTime now = QDateTime::currentDateTime();
    Customer customer;
    customer.Id_File = globalVar::userfileId;
    customer.Add_Date = now;
    customer.Mod_Date = now;
    customer.DateOfBirth = now;
    customer.ArchiveDate = now;
    customer.UrssafApiRegistrationDate = now;
    return customer;
}

QString QuarvoComptaCustomerHelper::toJsonString(const Customer &model)
{
    return sqlColumnValue::jsonText(toMap(model, true));
}
