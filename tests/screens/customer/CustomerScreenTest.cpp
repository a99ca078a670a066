/*
 * Supplies the customer screen tests with their windows, tables and sample records, and with ways
 * to read back what a screen stored. Records are written on the accounting side through the
 * accounting helper and read again through the linked file, while local customers are looked up by
 * the accounting id that ties both sides together. The base class set-up runs before the customer
 * windows are registered.
 */
#include "tests/screens/customer/CustomerScreenTest.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/customer/CustomerUtils.h"
#include "common/core/database/StoreSchema.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "tests/support/accounting/AccountingFileLink.h"

void CustomerScreenTest::SetUp()
{
    AccountingScreenTest::SetUp();
    registerWindows({QStringLiteral("customer_list"), QStringLiteral("customer_edit")});
}

void CustomerScreenTest::prepareOwnDatabase()
{
    StoreSchema::createMissingTables(*own);
}

// A completely filled customer that tests copy and then alter. Id -1 means it has no stored row
// yet, and the fixed dates keep comparisons independent of the day the tests run. The last name
// and the use name differ, so mixing them up shows in a test.
CustomerModel validCustomer()
{
    CustomerModel c;
    c.Id = -1;
    c.IdKey = QStringLiteral("0b4c0a80-dac1-11ee-8000-0242ac120002");
    c.AddDate = c.ModDate = c.DeletedDate = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
    c.CivilityCode = 2;
    c.Civility = QStringLiteral("Madame");
    c.LastName = QStringLiteral("Durand");
    c.UseName = QStringLiteral("Martin-Durand");
    c.FirstName = QStringLiteral("Marie Anne");
    c.DateOfBirth = QDateTime(QDate(1980, 4, 12), QTime(0, 0));
    c.CountryCodeOfBirth = QStringLiteral("99100");
    c.CountryOfBirth = QStringLiteral("FRANCE");
    c.CityPostCodeOfBirth = QStringLiteral("69001");
    c.CityCodeOfBirth = QStringLiteral("381");
    c.CityOfBirth = QStringLiteral("Lyon 1er Arrondissement");
    c.DepartmentCodeOfBirth = QStringLiteral("069");
    c.Phone = QStringLiteral("0612345678");
    c.Email = QStringLiteral("marie.durand@example.fr");
    c.AddressNo = QStringLiteral("12");
    c.AddressTypeCode = QStringLiteral("R");
    c.AddressType = QStringLiteral("Rue");
    c.Address = QStringLiteral("de la Paix");
    c.PostCode = QStringLiteral("75011");
    c.City = QStringLiteral("Paris 11e Arrondissement");
    c.CityCode = QStringLiteral("75111");
    c.CountryCode = QStringLiteral("99100");
    c.Country = QStringLiteral("FRANCE");
    c.BankHolder = QStringLiteral("Madame Marie Durand");
    c.BankIBAN = QStringLiteral("FR7630006000011234567890189");
    c.BankBIC = QStringLiteral("BNPAFRPPXXX");
    return c;
}

// Inserts the customer, then an invoice for it, then one homeService line on that invoice; each
// step needs the id returned by the one before. The id returned is the customer's, not the
// invoice's.
qint64 CustomerScreenTest::addAccountingCustomer(const QString &code, const QString &civility,
                                                 const QString &name, const QString &foreName)
{
    const qint64 id =
        accounting->addCustomer().code(code).person(civility, name, foreName).insert();
    const qint64 invoice = accounting->addInvoice().customer(id).insert();
    accounting->addLine(invoice).item(homeService).insert();
    return id;
}

// The filter has to be set before fill, which then reads just this customer. An unknown id gives a
// default model, since taking the first row of an empty result would be out of range.
QuarvoComptaCustomerModel CustomerScreenTest::accountingCustomer(qint64 id)
{
    QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
    customers.idFilter = id;
    return customers.fill() > 0 ? customers.rows()[0] : QuarvoComptaCustomerModel();
}

// Counts the whole table without a filter, so a duplicate record for the same customer raises the
// number.
qint64 CustomerScreenTest::localCustomerCount()
{
    return own->query(QStringLiteral("SELECT COUNT(*) AS n FROM [CUSTOMER]"))
        .first()
        .value(u"n")
        .toLongLong();
}

// The argument is the id on the accounting side, matched against IdCustomerQVO, not the local
// record's own Id.
CustomerModel CustomerScreenTest::localCustomerOf(qint64 accountingId)
{
    return CustomerUtils::getAsync({.idCustomerQVO = accountingId});
}

void CustomerScreenTest::pressCross()
{
    tap(topFrame()->closeCross()->icon());
}

QWidget *frameBody(CustomModalDialog *frame)
{
    return frame->body();
}
