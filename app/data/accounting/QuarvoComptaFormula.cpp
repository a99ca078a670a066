#include "app/data/accounting/QuarvoComptaFormula.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "common/core/records/dbSql.h"

QString QuarvoComptaFormula::apply(QString templateText) const
{
    templateText = QuarvoComptaAmounts::readAsNumbers(std::move(templateText));
    if (sum) {
        templateText.replace(QStringLiteral("<Sum>"), QStringLiteral("ABS(SUM("));
        templateText.replace(QStringLiteral("</Sum>"), QStringLiteral("))"));
    }
    if (!query.isEmpty()) {
        templateText.replace(QStringLiteral("<SubQuery>"), QStringLiteral("(SELECT "));
        templateText.replace(QStringLiteral("</SubQuery>"), u' ' + query + u')');
    }
    for (const QString &marker : {QStringLiteral("<SubQuery>"), QStringLiteral("</SubQuery>"),
                                  QStringLiteral("<Sum>"), QStringLiteral("</Sum>")})
        templateText.remove(marker);
    return templateText + dbSql::alias(alias, aliasName);
}
