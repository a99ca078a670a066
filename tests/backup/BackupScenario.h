#pragma once

#include <QDateTime>
#include <QString>

class AccountingDbBuilder;

// The rows of the golden backup: in the accounting file one user file, two customers (the
// second without GUID), one invoice with two lines; in the own database two customers (one
// linked to each accounting customer), one payment request of the first customer on the
// invoice with one line per invoice line, and the identity row. Every GUID and date is fixed.
struct BackupScenario
{
    qint64 userFile = -1;
    qint64 comptaCustomerWithGuid = -1;
    qint64 comptaCustomerWithoutGuid = -1;
    qint64 invoice = -1;
    qint64 invoiceLines[2] = {-1, -1};
    qint64 customerLinked = -1;
    qint64 customerUnlinked = -1;
    qint64 request = -1;

    // Writes the accounting rows (the builder stays open).
    void writeAccounting(AccountingDbBuilder &accounting);
    // Writes the own rows; the accounting rows must be written.
    void writeOwn();

    static QDateTime at(int year, int month, int day, int hour = 0, int minute = 0);
};
