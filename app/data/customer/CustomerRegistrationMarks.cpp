#include "app/data/customer/CustomerRegistrationMarks.h"

#include "app/data/accounting/writes/WritesAwaitingTheirFile.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/roads/RoadsInFlight.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"

#include <QDebug>

QCoro::Task<AccountingWriteResult> CustomerRegistrationMarks::write(qint64 id)
{
    // While the own data are restored or emptied, what is read or cleared now would join the
    // restore's transaction or touch rows that go: the debt stays owed until then.
    if (RoadsInFlight::wiping())
        co_return AccountingWriteResult{AccountingWriteOutcome::pending};
    RegistrationMark mark;
    try {
        const CustomerModel customer = CustomerUtils::getAsync({.id = id, .defaultFilters = false});
        if (customer.Id < 0 || !customer.AtpAccountingWriteOwed)
            co_return AccountingWriteResult{AccountingWriteOutcome::written};
        if (customer.AtpIdClient.isEmpty() || customer.IdCustomerQVO < 0) {
            CustomerUtils::setAccountingWriteOwed(id, std::nullopt);
            co_return AccountingWriteResult{AccountingWriteOutcome::notFound};
        }
        mark = {.customer = customer.accountingIdentity(),
                .idClient = customer.AtpIdClient,
                .registeredAt = *customer.AtpAccountingWriteOwed};
    } catch (const SqlError &error) {
        qWarning().noquote() << "**ERROR (CustomerRegistrationMarks.write) =>" << error.what();
        co_return AccountingWriteResult{AccountingWriteOutcome::pending,
                                        OutsideFailure::kindOf(error)};
    }
    const AccountingWriteResult result = co_await AccountingWrites::customerRegistered(mark);
    // A restore or a deletion begun meanwhile: the debt is kept (the file, which may hold the
    // mark now, is written again later, which changes nothing).
    if (RoadsInFlight::wiping())
        co_return AccountingWriteResult{AccountingWriteOutcome::pending};
    // Its record imported again or made again: the customer takes its Id and GUID.
    CustomerUtils::followAccountingRecord(id, result.customerMoved);
    switch (result.outcome) {
    case AccountingWriteOutcome::written:
        CustomerUtils::setAccountingWriteOwed(id, std::nullopt);
        WritesAwaitingTheirFile::forget(WritesAwaitingTheirFile::Write::registration, id);
        break;
    case AccountingWriteOutcome::notFound:
        // Another company's file may be linked: the write stays owed to the file holding the
        // customer, tried again when another file is linked.
        qWarning().noquote() << QStringLiteral(
                                    "**ERROR (CustomerRegistrationMarks.write) => customer %1: its "
                                    "accounting customer %2 is not in the linked file, kept for "
                                    "its own file")
                                    .arg(id)
                                    .arg(mark.customer.id);
        WritesAwaitingTheirFile::note(WritesAwaitingTheirFile::Write::registration, id);
        break;
    case AccountingWriteOutcome::question:
        // Only the user says whether the row renamed wholly is the customer's: the debt waits
        // for the answer (WritesAwaitingTheirFile::retryAll) or for the file to change.
        WritesAwaitingTheirFile::noteQuestion(
            WritesAwaitingTheirFile::Write::registration, id,
            {.rowName = result.customerName, .rowRegistered = result.customerRegistered});
        break;
    case AccountingWriteOutcome::pending:
    case AccountingWriteOutcome::failed:
        break;
    }
    co_return result;
}

QList<qint64> CustomerRegistrationMarks::owed()
{
    QList<qint64> ids;
    const QList<RowMap> rows = sqlite::connection().query(
        QStringLiteral("SELECT [Id] FROM [CUSTOMER] WHERE [AtpAccountingWriteOwed] IS NOT NULL "
                       "ORDER BY [AtpAccountingWriteOwed], [Id]"));
    for (const RowMap &row : rows)
        ids.append(DataUtils::checkInt(row.valueAt(0), -1));
    return ids;
}
