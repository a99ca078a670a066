#include "tests/support/accounting/AccountingDbBuilder.h"

#include "tests/support/accounting/AccountingSqlite.h"
#include "tests/support/accounting/AccountingTableWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <sqlite3.h>

#include <map>

struct AccountingDbBuilder::Private
{
    QString path;
    sqlite3 *db = nullptr;
    std::map<QString, std::unique_ptr<AccountingTableWriter>> writers;
    AccountingBookkeeping book;

    sqlite3 *open() const
    {
        if (!db)
            throw AccountingFixtureError("the accounting fixture file is closed");
        return db;
    }
};

namespace {

// Table names are the only text put into statements: check them against the schema.
QString knownTable(const QString &table)
{
    for (const QString &name : AccountingDbBuilder::tableNames()) {
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    }
    throw AccountingFixtureError(
        QStringLiteral("%1 is not an accounting table").arg(table).toStdString());
}

void bindArguments(sqlite3 *db, sqlite3_stmt *statement, const QVariantList &arguments)
{
    for (int i = 0; i < arguments.size(); ++i)
        accountingBind(db, statement, i + 1, AccountingSqlValue::fromVariant(arguments[i]));
}

void createSchema(sqlite3 *db, const AccountingDbBuilder::Options &options)
{
    accountingExec(db, options.durable ? QStringLiteral("PRAGMA synchronous=FULL")
                                       : QStringLiteral("PRAGMA synchronous=OFF"));
    accountingExec(db, AccountingDbBuilder::schemaText());
    for (const QString &omitted : options.omitTables)
        accountingExec(db, QStringLiteral("DROP TABLE [%1]").arg(knownTable(omitted)));
    if (!options.lowerCaseTableNames)
        return;
    // Names compare case-insensitively, so the rename goes through a temporary name.
    for (const QString &table : AccountingDbBuilder::tableNames()) {
        if (options.omitTables.contains(table, Qt::CaseInsensitive))
            continue;
        accountingExec(db, QStringLiteral("ALTER TABLE [%1] RENAME TO [%1_renamed]").arg(table));
        accountingExec(
            db,
            QStringLiteral("ALTER TABLE [%1_renamed] RENAME TO [%2]").arg(table, table.toLower()));
    }
}

} // namespace

AccountingDbBuilder::AccountingDbBuilder(const QString &path)
    : AccountingDbBuilder(path, Options{})
{
}

AccountingDbBuilder::AccountingDbBuilder(const QString &path, const Options &options)
    : d(std::make_unique<Private>())
{
    d->path = path;
    if (QFileInfo::exists(path))
        throw AccountingFixtureError(
            QStringLiteral("%1 exists already: the builder only creates files")
                .arg(path)
                .toStdString());
    const QByteArray name = QFile::encodeName(path);
    if (sqlite3_open_v2(name.constData(), &d->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(d->db));
        sqlite3_close(d->db);
        throw AccountingFixtureError(
            QStringLiteral("create %1: %2").arg(path, message).toStdString());
    }
    try {
        createSchema(d->db, options);
    } catch (...) {
        sqlite3_close(d->db);
        d->db = nullptr;
        QFile::remove(path);
        throw;
    }
    d->book.ensureDefaultUserFile = [this] { return defaultUserFile(); };
}

AccountingDbBuilder::~AccountingDbBuilder()
{
    close();
}

