#include "tests/support/accounting/AccountingTableWriter.h"

#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QUuid>

#include <algorithm>

#include <sqlite3.h>

namespace {

// Values a real row would hold where the declared type's neutral value would be wrong.
struct FixedDefault
{
    const char *table;
    const char *column;
    QVariant value;
};

const QList<FixedDefault> &fixedDefaults()
{
    static const QList<FixedDefault> table{
        {"USERFILE", "Title", QStringLiteral("Mon entreprise")},
        {"COMPANY", "Activity", 1},
        {"COMPANY", "Status", 2},
        {"COMPANY", "FranchiseTVA", 1},
        {"COMPANY", "MicroTaxOption", 1},
        {"COMPANY", "MicroSocialOption", 1},
        {"COMPANY", "MicroPaymentPeriod", 2},
        {"COMPANY", "PrintSign", 1},
        {"COMPANY", "Micro", 1},
        {"COMPANY", "TVANOTVA", 1},
        {"COMPANY", "Country", QStringLiteral("FRANCE")},
        {"ITEM", "SAP", 1},
        {"BOOKDOCUMENT", "DocumentType", AccountingDocumentTypes::invoice},
        {"BOOKDOCUMENT", "ActivityType", 4},
        {"BOOKDOCUMENT", "DocumentDate", QStringLiteral("2024-03-01 00:00:00.000")},
        {"BOOKDOCUMENT", "DeadLineDate", QStringLiteral("2024-03-31 00:00:00.000")},
        {"BOOKDOCUMENTDETAIL", "Quantity", 1.0},
        {"BOOKDOCUMENTDETAIL", "ActivityType", 4},
        {"BOOKDOCUMENTDETAIL", "VatRound", 10000},
        {"JOURNAL", "OperationType", 2},
        {"JOURNAL", "PaymentDate", QStringLiteral("2024-03-15 00:00:00.000")},
        {"JOURNALVALUES", "VatRound", 10000},
    };
    return table;
}

AccountingSqlValue neutralValue(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    if (type == QLatin1String("TEXT"))
        return AccountingSqlValue::ofText(QString());
    if (type == QLatin1String("REAL"))
        return AccountingSqlValue::fromVariant(0.0);
    if (type == QLatin1String("INTEGER") || type == QLatin1String("BOOLEAN"))
        return AccountingSqlValue::ofInteger(0);
    return {};
}

} // namespace

