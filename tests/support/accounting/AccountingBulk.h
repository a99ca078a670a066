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
    // Adds what the invoice select computes beyond plain invoices paid on themselves (see
    // AccountingBulk). Off: the same file as without the option.
    bool varied = false;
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
    // Invoices that the default invoice list offers (showAll and customer filters aside);
    // -1 with `varied`, whose amounts decide it.
    qint64 offered = 0;
    // With `varied`: the life cycles whose paid amount, added in the order of the journal
    // entries, differs in its last bits from the same amounts added document by document.
    qint64 orderSensitiveLifeCycles = 0;
};

// Fills a builder's file with many customers and invoices for benchmarks, in one transaction
// through prepared statements. The same options and seed give the same file content (GUIDs
// aside). Invoice i (from 0) is, in this order of precedence: archived when i % 50 == 13,
// marked as sent when i % 20 == 7, given a last line whose item is not a home service when
// i % 25 == 11, fully paid when i % 10 == 9, half paid when i % 10 == 4, else unpaid; the
// unarchived, unmarked, home-service-only, not fully paid ones are offered.
//
// With `varied`, invoices also get, by their number i: a document discount (i % 7 == 3), a
// shipping cost (i % 9 == 2), a line discount (i % 5 == 2), lines cut at VatRound 100
// (i % 19 == 3), no life cycle (i % 11 == 5, with a payment of its own), no customer
// (Id_Ref -1 when i % 13 == 6, NULL when i % 26 == 19); an order and a delivery note in their
// life cycle carrying payments made in another order than the documents' (i % 6 == 1), or
// several payments of their own (i % 6 == 4), each payment with one to three value rows; a
// deleted payment (i % 8 == 0), an entry that is not a payment (i % 10 == 6) and a credit
// note in the life cycle with a refund (i % 17 == 8). The amounts are drawn at random, so
// some life cycles' sums depend on the order in which the payments are added.
class AccountingBulk
{
public:
    static AccountingBulkResult generate(AccountingDbBuilder &db,
                                         const AccountingBulkOptions &options = {});
};
