#pragma once

#include <QtGlobal>

class AccountingDbBuilder;

struct AccountingBulkOptions
{
    qint64 invoices = 50000;
    int linesPerInvoice = 4;
    qint64 customers = 2000;
    int homeServiceItems = 8;
    quint32 seed = 20240301;
};

// What the generator wrote.
struct AccountingBulkResult
{
    qint64 customers = 0;
    qint64 items = 0; // home-service items and the one other item
    qint64 invoices = 0;
    qint64 lines = 0;
    qint64 journalEntries = 0;
    qint64 journalValues = 0;
    // Invoices that the default invoice list offers (showAll and customer filters aside).
    qint64 offered = 0;
};

// Fills a builder's file with many customers and invoices for benchmarks, in one transaction
// through prepared statements. The same options and seed give the same file content (GUIDs
// aside). Invoice i (from 0) is, in this order of precedence: archived when i % 50 == 13,
// marked as sent when i % 20 == 7, given a last line whose item is not a home service when
// i % 25 == 11, fully paid when i % 10 == 9, half paid when i % 10 == 4, else unpaid; the
// unarchived, unmarked, home-service-only, not fully paid ones are offered.
class AccountingBulk
{
public:
    static AccountingBulkResult generate(AccountingDbBuilder &db,
                                         const AccountingBulkOptions &options = {});
};
