#include "common/core/attributes/dbObject.h"

#include "common/core/attributes/dbObjectStatements.h"
#include "common/core/database/OwnDatabaseDamage.h"
#include "common/core/database/StoreTables.h"
#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteSavepoint.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"
#include "common/core/values/Guid.h"
#include "common/core/values/Validator.h"

#include <QDateTime>
#include <QDebug>

#include <optional>

namespace {

// Statement slots: class and attribute first, then three per value table.
enum Slot { classLookup, classInsert, attributeLookup, attributeInsert, firstValueSlot };
enum ValueSlot { valueLookup, valueInsert, valueUpdate, valueSlotCount };

// The value tables the store reads and writes, with their statement texts.
struct ValueTable
{
    dbValueTypes kind;
    int firstSlot;
    QString lookup;
    QString insert;
    QString update;
};

ValueTable valueTable(dbValueTypes kind, const char *name, int index)
{
    const QString table = u'[' + QString::fromLatin1(name) + u']';
    return {kind, firstValueSlot + index * valueSlotCount,
            // "+" keeps SQLite off the IdClass and IdFile indexes, which match many rows:
            // the attribute's index leads to the few values of one name and kind.
            QStringLiteral("SELECT [Id], [Value] FROM ") + table +
                QStringLiteral(" WHERE +[IdClass] = ? AND [IdAttribute] = ? AND +[IdFile] = ?"),
            QStringLiteral("INSERT INTO ") + table +
                QStringLiteral(" ([IdKey], [AddDate], [ModDate], [Deleted], [IdFile], [IdClass], "
                               "[IdAttribute], [Value]) VALUES(?, datetime('now','localtime'), "
                               "datetime('now','localtime'), 0, ?, ?, ?, ?)"),
            QStringLiteral("UPDATE ") + table +
                QStringLiteral(" SET [ModDate] = ?, [Value] = ? WHERE [Id] = ?")};
}

const ValueTable &tableOf(dbValueTypes kind)
{
    static const ValueTable tables[] = {
        valueTable(dbValueTypes::boolean, StoreTables::valBoolean, 0),
        valueTable(dbValueTypes::integer, StoreTables::valInteger, 1),
        valueTable(dbValueTypes::string, StoreTables::valString, 2),
    };
    static_assert(firstValueSlot + 3 * valueSlotCount <= dbObjectStatements::slotCount);
    for (const ValueTable &table : tables) {
        if (table.kind == kind)
            return table;
    }
    Q_UNREACHABLE();
}

// The id of the first row `lookup` finds (1 or more), else the id of the row that `insert`
// creates with `values()`; -1 when the insert gave no usable id.
template <class Values>
qint64 findOrCreate(dbObjectStatements &statements, int lookupSlot, const QString &lookup,
                    const QVariantList &keys, int insertSlot, const QString &insert, Values values)
{
    {
        dbObjectRun run(statements.statement(lookupSlot, lookup), keys);
        if (run.step()) {
            const qint64 id = DataUtils::checkInt(run.value(0), -1);
            if (id >= 1)
                return id;
        }
    }
    // A damaged file is no longer written, nor one whose writes a restore holds: what it lacks
    // is not made (its values read as their defaults).
    if (OwnDatabaseDamage::found() || statements.connection().writesHeldHere())
        return -1;
    {
        dbObjectRun run(statements.statement(insertSlot, insert), values());
        run.step();
    }
    const qint64 id = statements.connection().lastInsertRowId();
    return id < 1 ? -1 : id;
}

qint64 classId(dbObjectStatements &statements, const QString &className)
{
    static const QString lookup =
        QStringLiteral("SELECT [Id] FROM [OBJECT_CLASS] WHERE [Name] = ?");
    static const QString insert = QStringLiteral(
        "INSERT INTO [OBJECT_CLASS] ([IdKey], [AddDate], [ModDate], [Deleted], [Name]) "
        "VALUES(?, datetime('now','localtime'), datetime('now','localtime'), 0, ?)");
    return findOrCreate(statements, classLookup, lookup, {className}, classInsert, insert, [&] {
        return QVariantList{Guid::get(), className};
    });
}

qint64 attributeId(dbObjectStatements &statements, const QString &attributeName, dbValueTypes kind)
{
    // By the Name index: the TypeOfValue index matches every attribute of a kind.
    static const QString lookup = QStringLiteral(
        "SELECT [Id] FROM [OBJECT_ATTRIBUTE] WHERE [Name] = ? AND +[TypeOfValue] = ?");
    static const QString insert = QStringLiteral(
        "INSERT INTO [OBJECT_ATTRIBUTE] ([IdKey], [AddDate], [ModDate], [Deleted], [Name], "
        "[TypeOfValue]) VALUES(?, datetime('now','localtime'), datetime('now','localtime'), 0, "
        "?, ?)");
    const int typeOfValue = ordinal(kind);
    return findOrCreate(statements, attributeLookup, lookup, {attributeName, typeOfValue},
                        attributeInsert, insert, [&] {
                            return QVariantList{Guid::get(), attributeName, typeOfValue};
                        });
}

// One value of the store: its table, its keys and, once looked up, its row.
class ValueRow
{
public:
    ValueRow(const QString &className, const QString &attributeName, dbValueTypes kind, int idFile)
        : _statements(dbObjectStatements::current())
        , _table(tableOf(kind))
        , _idClass(classId(_statements, className))
        , _idAttribute(attributeId(_statements, attributeName, kind))
        , _idFile(idFile)
    {
        dbObjectRun run(statement(valueLookup, _table.lookup), {_idClass, _idAttribute, _idFile});
        if (run.step()) {
            _id = DataUtils::checkInt(run.value(0), -1);
            const QVariant value = run.value(1);
            // A missing value reads as the empty text.
            _text = value.isNull() ? QString() : SqlText::valueText(value);
        }
    }

