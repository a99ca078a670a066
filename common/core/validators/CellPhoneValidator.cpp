#include "common/core/validators/CellPhoneValidator.h"

#include <QRegularExpression>

bool CellPhoneValidator::validate(const QString &text)
{
    static const QRegularExpression mobile(QStringLiteral(R"(^(0|\+33)[6-7]([0-9]{2}){4}$)"));
    return mobile.match(text).hasMatch();
}