QString AccountingDbBuilder::schemaText()
{
    QFile file(QStringLiteral(":/accounting_fixture/accounting_schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw AccountingFixtureError("the embedded accounting schema is missing");
    return QString::fromUtf8(file.readAll());
}

QStringList AccountingDbBuilder::tableNames()
{
    static const QStringList names = [] {
        QStringList result;
        static const QRegularExpression create(QStringLiteral(R"(CREATE TABLE \[(\w+)\])"));
        for (auto match = create.globalMatch(schemaText()); match.hasNext();)
            result << match.next().captured(1);
        return result;
    }();
    return names;
}

QString AccountingDbBuilder::dateText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString AccountingDbBuilder::dateText(const QDate &value)
{
    return dateText(value.startOfDay());
}

QString AccountingDbBuilder::stamp()
{
    return QStringLiteral("2024-03-01 10:00:00.000");
}

QString AccountingDbBuilder::path() const
{
    return d->path;
}

void AccountingDbBuilder::close()
{
    if (!d || !d->db)
        return;
    d->writers.clear();
    sqlite3_close(d->db);
    d->db = nullptr;
}

UserFileDraft AccountingDbBuilder::addUserFile()
{
    return UserFileDraft(*this);
}

CompanyDraft AccountingDbBuilder::addCompany()
{
    return CompanyDraft(*this);
}

CustomerDraft AccountingDbBuilder::addCustomer()
{
    return CustomerDraft(*this);
}

ItemDraft AccountingDbBuilder::addItem()
{
    return ItemDraft(*this);
}

DocumentDraft AccountingDbBuilder::addInvoice()
{
    return addDocument(AccountingDocumentTypes::invoice);
}

DocumentDraft AccountingDbBuilder::addCreditNote()
{
    return addDocument(AccountingDocumentTypes::creditNote);
}

DocumentDraft AccountingDbBuilder::addDocument(qint64 documentType)
{
    return DocumentDraft(*this, {{QStringLiteral("DocumentType"), documentType}});
}

LineDraft AccountingDbBuilder::addLine(qint64 documentId)
{
    return LineDraft(*this, {{QStringLiteral("Id_BookDocument"), documentId}});
}

JournalDraft AccountingDbBuilder::addJournalEntry(qint64 documentId)
{
    return JournalDraft(*this, {{QStringLiteral("Id_Document"), documentId}});
}

JournalDraft AccountingDbBuilder::addPayment(qint64 documentId, double amount)
{
    return addJournalEntry(documentId).amount(amount);
}

JournalValueDraft AccountingDbBuilder::addJournalValue(qint64 journalId)
{
    return JournalValueDraft(*this, {{QStringLiteral("Id_Journal"), journalId}});
}

qint64 AccountingDbBuilder::defaultUserFile()
{
    if (d->book.defaultUserFile == -1)
        addUserFile().insert();
    return d->book.defaultUserFile;
}

qint64 AccountingDbBuilder::newLifeCycle()
{
    return ++d->book.maxLifeCycle;
}

qint64 AccountingDbBuilder::insert(const QString &table, const AccountingColumns &values)
{
    sqlite3 *db = d->open();
    auto found = d->writers.find(table);
    if (found == d->writers.end()) {
        const QString name = knownTable(table);
        found = d->writers.find(name);
        if (found == d->writers.end())
            found =
                d->writers.emplace(name, std::make_unique<AccountingTableWriter>(db, name)).first;
    }
    return found->second->insert(values, d->book);
}

qint64 accountingDraftInsert(AccountingDbBuilder &db, const QString &table,
                             const AccountingColumns &values)
{
    return db.insert(table, values);
}

void AccountingDbBuilder::execute(const QString &sql, const QVariantList &arguments)
{
    sqlite3 *db = d->open();
    AccountingStatement statement = accountingPrepare(db, sql);
    bindArguments(db, statement.get(), arguments);
    const int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        accountingThrowSqlite(db, QStringLiteral("execute \"%1\"").arg(sql));
}

namespace {

QVariant firstColumn(sqlite3_stmt *statement)
{
    switch (sqlite3_column_type(statement, 0)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(statement, 0)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, 0));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                                   sqlite3_column_bytes(statement, 0)));
    default:
        return {};
    }
}

} // namespace

QVariant AccountingDbBuilder::scalar(const QString &sql, const QVariantList &arguments)
{
    const QVariantList values = column(sql, arguments, 1);
    return values.isEmpty() ? QVariant() : values.first();
}

QVariantList AccountingDbBuilder::column(const QString &sql, const QVariantList &arguments,
                                         qsizetype limit)
{
    sqlite3 *db = d->open();
    AccountingStatement statement = accountingPrepare(db, sql);
    bindArguments(db, statement.get(), arguments);
    QVariantList values;
    while (limit < 0 || values.size() < limit) {
        const int rc = sqlite3_step(statement.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            accountingThrowSqlite(db, QStringLiteral("query \"%1\"").arg(sql));
        values.append(firstColumn(statement.get()));
    }
    return values;
}

QStringList AccountingDbBuilder::rowSnapshot(const QString &table, qint64 id)
{
    sqlite3 *db = d->open();
    AccountingStatement statement = accountingPrepare(
        db, QStringLiteral("SELECT * FROM [%1] WHERE [Id] = ?").arg(knownTable(table)));
    accountingBind(db, statement.get(), 1, AccountingSqlValue::ofInteger(id));
    QStringList result;
    const int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_DONE)
        return result;
    if (rc != SQLITE_ROW)
        accountingThrowSqlite(db, QStringLiteral("read %1 %2").arg(table).arg(id));
    sqlite3_stmt *row = statement.get();
    for (int i = 0; i < sqlite3_column_count(row); ++i) {
        QString value;
        switch (sqlite3_column_type(row, i)) {
        case SQLITE_INTEGER:
            value = QStringLiteral("integer:%1").arg(sqlite3_column_int64(row, i));
            break;
        case SQLITE_FLOAT:
            value =
                QStringLiteral("real:") + QString::number(sqlite3_column_double(row, i), 'g', 17);
            break;
        case SQLITE_TEXT:
            value = QStringLiteral("text:") +
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, i)),
                                      sqlite3_column_bytes(row, i));
            break;
        case SQLITE_BLOB:
            value = QStringLiteral("blob:") +
                    QString::fromLatin1(
                        QByteArray(static_cast<const char *>(sqlite3_column_blob(row, i)),
                                   sqlite3_column_bytes(row, i))
                            .toHex());
            break;
        default:
            value = QStringLiteral("null");
        }
        result << QString::fromUtf8(sqlite3_column_name(row, i)) + QLatin1Char('=') + value;
    }
    return result;
}

AccountingDbBuilder::Transaction::Transaction(AccountingDbBuilder &db)
    : _db(db)
{
    sqlite3 *handle = _db.d->open();
    if (sqlite3_get_autocommit(handle)) {
        accountingExec(handle, QStringLiteral("BEGIN"));
        _owner = true;
    }
}

AccountingDbBuilder::Transaction::~Transaction()
{
    if (_owner && _db.d->db)
        sqlite3_exec(_db.d->db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void AccountingDbBuilder::Transaction::commit()
{
    if (!_owner)
        return;
    accountingExec(_db.d->open(), QStringLiteral("COMMIT"));
    _owner = false;
}
