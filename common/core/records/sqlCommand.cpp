#include "common/core/records/sqlCommand.h"

namespace {

// Appends `piece`, with a blank first when the text so far does not end with one.
void appendPiece(QString &text, const QString &piece)
{
    if (piece.isEmpty())
        return;
    if (!text.isEmpty() && !text.back().isSpace() && !piece.front().isSpace())
        text += u' ';
    text += piece;
}

} // namespace

QString sqlCommand::build(bool defaultFilters, const QString &filter, bool orderBy,
                          bool tableOnly) const
{
    QStringList all;
    if (defaultFilters)
        all += defaultConditions;
    all += conditions;
    if (!filter.isEmpty())
        all.append(filter);

    QString sql;
    if (tableOnly) {
        sql = QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] ");
    } else {
        appendPiece(sql, select);
        appendPiece(sql, from);
    }
    if (!all.isEmpty())
        appendPiece(sql, QStringLiteral("WHERE ") + all.join(QStringLiteral(" AND ")) + u' ');
    appendPiece(sql, groupBy);
    if (orderBy)
        appendPiece(sql, orderByClause);
    return sql;
}
