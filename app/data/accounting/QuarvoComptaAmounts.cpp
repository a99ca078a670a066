#include "app/data/accounting/QuarvoComptaAmounts.h"

#include "common/core/sql/SqliteWrittenNumbers.h"

#include <array>
#include <utility>
#include <vector>

namespace {

// A stored amount: its table and column, and what the user calls it.
struct StoredAmount
{
    const char *table;
    const char *column;
    const char16_t *what;
};

constexpr std::array<StoredAmount, 12> storedAmounts{{
    {"BOOKDOCUMENTDETAIL", "Price", u"le prix unitaire d'une ligne"},
    {"BOOKDOCUMENTDETAIL", "Quantity", u"la quantité d'une ligne"},
    {"BOOKDOCUMENTDETAIL", "DiscountPercent", u"la remise d'une ligne"},
    {"BOOKDOCUMENTDETAIL", "VatRate", u"le taux de TVA d'une ligne"},
    {"BOOKDOCUMENTDETAIL", "VatRound", u"l'arrondi de TVA d'une ligne"},
    {"BOOKDOCUMENT", "DiscountPercent", u"la remise de la facture"},
    {"BOOKDOCUMENT", "ShippingCost", u"les frais de port"},
    {"BOOKDOCUMENT", "ShippingCostVatRate", u"le taux de TVA des frais de port"},
    {"JOURNAL", "PaymentAmount", u"le montant d'un paiement"},
    {"JOURNALVALUES", "HTAmount", u"le montant hors taxes d'un paiement"},
    {"JOURNALVALUES", "VatRate", u"le taux de TVA d'un paiement"},
    {"JOURNALVALUES", "VatRound", u"l'arrondi de TVA d'un paiement"},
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

// qvo_unreadable over the amounts of `table`.
QString unreadableOf(const char *table)
{
    std::vector<std::pair<QString, QString>> named;
    for (const StoredAmount &amount : storedAmounts) {
        if (qstrcmp(amount.table, table) == 0)
            named.emplace_back(storedName(amount), storedReference(amount));
    }
    return SqliteWrittenNumbers::unreadable(named);
}

} // namespace

QString QuarvoComptaAmounts::readAsNumbers(QString sql)
{
    for (const StoredAmount &amount : storedAmounts) {
        const QString reference = storedReference(amount);
        sql.replace(reference, SqliteWrittenNumbers::number(reference));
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
