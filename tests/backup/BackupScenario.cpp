/*
 * Fills the two databases of a backup test with rows whose keys and dates are literals, so that
 * what is made from them can be compared with a fixed expectation. The accounting rows come first,
 * through the builder, and the ids of the inserted rows are kept in the struct's fields. The own
 * rows then take those ids as their links: customer to accounting customer, request to invoice,
 * request line to invoice line. If writeOwn ran first, the links would hold the -1 the fields
 * start with.
 */
#include "tests/backup/BackupScenario.h"

#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailHelper.h"
#include "common/core/sql/sqlite.h"
#include "tests/support/accounting/AccountingDbBuilder.h"

// No time zone is given, so Qt takes the value as local time: the clock reading is the same on
// every machine, the UTC instant is not. Seconds and milliseconds are zero, so at(2024, 5, 18, 10)
// is 10:00:00.000 on that day.
QDateTime BackupScenario::at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

void BackupScenario::writeAccounting(AccountingDbBuilder &accounting)
{
    // Inserted before the rest because both customers and the invoice refer to its id.
    userFile =
        accounting.addUserFile()
            .title(QStringLiteral("Mon entreprise"))
            .set(QStringLiteral("IdKey"), QStringLiteral("f11e0000-0000-1000-8000-000000000001"))
            .insert();
    comptaCustomerWithGuid =
        accounting.addCustomer()
            .file(userFile)
            .person(QStringLiteral("Mme"), QStringLiteral("Lefèvre"), QStringLiteral("Zoé"))
            .set(QStringLiteral("IdKey"), QStringLiteral("c0570000-0000-1000-8000-000000000001"))
            .insert();
    // An explicit NULL key leaves this customer with its row id alone to be linked by.
    comptaCustomerWithoutGuid =
        accounting.addCustomer()
            .file(userFile)
            .person(QStringLiteral("M."), QStringLiteral("Martin"), QStringLiteral("Paul"))
            .setNull(QStringLiteral("IdKey"))
            .insert();
    invoice =
        accounting.addInvoice()
            .file(userFile)
            .customer(comptaCustomerWithGuid)
            .set(QStringLiteral("IdKey"), QStringLiteral("d0c00000-0000-1000-8000-000000000001"))
            .insert();
    // The keys end in 1 and 2. The index matters later: writeOwn ties request line N to
    // invoiceLines[N].
    for (int index = 0; index < 2; ++index) {
        invoiceLines[index] =
            accounting.addLine(invoice)
                .set(QStringLiteral("IdKey"),
                     QStringLiteral("11e00000-0000-1000-8000-00000000000%1").arg(index + 1))
                .insert();
    }
}

