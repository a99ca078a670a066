#pragma once

#include <QString>

// Formula templates over the accounting journal (JOURNAL: one entry per payment or other
// operation on a document). Each builder takes the FROM/WHERE text of its sub-query and
// appends no alias.
class QuarvoComptaAccountingJournalSql
{
public:
    // The latest PaymentDate of the rows of `query`; NULL when there is none.
    static QString lastDate(const QString &query);
    // The number of distinct journal entries of `query`; 0 when there is none.
    static QString count(const QString &query);
};

// Formula templates over the amounts of the journal entries by VAT rate (JOURNALVALUES),
// always summed (absolute value of the sum); no alias.
class QuarvoComptaAccountingJournalValuesSql
{
public:
    static QString totalHT(const QString &query);
    // The amounts with VAT recomputed from HTAmount by rate, cut at the entry's VatRound.
    static QString totalTTC(const QString &query);
};
