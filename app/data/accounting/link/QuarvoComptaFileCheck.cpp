/*
 * Decides whether an open SQLite database has the shape the accounting data sets rely on, by
 * asking those data sets for their own SQL and column lists. statements() collects the texts,
 * tablesOf() pulls the table names out of them, and check() runs three passes over the connection:
 * kind of each table, stored columns, then a trial preparation of each text. The first pass to
 * find something ends the check, so the coarsest reason is the one reported. No state is kept
 * between calls; the texts can be made on one thread and checked on another, since check() builds
 * no data set.
 */
#include "app/data/accounting/link/QuarvoComptaFileCheck.h"

#include "app/data/accounting/company/QuarvoComptaCompanyDataSet.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/invoiceline/QuarvoComptaAccountingDocumentDetailDataSet.h"
#include "common/core/database/userfileDataSet.h"
#include "common/core/records/linkPrimaryKeyGuid.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteStatement.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace QuarvoComptaFileCheck {

namespace {

// The table of a family and the stored columns of its model (those read through "T.*").
struct TableColumns
{
    QString table;
    QStringList columns;
};

// Computed columns are left out because the table itself does not hold them: looking for one in
// the file would refuse a good file.
template <class Model> TableColumns storedColumnsOf(const QString &table)
{
    TableColumns result{table, {}};
    for (const auto &column : Model::columns()) {
        if (!column.options.computed)
            result.columns.append(column.name);
    }
    return result;
}

// Only the column names of the map go into the text, its values are dropped; the row is picked by
// a placeholder, so the text can be prepared without any real record.
template <class DataSet> QString updateOf(DataSet &set)
{
    const RowMap map = set.toMap({});
    return SqlText::updateStatement(set.tableName(), map.names(), QStringLiteral("Id = ?"));
}

// These lists are needed beside the trial preparation: SQLite expands "T.*" to whatever columns
// exist, so a statement reading a missing column that way still prepares. A family left out here
// would have such a gap go unnoticed.
QList<TableColumns> familyColumns()
{
    return {
        storedColumnsOf<QuarvoComptaCustomerModel>(QStringLiteral("CUSTOMER")),
        storedColumnsOf<QuarvoComptaAccountingDocumentModel>(QStringLiteral("BOOKDOCUMENT")),
        storedColumnsOf<QuarvoComptaAccountingDocumentDetailModel>(
            QStringLiteral("BOOKDOCUMENTDETAIL")),
        storedColumnsOf<QuarvoComptaCompanyModel>(QStringLiteral("COMPANY")),
        storedColumnsOf<userfileModel>(QStringLiteral("USERFILE")),
    };
}

// "table" or "view" or "virtual table" as the schema declares it; "" when there is none.
QString kindOf(SqliteConnection &connection, const QString &table)
{
    const QList<RowMap> rows = connection.query(
        QStringLiteral("SELECT type, sql FROM sqlite_master WHERE type IN ('table', 'view') AND "
                       "name = ? COLLATE NOCASE"),
        {table});
    if (rows.isEmpty())
        return {};
    const QString type = rows.first().value(u"type").toString();
    // SQLite records a virtual table with type "table", so only its CREATE text tells it apart;
    // simplified() evens out the whitespace before the prefix is compared.
    const QString sql = rows.first().value(u"sql").toString().simplified();
    if (type == u"table" && sql.startsWith(QStringLiteral("CREATE VIRTUAL"), Qt::CaseInsensitive))
        return QStringLiteral("virtual table");
    return type;
}

QString missingColumn(SqliteConnection &connection, const TableColumns &wanted)
{
    QStringList present;
    for (const RowMap &row :
         connection.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {wanted.table}))
        present.append(row.valueAt(0).toString());
    for (const QString &column : wanted.columns) {
        if (!present.contains(column, Qt::CaseInsensitive))
            return column;
    }
    return {};
}

