#include "common/core/records/sqlRowMark.h"

#include "common/core/records/sqlColumnValue.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/sqlite.h"

#include <QDebug>

bool sqlRowMark::write(qint64 id, const std::optional<QDateTime> &when) const
{
    return !writeOrWhy(id, when).has_value();
}

std::optional<FailureKind> sqlRowMark::writeOrWhy(qint64 id,
                                                  const std::optional<QDateTime> &when) const
{
    try {
        RowMap columns{{column, sqlColumnValue::write(when)}};
        if (stampModDate)
            columns.insert(
                QStringLiteral("ModDate"),
                sqlColumnValue::write(std::optional<QDateTime>(QDateTime::currentDateTime())));
        if (sqlite::update(table, columns, {id}) == 1)
            return std::nullopt;
        return FailureKind::unexpected;
    } catch (const SqlError &error) {
        qWarning().noquote() << QStringLiteral("**ERROR (%1) =>").arg(where) << error.what();
        return OutsideFailure::kindOf(error);
    }
}
