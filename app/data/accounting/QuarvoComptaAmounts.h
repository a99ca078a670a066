#pragma once

#include <QString>

#include <optional>

// The stored amounts the accounting selects compute with, read as numbers when the accounting
// program (or an import into its file) left them as text: "1 234,56" counts 1234.56, where
// SQLite's arithmetic alone would count its first digits (1); a blank text counts 0, as
// SQLite's arithmetic counts it. A text that stands for no number, or for two ("1,234.56"), is
// named instead, and its invoice cannot be sent (SqliteWrittenNumbers).
namespace QuarvoComptaAmounts {

// `sql` with every stored amount it names ([BOOKDOCUMENTDETAIL].[Price], [BOOKDOCUMENT].
// [ShippingCost], [JOURNAL].[PaymentAmount], ...) read as a number.
QString readAsNumbers(QString sql);

// The first unreadable amount of the row of [BOOKDOCUMENTDETAIL]: its price, quantity,
// discount, VAT rate or VAT scale (see Unreadable); NULL when they all read.
QString lineUnreadable();
// The same for the document's own amounts, on [BOOKDOCUMENT]: its discount, shipping cost and
// the shipping cost's VAT rate.
QString documentUnreadable();
// The same for the amount of the payment of the row of [JOURNAL].
QString paymentUnreadable();
// The same for the amount without VAT of the row of [JOURNALVALUES] (a payment's amount by VAT
// rate, which its amounts without VAT add up).
QString paymentValuesUnreadable();

// An amount that cannot be read, as the selects name it (SqliteWrittenNumbers: the name they
// gave, "BOOKDOCUMENTDETAIL.Price", then the start of the text).
struct Unreadable
{
    QString name;
    QString text;

    // None for an empty text (every amount reads).
    static std::optional<Unreadable> of(const QString &selected);

    // "le prix unitaire d'une ligne, « 1,234.56 »": the amount and what the file holds.
    QString shortText() const;
    // "le prix unitaire d'une ligne, « 1,234.56 », n'est pas un montant lisible", for a
    // sentence.
    QString describe() const;
    // How an amount is written to be read, for the user: "1 234,56".
    static QString example();
};

} // namespace QuarvoComptaAmounts