// The names of a statement's own common table expressions ("WITH [A] AS MATERIALIZED (",
// ", [B] AS ("), upper-cased.
QStringList commonTablesOf(const QString &text)
{
    // The opening parenthesis required after AS keeps a column alias out: ", Total AS Amount" does
    // not match, while "WITH [a] AS MATERIALIZED (" gives A.
    static const QRegularExpression declared(
        QStringLiteral(R"((?:\bWITH|,)\s*(?:\[([^\]]+)\]|([A-Za-z_]\w*))\s+AS\s+)"
                       R"((?:NOT\s+)?(?:MATERIALIZED\s+)?\()"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QRegularExpressionMatch &match : declared.globalMatch(text))
        names.append((match.hasCaptured(1) ? match.captured(1) : match.captured(2)).toUpper());
    return names;
}

// The tables named after FROM or JOIN in `texts`, upper-cased, each once, in order; a
// statement's own common table expressions are not tables of the file.
QStringList tablesOf(const QStringList &texts)
{
    // A name after FROM or JOIN, bracketed or bare; one followed by "(" is a table-valued
    // function (json_each), a "(" alone a sub-query.
    static const QRegularExpression named(
        QStringLiteral(R"(\b(?:FROM|JOIN)\s+(?:\[([^\]]+)\]|([A-Za-z_]\w*))(\s*\()?)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    for (const QString &text : texts) {
        // Taken per statement, so a common table expression in one text does not hide a real table
        // of the same name in another. For "FROM [BookDocument] D JOIN json_each(?) J JOIN
        // Customer C" the loop gives BOOKDOCUMENT and CUSTOMER.
        const QStringList own = commonTablesOf(text);
        for (const QRegularExpressionMatch &match : named.globalMatch(text)) {
            if (match.hasCaptured(3))
                continue;
            const QString name =
                (match.hasCaptured(1) ? match.captured(1) : match.captured(2)).toUpper();
            if (!own.contains(name) && !names.contains(name))
                names.append(name);
        }
    }
    return names;
}

} // namespace

// The order of the texts matters a little: it sets the order of tablesOf(), and so which missing
// table is reported first.
QStringList statements()
{
    QStringList texts;
    {
        QuarvoComptaCustomerDataSet customers;
        customers.showAll = false;
        texts.append(customers.getCommand(true, QString(), true, false));
        texts.append(customers.figuresCommand());
        texts.append(customers.getCommand(false, QString(), false, true));
        texts.append(updateOf(customers));
    }
    {
        QuarvoComptaAccountingDocumentDataSet invoices;
        // With an exclusion and a customer, so that every condition is prepared.
        invoices.excludeInvoiceIdList = {0};
        invoices.idCustomer = 0;
        texts.append(invoices.getCommand(true, QString(), true, false));
        texts.append(invoices.figuresCommand());
        texts.append(invoices.orderCommand());
        // Each form can produce a different text, so both are added besides the one made with the
        // data set's initial form.
        for (const QuarvoComptaInvoiceForm form :
             {QuarvoComptaInvoiceForm::levels, QuarvoComptaInvoiceForm::single}) {
            invoices.form = form;
            texts.append(invoices.getCommand(true, QString(), true, false));
        }
        // A fresh data set, so that the exclusion and the customer set above do not carry over
        // into the whole-table read.
        QuarvoComptaAccountingDocumentDataSet whole;
        texts.append(whole.getCommand(false, QString(), false, true));
        texts.append(updateOf(whole));
    }
    {
        // The 0 stands in for an invoice id: the text is only prepared, so no such invoice has to
        // exist.
        QuarvoComptaAccountingDocumentDetailDataSet lines(0);
        texts.append(lines.getCommand(true, QString(), true, false));
        texts.append(lines.getCommand(false, QString(), false, true));
    }
    {
        QuarvoComptaCompanyDataSet companies;
        texts.append(companies.getCommand(true, QString(), true, false));
        texts.append(companies.getCommand(false, QString(), false, true));
    }
    {
        userfileDataSet userFiles;
        texts.append(userFiles.getCommand(true, QString(), true, false));
        texts.append(userFiles.getCommand(false, QString(), true, false));
    }
    for (const char *table : {"USERFILE", "CUSTOMER", "BOOKDOCUMENT", "BOOKDOCUMENTDETAIL"})
        texts.append(linkPrimaryKeyGuidList::loadStatement(QString::fromLatin1(table)));
    return texts;
}

QStringList tables()
{
    return tablesOf(statements());
}

QString problem(SqliteConnection &connection)
{
    return check(connection, statements()).diagnostic;
}

QString problem(SqliteConnection &connection, const QStringList &texts)
{
    return check(connection, texts).diagnostic;
}

// With empty `texts` the table and statement passes have nothing to do, but the families' columns
// are still checked. An SqlError from the first two passes is not caught here and reaches the
// caller.
Problem check(SqliteConnection &connection, const QStringList &texts)
{
    for (const QString &table : tablesOf(texts)) {
        const QString kind = kindOf(connection, table);
        if (kind.isEmpty())
            return {QStringLiteral("no table %1").arg(table),
                    QStringLiteral("la table %1 n'y est pas").arg(table)};
        // A view has to be refused explicitly, since a SELECT on it would prepare like one on a
        // table. A view named CUSTOMER gives "CUSTOMER is a view, not a table".
        if (kind != u"table")
            return {QStringLiteral("%1 is a %2, not a table").arg(table, kind),
                    QStringLiteral("%1 y est %2, pas une table")
                        .arg(table, kind == u"view" ? QStringLiteral("une vue")
                                                    : QStringLiteral("une table virtuelle"))};
    }
    for (const TableColumns &family : familyColumns()) {
        const QString column = missingColumn(connection, family);
        if (!column.isEmpty())
            return {QStringLiteral("no column %1 in %2").arg(column, family.table),
                    QStringLiteral("la colonne %1 de la table %2 n'y est pas")
                        .arg(column, family.table)};
    }
    for (const QString &text : texts) {
        try {
            // Constructed only to make SQLite resolve every name in the text, then destroyed; even
            // the UPDATE texts change nothing, as they are never stepped. This finds columns used
            // in conditions, joins and sorts that the column lists do not cover.
            const SqliteStatement prepared(connection, text);
        } catch (const SqlError &error) {
            // A file that cannot be read at all is not "another file": its error goes on.
            if (error.primaryCode() != SQLITE_ERROR)
                throw;
            return {error.message(), QStringLiteral("ses tables n'ont pas la forme attendue")};
        }
    }
    return {};
}

} // namespace QuarvoComptaFileCheck