void BackupScenario::writeOwn()
{
    CustomerModel linked;
    linked.IdKey = QStringLiteral("own-key-linked");
    linked.IdFile = -1;
    linked.IdCustomerQVO = comptaCustomerWithGuid;
    linked.AddDate = at(2024, 5, 17, 9, 30);
    linked.ModDate = at(2024, 5, 18, 10);
    linked.DeletedDate = at(2024, 5, 17, 9, 30);
    linked.Civility = QStringLiteral("Madame");
    linked.CivilityCode = 2;
    linked.LastName = QStringLiteral("Lefèvre");
    // The accent is outside ASCII and the quotation marks have to be escaped in JSON text, so this
    // name shows whether both survive a backup.
    linked.FirstName = QStringLiteral("Zoé \"Zaza\"");
    linked.DateOfBirth = at(1985, 3, 2);
    linked.Address = QStringLiteral("des Lilas");
    linked.City = QStringLiteral("Paris 11e");
    linked.PostCode = QStringLiteral("75011");
    linked.AtpIdClient = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001");
    customerLinked = CustomerUtils::insertAsync(linked);

    CustomerModel unlinked;
    unlinked.IdKey = QStringLiteral("own-key-unlinked");
    unlinked.IdFile = 7;
    unlinked.IdCustomerQVO = comptaCustomerWithoutGuid;
    unlinked.AddDate = at(2024, 6, 1, 8);
    unlinked.ModDate = at(2024, 6, 2, 8);
    unlinked.DeletedDate = at(2024, 6, 1, 8);
    unlinked.LastName = QStringLiteral("Martin");
    unlinked.FirstName = QStringLiteral("Paul");
    unlinked.DateOfBirth = at(1950, 1, 31);
    // The literal stands for a single backslash. Written to JSON unescaped, it would give "\c",
    // which is not a valid escape.
    unlinked.Comment = QStringLiteral("porte\\code 12");
    customerUnlinked = CustomerUtils::insertAsync(unlinked);

    PaymentRequestModel r = PaymentRequestHelper::New();
    r.IdKey = QStringLiteral("9e000000-0000-1000-8000-000000000001");
    r.IdCustomer = customerLinked;
    r.IdInvoice = invoice;
    r.AddDate = at(2024, 7, 1, 8);
    r.ModDate = at(2024, 7, 2, 9);
    r.RequestNumber = 1;
    r.RequestSend = true;
    r.RequestSendDate = at(2024, 7, 3, 10);
    r.AtpIdDemandePaiement = QStringLiteral("DP-0001");
    r.AtpIdClient = linked.AtpIdClient;
    r.CustomerDateOfBirth = at(1985, 3, 2);
    r.InvoiceNo = QStringLiteral("FA00001");
    r.InvoiceDate = at(2024, 6, 30);
    r.BeginDate = at(2024, 6, 1);
    r.EndDate = at(2024, 6, 30);
    r.AdvanceDate = at(2024, 6, 15);
    r.AdvanceAmount = 0;
    r.InvoiceAmountHT = 100;
    // The amounts agree with the two lines written below: 2 x 50 = 100 without tax and 2 x 60.25 =
    // 120.5 with it. They also have exact binary forms, so no rounding blurs a comparison.
    r.InvoiceAmountTTC = 120.5;
    r.CodeServiceType = QStringLiteral("10");
    r.StatusCode = QStringLiteral("10");
    r.StatusLabel = QStringLiteral("Intégrée");
    r.DeletedDate = at(2024, 7, 1, 8);
    r.TransfertDate = at(2024, 8, 1);
    r.TransfertAmount = 60.25;
    PaymentRequestDataSet requests;
    // The id is needed at once, by the UPDATE that follows and by the IdRequest of both lines.
    request = requests.sqlUpdateRow(r);
    // Prepared from the invoice, whose GUID it keeps.
    sqlite::connection().execute(
        QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [AtpInvoiceKey] = ? WHERE [Id] = ?"),
        {QStringLiteral("d0c00000-0000-1000-8000-000000000001"), request});

    for (int index = 0; index < 2; ++index) {
        PaymentRequestDetailModel line = PaymentRequestDetailHelper::New();
        line.IdKey = QStringLiteral("9d000000-0000-1000-8000-00000000000%1").arg(index + 1);
        line.IdRequest = request;
        line.IdInvoiceDetail = invoiceLines[index];
        line.AddDate = at(2024, 7, 1, 8);
        line.ModDate = at(2024, 7, 2, 9);
        line.DeletedDate = at(2024, 7, 1, 8);
        line.BeginDate = at(2024, 6, 1);
        line.EndDate = at(2024, 6, 30);
        line.CodeServiceType = QStringLiteral("10");
        line.Quantity = 2;
        line.Unit = QStringLiteral("HEURE");
        // Within a line, 2 x 30.125 = 60.25, which is also 50 + 10.25. Change one figure and the
        // others, with the request's totals, must follow.
        line.UnitTTC = 30.125;
        line.TotalTTC = 60.25;
        line.TotalHT = 50;
        line.TotalTVA = 10.25;
        PaymentRequestDetailDataSet lines;
        lines.sqlUpdateRow(line);
    }

    // Emptying the table first leaves exactly one identity row and keeps Id 1 from clashing with a
    // row already there. The dates are bound as text with milliseconds, a precision at() cannot
    // give.
    sqlite::connection().execute(QStringLiteral("DELETE FROM [DATABASE]"));
    sqlite::connection().execute(
        QStringLiteral("INSERT INTO [DATABASE] ([Id], [IdKey], [AddDate], [ModDate]) "
                       "VALUES (1, ?, ?, ?)"),
        {QStringLiteral("da7ab000-0000-1000-8000-000000000001"),
         QStringLiteral("2024-01-02 03:04:05.006"), QStringLiteral("2024-01-02 03:04:05.006")});
}
