#include "common/core/validators/BankValidator.h"

#include <QRegularExpression>

// Anchored on the whole text: "$" alone also matches before a final line end.
bool BankValidator::validateIBAN(const QString &text)
{
    static const QRegularExpression iban(QRegularExpression::anchoredPattern(
        QStringLiteral("[a-zA-Z]{2}[0-9]{2}[a-zA-Z0-9]{4}[0-9]{7}[a-zA-Z0-9]{0,16}")));
    return iban.match(text).hasMatch();
}

bool BankValidator::validateBIC(const QString &text)
{
    static const QRegularExpression bic(QRegularExpression::anchoredPattern(
        QStringLiteral("[a-zA-Z]{6}[0-9a-zA-Z]{2}([0-9a-zA-Z]{3})?")));
    return bic.match(text).hasMatch();
}
