#include "common/core/validators/BankValidator.h"

#include <QRegularExpression>

bool BankValidator::validateIBAN(const QString &text)
{
    static const QRegularExpression iban(
        QStringLiteral("^[a-zA-Z]{2}[0-9]{2}[a-zA-Z0-9]{4}[0-9]{7}[a-zA-Z0-9]{0,16}$"));
    return iban.match(text).hasMatch();
}

bool BankValidator::validateBIC(const QString &text)
{
    static const QRegularExpression bic(
        QStringLiteral("^[a-zA-Z]{6}[0-9a-zA-Z]{2}([0-9a-zA-Z]{3})?$"));
    return bic.match(text).hasMatch();
}
