#pragma once

// Pieces shared by the scenario sources (internal to the fixture builder).

#include "tests/support/accounting/AccountingDbBuilder.h"

#include <optional>

namespace AccountingScenarioParts {

// Ids no row has: rows pointing at them have a missing user file or item.
inline constexpr qint64 missingUserFileId = 990001;
inline constexpr qint64 missingItemId = 990002;

// The usual home-service line of the sets: 50.00 x 2 at 20 % (100.00 / 120.00).
inline qint64 addServiceLine(AccountingDbBuilder &db, qint64 document, qint64 item)
{
    return db.addLine(document).item(item).price(50).quantity(2).vatRate(20).insert();
}

// An invoice of `customer` with the usual line; the file is the default one unless given.
inline qint64 addServiceInvoice(AccountingDbBuilder &db, qint64 customer, qint64 item,
                                std::optional<qint64> file = std::nullopt)
{
    DocumentDraft draft = db.addInvoice().customer(customer);
    if (file)
        draft.file(*file);
    const qint64 invoice = draft.insert();
    addServiceLine(db, invoice, item);
    return invoice;
}

inline qint64 addHomeServiceItem(AccountingDbBuilder &db)
{
    return db.addItem()
        .reference(QStringLiteral("MEN"))
        .description(QStringLiteral("Ménage et repassage"))
        .homeService(true)
        .price(25)
        .insert();
}

inline qint64 addOtherItem(AccountingDbBuilder &db)
{
    return db.addItem()
        .reference(QStringLiteral("DEP"))
        .description(QStringLiteral("Frais de déplacement"))
        .homeService(false)
        .price(5)
        .insert();
}

} // namespace AccountingScenarioParts
