#include "common/core/sql/sqliteExpression.h"

QString sqliteExpression::dateCompare(const QString &column, const QString &op,
                                      const QDateTime &date)
{
    const QDate day = date.toLocalTime().date();
    const QString digits = QStringLiteral("%1%2%3")
                               .arg(day.year(), 4, 10, QLatin1Char('0'))
                               .arg(day.month(), 2, 10, QLatin1Char('0'))
                               .arg(day.day(), 2, 10, QLatin1Char('0'));
    return QStringLiteral("strftime('%Y%m%d', ") + column + QStringLiteral(")+0 ") + op + u' ' +
           digits;
}
