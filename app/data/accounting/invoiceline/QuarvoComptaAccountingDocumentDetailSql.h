#pragma once

#include <QString>

// Named options of the line total builders.
struct QuarvoComptaLineTotalOptions
{
    bool alias = true;
    // The FROM/WHERE text of a correlated sub-query; empty for the current line row.
    QString query;
    // Sum over the rows of `query` (absolute value of the sum).
    bool sum = false;
};

// SQL pieces of the invoice lines (BOOKDOCUMENTDETAIL) and the line amount formulas, which
// the invoice select also sums per invoice. Every amount is computed by SQLite from the
// accounting program's own columns; the texts, blanks included, decide between SQLite's
// integer and real arithmetic and so the cents of every amount.
class QuarvoComptaAccountingDocumentDetailSql
{
public:
    static inline const QString t = QStringLiteral("BOOKDOCUMENTDETAIL");
    using TotalOptions = QuarvoComptaLineTotalOptions;

    // "SELECT DISTINCT BOOKDOCUMENTDETAIL.*, " and the six line amounts with their aliases.
    static QString select();
    static QString from();
    static QString orderby();

    // Unit amounts of the current line: without VAT after the line discount, with VAT, and
    // the VAT (always aliased UnitTVA).
    static QString unitHT(bool alias = true);
    static QString unitTTC(bool alias = true);
    static QString unitTVA();
    // Line amounts; summed over `query` with `sum`.
    static QString totalHT(const TotalOptions &options = {});
    static QString totalTTC(const TotalOptions &options = {});
    // The VAT of the current line, always aliased TotalTVA.
    static QString totalTVA();
    static QString totalHTSum(const QString &query);
    static QString totalTTCSum(const QString &query);
    // The summed quantities of `query`, without alias.
    static QString totalQuantity(const QString &query);
};