AccountingTableWriter::AccountingTableWriter(sqlite3 *db, const QString &table)
    : _db(db)
    , _table(table.toUpper())
{
    AccountingStatement info =
        accountingPrepare(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"));
    accountingBind(db, info.get(), 1, AccountingSqlValue::ofText(_table));
    int rc;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        if (sqlite3_column_int(info.get(), 2) != 0)
            continue;
        Column column;
        column.name =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 0)));
        const QString type =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info.get(), 1)));
        const QString &name = column.name;
        column.fixed = neutralValue(type);
        if (name == QLatin1String("IdKey"))
            column.kind = Default::NewGuid;
        else if (name == QLatin1String("Add_Date") || name == QLatin1String("Mod_Date") ||
                 name == QLatin1String("AddDate") || name == QLatin1String("ModDate"))
            column.kind = Default::Stamp;
        else if (name == QLatin1String("Id_File"))
            column.kind =
                _table == QLatin1String("BOOKDOCUMENTDETAIL") || _table == QLatin1String("JOURNAL")
                    ? Default::FileOfDocument
                : _table == QLatin1String("JOURNALVALUES") ? Default::FileOfJournal
                                                           : Default::DefaultFile;
        else if (_table == QLatin1String("BOOKDOCUMENT") && name == QLatin1String("Id_LifeCycle"))
            column.kind = Default::NewLifeCycle;
        else if (_table == QLatin1String("BOOKDOCUMENT") && name == QLatin1String("DocumentNo"))
            column.kind = Default::NextDocumentNo;
        else if (_table == QLatin1String("BOOKDOCUMENT") && name == QLatin1String("DocumentRef"))
            column.kind = Default::DocumentRef;
        else if (_table == QLatin1String("BOOKDOCUMENTDETAIL") && name == QLatin1String("Pos"))
            column.kind = Default::NextPosition;
        else if (name.startsWith(QLatin1String("Id_")))
            column.fixed = AccountingSqlValue::ofInteger(-1);
        for (const FixedDefault &fixed : fixedDefaults()) {
            if (_table == QLatin1String(fixed.table) && name == QLatin1String(fixed.column))
                column.fixed = AccountingSqlValue::fromVariant(fixed.value);
        }
        _index.insert(name, int(_columns.size()));
        _index.insert(name.toLower(), int(_columns.size()));
        _columns.push_back(std::move(column));
    }
    if (rc != SQLITE_DONE)
        accountingThrowSqlite(db, QStringLiteral("read the columns of %1").arg(_table));
    if (_columns.empty())
        throw AccountingFixtureError(
            QStringLiteral("table %1 is not in the file").arg(_table).toStdString());

    _links.file = indexOf(QStringLiteral("Id_File"));
    _links.parent =
        indexOf(_table == QLatin1String("JOURNAL")         ? QStringLiteral("Id_Document")
                : _table == QLatin1String("JOURNALVALUES") ? QStringLiteral("Id_Journal")
                                                           : QStringLiteral("Id_BookDocument"));
    if (_table == QLatin1String("BOOKDOCUMENT")) {
        _links.lifeCycle = indexOf(QStringLiteral("Id_LifeCycle"));
        _links.number = indexOf(QStringLiteral("DocumentNo"));
        _links.type = indexOf(QStringLiteral("DocumentType"));
    }
    if (_table == QLatin1String("BOOKDOCUMENTDETAIL"))
        _links.position = indexOf(QStringLiteral("Pos"));
    if (_table == QLatin1String("USERFILE")) {
        _links.deleteFlag = indexOf(QStringLiteral("Delete"));
        _links.deletedFlag = indexOf(QStringLiteral("Deleted"));
    }

    QStringList names;
    QStringList marks;
    for (const Column &column : _columns) {
        names << QLatin1Char('[') + column.name + QLatin1Char(']');
        marks << QStringLiteral("?");
    }
    _insert = accountingPrepare(
        db, QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                .arg(_table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
}

int AccountingTableWriter::indexOf(const QString &name) const
{
    // Names are usually spelt as declared: try that before folding the case.
    const auto exact = _index.constFind(name);
    return exact != _index.cend() ? *exact : _index.value(name.toLower(), -1);
}

namespace {

qint64 integerAt(const std::vector<AccountingSqlValue> &row, int index, qint64 fallback)
{
    if (index < 0 || row[size_t(index)].kind != AccountingSqlValue::Kind::Integer)
        return fallback;
    return row[size_t(index)].integer;
}

} // namespace

AccountingSqlValue
AccountingTableWriter::dependentDefault(const Column &column,
                                        const std::vector<AccountingSqlValue> &row,
                                        AccountingBookkeeping &book) const
{
    const qint64 parent = integerAt(row, _links.parent, -1);
    switch (column.kind) {
    case Default::FileOfDocument:
    case Default::FileOfJournal: {
        const QHash<qint64, qint64> &files =
            column.kind == Default::FileOfDocument ? book.documentFile : book.journalFile;
        const auto found = files.constFind(parent);
        return AccountingSqlValue::ofInteger(found != files.cend() ? *found
                                                                   : book.ensureDefaultUserFile());
    }
    case Default::DocumentRef: {
        const qint64 type = integerAt(row, _links.type, 0);
        const QString prefix = type == AccountingDocumentTypes::invoice ? QStringLiteral("FA")
                               : type == AccountingDocumentTypes::creditNote
                                   ? QStringLiteral("AV")
                                   : QStringLiteral("DOC");
        const qint64 number = integerAt(row, _links.number, 0);
        return AccountingSqlValue::ofText(
            prefix + QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0')));
    }
    case Default::NextPosition:
        return AccountingSqlValue::ofInteger(book.lastPosition.value(parent, 0) + 1);
    default:
        return column.fixed;
    }
}

qint64 AccountingTableWriter::insert(const AccountingColumns &values, AccountingBookkeeping &book)
{
    std::vector<AccountingSqlValue> row(_columns.size());
    std::vector<bool> given(_columns.size(), false);
    for (const auto &[name, value] : values) {
        const int index = indexOf(name);
        if (index < 0)
            throw AccountingFixtureError(
                QStringLiteral("%1 has no column %2").arg(_table, name).toStdString());
        row[size_t(index)] = AccountingSqlValue::fromVariant(value);
        given[size_t(index)] = true;
    }
    // Independent defaults first: the dependent ones read the parent id, type and number.
    for (size_t i = 0; i < _columns.size(); ++i) {
        if (given[i])
            continue;
        const Column &column = _columns[i];
        switch (column.kind) {
        case Default::Fixed:
            row[i] = column.fixed;
            break;
        case Default::NewGuid:
            row[i] = AccountingSqlValue::ofText(QUuid::createUuid().toString(QUuid::WithoutBraces));
            break;
        case Default::Stamp:
            row[i] = AccountingSqlValue::ofText(AccountingDbBuilder::stamp());
            break;
        case Default::DefaultFile:
            row[i] = AccountingSqlValue::ofInteger(book.ensureDefaultUserFile());
            break;
        case Default::NewLifeCycle:
            row[i] = AccountingSqlValue::ofInteger(++book.maxLifeCycle);
            break;
        case Default::NextDocumentNo:
            row[i] = AccountingSqlValue::ofInteger(++book.maxDocumentNo);
            break;
        default:
            break;
        }
    }
    for (size_t i = 0; i < _columns.size(); ++i) {
        if (given[i])
            continue;
        switch (_columns[i].kind) {
        case Default::FileOfDocument:
        case Default::FileOfJournal:
        case Default::DocumentRef:
        case Default::NextPosition:
            row[i] = dependentDefault(_columns[i], row, book);
            break;
        default:
            break;
        }
    }

    sqlite3_stmt *statement = _insert.get();
    for (size_t i = 0; i < row.size(); ++i)
        accountingBind(_db, statement, int(i) + 1, row[i]);
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE)
        accountingThrowSqlite(_db, QStringLiteral("insert into %1").arg(_table));
    const qint64 id = sqlite3_last_insert_rowid(_db);
    remember(id, row, book);
    return id;
}

void AccountingTableWriter::remember(qint64 id, const std::vector<AccountingSqlValue> &row,
                                     AccountingBookkeeping &book) const
{
    if (_links.deleteFlag >= 0) {
        // USERFILE: the first live file becomes the default one.
        const bool live =
            integerAt(row, _links.deleteFlag, 0) == 0 && integerAt(row, _links.deletedFlag, 0) == 0;
        if (live && book.defaultUserFile == -1)
            book.defaultUserFile = id;
    }
    if (_links.lifeCycle >= 0) {
        // BOOKDOCUMENT: lines and journal entries take their document's file by default.
        book.documentFile.insert(id, integerAt(row, _links.file, -1));
        book.maxLifeCycle = std::max(book.maxLifeCycle, integerAt(row, _links.lifeCycle, 0));
        book.maxDocumentNo = std::max(book.maxDocumentNo, integerAt(row, _links.number, 0));
    }
    if (_links.position >= 0) {
        const qint64 document = integerAt(row, _links.parent, -1);
        book.lastPosition.insert(document, std::max(book.lastPosition.value(document, 0),
                                                    integerAt(row, _links.position, 0)));
    }
    if (_table == QLatin1String("JOURNAL"))
        book.journalFile.insert(id, integerAt(row, _links.file, -1));
}