    bool exists() const { return _id != -1; }
    const QString &text() const { return _text; }

    // Creates the row holding `value`, in one statement.
    void insert(const QVariant &value)
    {
        dbObjectRun run(statement(valueInsert, _table.insert),
                        {Guid::get(), _idFile, _idClass, _idAttribute, value});
        run.step();
    }

    void update(const QVariant &value)
    {
        dbObjectRun run(statement(valueUpdate, _table.update),
                        {sqlite::dateTimeToSqliteString(QDateTime::currentDateTime()), value, _id});
        run.step();
    }

private:
    SqliteStatement &statement(int offset, const QString &sql)
    {
        return _statements.statement(_table.firstSlot + offset, sql);
    }

    dbObjectStatements &_statements;
    const ValueTable &_table;
    qint64 _idClass;
    qint64 _idAttribute;
    int _idFile;
    qint64 _id = -1;
    QString _text;
};

// Each operation runs as one unit: its statements share one lock of the file instead of
// taking it one by one, the rows it creates are committed together, and a failure undoes them.
const QString unitName = QStringLiteral("dbobject");

// The stored text, or nullopt when the value was not stored yet: it is now, as `stored`.
std::optional<QString> readValue(const QString &className, const QString &attributeName,
                                 dbValueTypes kind, int idFile, const QVariant &stored)
{
    SqliteSavepoint unit(dbObjectStatements::current().connection(), unitName);
    ValueRow row(className, attributeName, kind, idFile);
    std::optional<QString> text;
    if (row.exists())
        text = row.text();
    else if (!OwnDatabaseDamage::found() &&
             !dbObjectStatements::current().connection().writesHeldHere())
        row.insert(stored);
    unit.release();
    return text;
}

bool writeValue(const char *operation, const QString &className, const QString &attributeName,
                dbValueTypes kind, int idFile, const QVariant &stored)
{
    try {
        SqliteSavepoint unit(dbObjectStatements::current().connection(), unitName);
        ValueRow row(className, attributeName, kind, idFile);
        if (row.exists())
            row.update(stored);
        else
            row.insert(stored);
        unit.release();
        return true;
    } catch (const std::exception &error) {
        qWarning().noquote()
            << QStringLiteral("dbObject.%1() => ERROR:").arg(QString::fromLatin1(operation))
            << error.what();
        return false;
    }
}

} // namespace

qint64 dbObject::getClassIdAsync(const QString &className)
{
    return classId(dbObjectStatements::current(), className);
}

qint64 dbObject::GetAttributeIdAsync(const QString &attributeName, dbValueTypes kind)
{
    return attributeId(dbObjectStatements::current(), attributeName, kind);
}

bool dbObject::getBoolValue(const QString &className, const QString &attributeName,
                            bool defaultValue, int idFile)
{
    const std::optional<QString> text =
        readValue(className, attributeName, dbValueTypes::boolean, idFile, defaultValue ? 1 : 0);
    return text ? Validator::boolFromString(*text) : defaultValue;
}

bool dbObject::setBoolValue(const QString &className, const QString &attributeName, bool value,
                            int idFile)
{
    return writeValue("setBoolValue", className, attributeName, dbValueTypes::boolean, idFile,
                      value ? 1 : 0);
}

qint64 dbObject::getIntValue(const QString &className, const QString &attributeName,
                             qint64 defaultValue, int idFile)
{
    const std::optional<QString> text =
        readValue(className, attributeName, dbValueTypes::integer, idFile, defaultValue);
    return text ? Validator::intFromString(*text) : defaultValue;
}

bool dbObject::setIntValue(const QString &className, const QString &attributeName, qint64 value,
                           int idFile)
{
    return writeValue("setIntValue", className, attributeName, dbValueTypes::integer, idFile,
                      value);
}

QString dbObject::getStringValue(const QString &className, const QString &attributeName, int idFile)
{
    return readValue(className, attributeName, dbValueTypes::string, idFile, QString())
        .value_or(QString());
}

bool dbObject::setStringValue(const QString &className, const QString &attributeName,
                              const QString &value, int idFile)
{
    return writeValue("setStringValue", className, attributeName, dbValueTypes::string, idFile,
                      value);
}

void dbObject::releaseStatements()
{
    dbObjectStatements::release();
}
