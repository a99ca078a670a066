#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailModel.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A local date-time of the tests, to the second.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// A fresh own database (business tables made by database::checkTable and completed by
// database::updateTable, as at start-up) opened as the main database, and an accounting file
// made by the fixture builder in the same temporary folder; the accounting link is made only
// by openAccounting(). Everything is reset afterwards.
class PaymentRequestTest : public ::testing::Test
{
protected:
    PaymentRequestTest();
    ~PaymentRequestTest() override;

    // Makes the accounting file the linked one (the accounting worker reads and writes it).
    void openAccounting();
    // A connection of the test's own to the accounting file, for reading it directly.
    std::shared_ptr<SqliteConnection> accountingFile() const;

    // A CUSTOMER row written with plain SQL; its Id.
    qint64 insertCustomer(const QString &lastName, const QString &firstName);
    // Stores `request` (inserted when its Id is negative) and returns its Id.
    qint64 store(PaymentRequestModel request);
    // A request ready to store: New() with the given number, customer and invoice.
    static PaymentRequestModel request(qint64 number, qint64 idCustomer = -1,
                                       qint64 idInvoice = -1);
    // Every row of `table` as stored (values with their storage class), by Id.
    QStringList tableSnapshot(const QString &table);
    qint64 count(const QString &table, const QString &condition = {});

    QTemporaryDir dir;
    std::shared_ptr<SqliteConnection> own;
    AccountingDbBuilder accounting;
};
