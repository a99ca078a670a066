#include "common/core/validators/CellPhoneValidator.h"

#include <QRegularExpression>

bool CellPhoneValidator::validate(const QString &text)
{
    // Anchored on the whole text: "$" alone also matches before a final line end.
    static const QRegularExpression mobile(
        QRegularExpression::anchoredPattern(QStringLiteral(R"((0|\+33)[6-7]([0-9]{2}){4})")));
    return mobile.match(text).hasMatch();
}
