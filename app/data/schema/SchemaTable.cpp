#include "app/data/schema/SchemaTable.h"

#include "common/core/sql/SqlText.h"

namespace {

QString declaration(const SchemaColumn &column)
{
    return SqlText::quoteIdentifier(column.name) + u' ' + column.type;
}

} // namespace

QString SchemaTable::createStatement() const
{
    QStringList declarations;
    declarations.reserve(columns.size());
    for (const SchemaColumn &column : columns)
        declarations.append(declaration(column));
    return QStringLiteral("CREATE TABLE ") + SqlText::quoteIdentifier(name) + QStringLiteral(" (") +
           declarations.join(QStringLiteral(", ")) + u')';
}

namespace {

// "CREATE INDEX [table_column] ON [table] ([column])", made only where none is (`missing`),
// over the rows that hold a value only (`markedOnly`).
QString indexStatement(const QString &table, const QString &column, bool missing, bool markedOnly)
{
    const QString quoted = SqlText::quoteIdentifier(column);
    return QStringLiteral("CREATE INDEX ") +
           (missing ? QStringLiteral("IF NOT EXISTS ") : QString()) +
           SqlText::quoteIdentifier(table + u'_' + column) + QStringLiteral(" ON ") +
           SqlText::quoteIdentifier(table) + QStringLiteral(" (") + quoted + u')' +
           (markedOnly ? QStringLiteral(" WHERE ") + quoted + QStringLiteral(" IS NOT NULL")
                       : QString());
}

} // namespace

QStringList SchemaTable::indexStatements() const
{
    QStringList statements;
    statements.reserve(indexedColumns.size());
    for (const QString &column : indexedColumns)
        statements.append(indexStatement(name, column, false, false));
    return statements;
}

QStringList SchemaTable::markIndexStatements() const
{
    QStringList statements;
    statements.reserve(markColumns.size() + lookUpColumns.size());
    for (const QString &column : markColumns)
        statements.append(indexStatement(name, column, true, true));
    for (const QString &column : lookUpColumns)
        statements.append(indexStatement(name, column, true, false));
    return statements;
}

QString SchemaTable::addColumnStatement(const SchemaColumn &column) const
{
    return QStringLiteral("ALTER TABLE ") + SqlText::quoteIdentifier(name) +
           QStringLiteral(" ADD ") + declaration(column);
}
