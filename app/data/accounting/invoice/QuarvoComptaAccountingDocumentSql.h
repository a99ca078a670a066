#pragma once

#include <QString>

// Named options of the payment total builders.
struct QuarvoComptaPaymentOptions
{
    bool alias = true;
    QString aliasName; // empty: the builder's own (PaymentTotalHT, PaymentTotalTTC)
    bool self = false;
};

// SQL pieces of the accounting invoices (BOOKDOCUMENT) and the builders of every computed
// column of the invoice select. Every amount is computed by SQLite from the accounting
// program's own columns; each expression is written out in full wherever it is used (no
// expression refers to another column's alias). The texts, blanks included, decide between
// SQLite's integer and real arithmetic and so the cents of every amount.
//
// Builders with an `alias` option append " as <alias>" only when it is true (inside other
// expressions they are used without); the others always append their alias.
class QuarvoComptaAccountingDocumentSql
{
public:
    static inline const QString t = QStringLiteral("BOOKDOCUMENT");

    // "SELECT DISTINCT BOOKDOCUMENT.*, " and the computed columns, then the customer's
    // descriptions over the joined [CUSTOMER] row (its name under the alias CustomerDesc).
    static QString select();
    // The same rows and values computed in levels, for large files. sumsSelect computes each
    // per-invoice sum (lines, payments, line counts) once, as the columns QVO_<name>, with
    // the customer's descriptions; used with `from`, the conditions and the grouping on the
    // invoice, it makes `sumsQuery`. levelsSelect wraps it in the levels that compute the
    // totals (QVO_TotalHT, QVO_TotalTTC), then the balances (QVO_BalanceHT, QVO_BalanceTTC),
    // then every computed column of `select` with the very same expressions over those
    // columns, with `conditions` on the computed columns and the order when `orderBy`.
    static QString sumsSelect();
    static QString levelsSelect(const QString &sumsQuery, const QString &conditions, bool orderBy);
    // The default conditions on the computed values of an invoice (at least one line, only
    // home-service lines, more than 0.05 due, usable amounts), for the outer query of
    // levelsSelect (`levels`) or written out in full for `select`. They never name the
    // computed columns by their result names, which a stored column would shadow.
    static QString offeredConditions(bool levels);
    // BOOKDOCUMENT with USERFILE, CUSTOMER, its lines and their items left-joined: one row per
    // line, brought back to one row per invoice by the GROUP BY on the invoice's Id.
    static QString from();
    // The same joins, the lines and items only with `lines` (without them: one row per
    // document).
    static QString documentsFrom(bool lines);
    // By DocumentDate, then DocumentNo.
    static QString orderby();

    // The FROM/WHERE text of the sub-queries over the invoice's lines.
    static QString linesQuery();

    // Totals: the summed lines, less the document discount, plus the shipping cost.
    static QString totalHT(bool alias = true);
    static QString totalTTC(bool alias = true);
    static QString totalTVA(bool alias = true);
    static QString totalQuantity(bool alias = true);
    // The document discount (DiscountPercent of the summed lines).
    static QString discountTotalHT(bool alias = true);
    static QString discountTotalTTC(bool alias = true);
    static QString discountTotalTVA(bool alias = true);
    // The shipping cost; its amount with VAT is cut after 3 decimals, then rounded to 2.
    static QString shippingCostTotalHT(bool alias = true);
    static QString shippingCostTotalTTC(bool alias = true);
    static QString shippingCostTotalTVA(bool alias = true);
    // What is still to be paid, as a negative amount (0 when paid or overpaid); both sides
    // taken as absolute values for credit notes (DocumentType 5).
    static QString balanceHT(bool alias = true);
    static QString balanceTTC(bool alias = true);
    static QString balanceTVA(bool alias = true);
    // The invoice's lines, and those whose item is a home service (ITEM.SAP 1).
    static QString rowCount(bool alias = true);
    static QString rowSAPCount(bool alias = true);

    // Payments: journal entries of OperationType 2 that are not deleted, recorded on any
    // document of the invoice's life cycle (or, with `self`, on the invoice itself).
    using PaymentOptions = QuarvoComptaPaymentOptions;
    static QString paymentSqlFROM(bool withValues);
    // "[JOURNAL].[Delete]=0 AND [JOURNAL].[OperationType]=2": the entries that are payments.
    static QString paymentCondition();
    static QString paymentSqlWHERE(bool self);
    // The paid amounts of the entries themselves (each entry once).
    static QString paymentTotalTTC(const PaymentOptions &options = {});
    // The summed HTAmount of the entries' values rows.
    static QString paymentTotalHT(const PaymentOptions &options = {});
    static QString paymentTotalTVA(const QString &aliasName = QStringLiteral("PaymentTotalTVA"),
                                   bool self = false);
    static QString paymentCount(const QString &aliasName = QStringLiteral("PaymentCount"),
                                bool self = false);
    // The last payment date of the life cycle; NULL without payment.
    static QString paymentLastDate();
};
