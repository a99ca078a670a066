#include "app/data/accounting/QuarvoComptaAmounts.h"

#include "common/core/sql/SqliteWrittenNumbers.h"

#include <array>
#include <vector>

namespace {

using AmountKind = WrittenNumber::Kind;

// A stored amount: its table and column, what it stands for, and what the user calls it.
struct StoredAmount
{
    const char *table;
    const char *column;
    AmountKind kind;
    const char16_t *what;
};

constexpr std::array<StoredAmount, 12> storedAmounts{{
    {"BOOKDOCUMENTDETAIL", "Price", AmountKind::amount, u"le prix unitaire d'une ligne"},
    {"BOOKDOCUMENTDETAIL", "Quantity", AmountKind::amount, u"la quantité d'une ligne"},
    {"BOOKDOCUMENTDETAIL", "DiscountPercent", AmountKind::rate, u"la remise d'une ligne"},
    {"BOOKDOCUMENTDETAIL", "VatRate", AmountKind::rate, u"le taux de TVA d'une ligne"},
    {"BOOKDOCUMENTDETAIL", "VatRound", AmountKind::amount, u"l'arrondi de TVA d'une ligne"},
    {"BOOKDOCUMENT", "DiscountPercent", AmountKind::rate, u"la remise de la facture"},
    {"BOOKDOCUMENT", "ShippingCost", AmountKind::amount, u"les frais de port"},
    {"BOOKDOCUMENT", "ShippingCostVatRate", AmountKind::rate, u"le taux de TVA des frais de port"},
    {"JOURNAL", "PaymentAmount", AmountKind::amount, u"le montant d'un paiement"},
    {"JOURNALVALUES", "HTAmount", AmountKind::amount, u"le montant hors taxes d'un paiement"},
    {"JOURNALVALUES", "VatRate", AmountKind::rate, u"le taux de TVA d'un paiement"},
    {"JOURNALVALUES", "VatRound", AmountKind::amount, u"l'arrondi de TVA d'un paiement"},
}};

QString storedReference(const StoredAmount &amount)
{
    return u'[' + QLatin1String(amount.table) + QStringLiteral("].[") +
           QLatin1String(amount.column) + u']';
}

QString storedName(const StoredAmount &amount)
{
    return QLatin1String(amount.table) + u'.' + QLatin1String(amount.column);
}

SqliteWrittenNumbers::Column unreadableColumn(const StoredAmount &amount)
{
    return {storedName(amount), storedReference(amount), amount.kind};
}

// qvo_unreadable over the amounts of `table` (every one, or only `column`).
QString unreadableOf(const char *table, const char *column = nullptr)
{
    std::vector<SqliteWrittenNumbers::Column> named;
    for (const StoredAmount &amount : storedAmounts) {
        if (qstrcmp(amount.table, table) == 0 && (!column || qstrcmp(amount.column, column) == 0))
            named.push_back(unreadableColumn(amount));
    }
    return SqliteWrittenNumbers::unreadable(named);
}

} // namespace

QString QuarvoComptaAmounts::readAsNumbers(QString sql)
{
    for (const StoredAmount &amount : storedAmounts) {
        const QString reference = storedReference(amount);
        sql.replace(reference, SqliteWrittenNumbers::number(reference, amount.kind));
    }
    return sql;
}

QString QuarvoComptaAmounts::lineUnreadable()
{
    return unreadableOf("BOOKDOCUMENTDETAIL");
}

QString QuarvoComptaAmounts::documentUnreadable()
{
    return unreadableOf("BOOKDOCUMENT");
}

QString QuarvoComptaAmounts::paymentUnreadable()
{
    return unreadableOf("JOURNAL");
}

QString QuarvoComptaAmounts::paymentValuesUnreadable()
{
    // Its VAT rate and scale enter no figure of the invoice.
    return unreadableOf("JOURNALVALUES", "HTAmount");
}

std::optional<QuarvoComptaAmounts::Unreadable>
QuarvoComptaAmounts::Unreadable::of(const QString &selected)
{
    if (selected.isEmpty())
        return std::nullopt;
    const qsizetype separator = selected.indexOf(QChar(SqliteWrittenNumbers::separator));
    if (separator < 0)
        return Unreadable{selected, QString()};
    return Unreadable{selected.first(separator), selected.sliced(separator + 1)};
}

QString QuarvoComptaAmounts::Unreadable::shortText() const
{
    QString what = QStringLiteral("un montant");
    for (const StoredAmount &amount : storedAmounts) {
        if (storedName(amount) == name)
            what = QString::fromUtf16(amount.what);
    }
    if (text.isEmpty())
        return what + QStringLiteral(" (une valeur binaire)");
    // Only the start of a long text came; line ends would break the sentence.
    QString shown = text;
    shown.replace(u'\n', u' ').replace(u'\r', u' ');
    if (text.size() >= SqliteWrittenNumbers::shownCharacters)
        shown += u'…';
    return what + QStringLiteral(", «\u00A0") + shown + QStringLiteral("\u00A0»");
}

QString QuarvoComptaAmounts::Unreadable::describe() const
{
    return shortText() + (text.isEmpty() ? QString() : QStringLiteral(",")) +
           QStringLiteral(" n'est pas un montant lisible");
}

QString QuarvoComptaAmounts::Unreadable::example()
{
    return QStringLiteral("1\u00A0234,56");
}
