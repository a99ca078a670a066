/*
 * Counts the customers and payment requests that tie the data folder to its provider, in one
 * version that throws and one that reports failure as nullopt.
 */
#include "app/data/settings/ProviderRecords.h"

#include "common/core/sql/sqlite.h"

#include <QDebug>

#include <exception>

ProviderRecords ProviderRecords::inFolder()
{
    ProviderRecords held;
    // A NULL or blank AtpIdClient does not count as registered, but an unconfirmed registration
    // date does, even without an identifier.
    held.registeredCustomers = sqlite::getRowsCountAsync(
        QStringLiteral("[CUSTOMER]"),
        QStringLiteral("[Deleted] = 0 AND (TRIM(IFNULL([AtpIdClient], '')) <> '' OR "
                       "[AtpUnconfirmedRegistrationDate] IS NOT NULL)"));
    held.requests = sqlite::getRowsCountAsync(QStringLiteral("[PAYMENT_REQUEST]"),
                                              QStringLiteral("[Deleted] = 0"));
    return held;
}

std::optional<ProviderRecords> ProviderRecords::readInFolder(const char *reader)
{
    try {
        // A failure in either count discards both, so the caller gets no partly filled record.
        return inFolder();
    } catch (const std::exception &error) {
        qWarning().noquote() << QString::fromLatin1(reader) + QStringLiteral(" => ERROR:")
                             << error.what();
        return std::nullopt;
    }
}
