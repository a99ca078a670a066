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

QStringList SchemaTable::indexStatements() const
{
    QStringList statements;
    statements.reserve(indexedColumns.size());
    for (const QString &column : indexedColumns) {
        statements.append(QStringLiteral("CREATE INDEX ") +
                          SqlText::quoteIdentifier(name + u'_' + column) + QStringLiteral(" ON ") +
                          SqlText::quoteIdentifier(name) + QStringLiteral(" (") +
                          SqlText::quoteIdentifier(column) + u')');
    }
    return statements;
}

QStringList SchemaTable::markIndexStatements() const
{
    QStringList statements;
    statements.reserve(markColumns.size());
    for (const QString &column : markColumns) {
        const QString quoted = SqlText::quoteIdentifier(column);
        statements.append(QStringLiteral("CREATE INDEX IF NOT EXISTS ") +
                          SqlText::quoteIdentifier(name + u'_' + column) + QStringLiteral(" ON ") +
                          SqlText::quoteIdentifier(name) + QStringLiteral(" (") + quoted +
                          QStringLiteral(") WHERE ") + quoted + QStringLiteral(" IS NOT NULL"));
    }
    return statements;
}

QString SchemaTable::addColumnStatement(const SchemaColumn &column) const
{
    return QStringLiteral("ALTER TABLE ") + SqlText::quoteIdentifier(name) +
           QStringLiteral(" ADD ") + declaration(column);
}
