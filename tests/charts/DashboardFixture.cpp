#include "tests/charts/DashboardFixture.h"

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/schema/database.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/sqlite.h"

DashboardFixture::DashboardFixture()
{
    own = SqliteConnection::open(dir.filePath(QStringLiteral("quarvo_desk.db")));
    sqlite::database = own;
    database::checkTable();
    database::updateTable();
    globalVar::userfileId = -1;
}

DashboardFixture::~DashboardFixture()
{
    sqlite::database.reset();
}

QDateTime DashboardFixture::at(int y, int month, int day)
{
    return QDateTime(QDate(y, month, day), QTime(10, 0));
}

void DashboardFixture::store(const Request &r)
{
    static qint64 number = 0;
    PaymentRequestModel model = PaymentRequestHelper::New();
    model.RequestNumber = ++number;
    model.RequestSend = r.send;
    model.AtpIdDemandePaiement = QString::fromLatin1(r.idDemande);
    model.StatusCode = QString::fromLatin1(r.status);
    if (r.sent)
        model.RequestSendDate = r.sent;
    model.InvoiceAmountTTC = r.invoiceTTC;
    if (r.transfer)
        model.TransfertDate = r.transfer;
    model.TransfertAmount = r.transferAmount;
    PaymentRequestDataSet requests;
    requests.sqlUpdateRow(model);
}

void DashboardFixture::storeYearOfRequests()
{
    // Sent in January: the current year's January bar only.
    store({true, "DP1", "10", at(year, 1, 15), 120});
    // Sent in December of the year before: the previous year's bar.
    store({true, "DP2", "20", at(year - 1, 12, 10), 300});
    // Validated (30): sent in February, its transfer in the validated line in March.
    store({true, "DP3", "30", at(year, 2, 3), 200, at(year, 3, 5), 70});
    // Paid (70 and 120): sent in February and March, their transfers in April.
    store({true, "DP4", "70", at(year, 2, 20), 150, at(year, 4, 2), 140});
    store({true, "DP5", "120", at(year, 3, 1), 80, at(year, 4, 28), 60});
    // Prepared only: in no bar or line.
    store({false, "", "", std::nullopt, 1000});
    // Rejected: sent in March.
    store({true, "DP7", "40", at(year, 3, 9), 45});
}
