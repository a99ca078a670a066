#pragma once

#include <QString>

#include <stdexcept>

// An amount read from the accounting file that a payment request cannot carry: not finite
// ("1e309" reads as infinity) or beyond Numeric::maxAmount. Preparing or sending the request
// stops with it and nothing of the request is stored or sent; what() names the field and the
// row for the diagnostic line (never the amount's owner).
class UnusableAmountError : public std::runtime_error
{
public:
    UnusableAmountError(const QString &field, qint64 rowId)
        : std::runtime_error(
              QStringLiteral("unusable amount %1 of row %2").arg(field).arg(rowId).toStdString())
    {
    }
};
