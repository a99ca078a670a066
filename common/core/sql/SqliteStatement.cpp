#include "common/core/sql/SqliteStatement.h"

#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"

#include <QDateTime>
#include <QMetaType>
#include <QStringDecoder>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace {

bool hasFurtherStatement(sqlite3 *db, const char *tail)
{
    // Only blanks, comments and semicolons may follow; preparing them yields no statement.
    if (!tail || *tail == '\0')
        return false;
    sqlite3_stmt *next = nullptr;
    const int result = sqlite3_prepare_v2(db, tail, -1, &next, nullptr);
    sqlite3_finalize(next);
    return result != SQLITE_OK || next != nullptr;
}

// Puts a UTF-8 text into `slot`. A text value that nothing else shares is overwritten in
// place, so stepping through a large result does not allocate again for the texts that the
// reader only looked at (dates it parsed, for instance).
void assignText(QVariant &slot, const char *data, int size)
{
    if (slot.typeId() == QMetaType::QString) {
        auto *text = static_cast<QString *>(slot.data());
        if (text->isDetached() && text->capacity() >= size) {
            text->resize(size);
            QChar *out = text->data();
            const bool ascii =
                std::all_of(data, data + size, [](char byte) { return uchar(byte) < 0x80; });
            if (ascii) {
                std::transform(data, data + size, out,
                               [](char byte) { return QChar(uchar(byte)); });
            } else {
                QStringDecoder decoder(QStringDecoder::Utf8);
                out = decoder.appendToBuffer(out, QByteArrayView(data, size));
                text->resize(out - text->data());
            }
            return;
        }
    }
    slot = QString::fromUtf8(data, size);
}

} // namespace

SqliteStatement::SqliteStatement(SqliteConnection &connection, const QString &sql)
    : _connection(connection)
    , _sql(sql)
{
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    int result = SQLITE_OK;
    {
        const SqliteConnection::Preparing preparing;
        result = sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()) + 1,
                                    &_statement, &tail);
        _deletedTable = preparing.deletedTable();
    }
    if (result != SQLITE_OK)
        fail(result);
    if (hasFurtherStatement(connection.handle(), tail)) {
        sqlite3_finalize(_statement);
        _statement = nullptr;
        throw SqlError(SQLITE_MISUSE, QStringLiteral("more than one statement in one text"), sql);
    }
    if (!_statement)
        return;

    const int count = sqlite3_column_count(_statement);
    _names.reserve(count);
    _targets.reserve(count);
    for (int column = 0; column < count; ++column) {
        const QString name = QString::fromUtf8(sqlite3_column_name(_statement, column));
        const qsizetype existing = _names.indexOf(name);
        if (existing >= 0) {
            _targets.append(int(existing));
        } else {
            _targets.append(int(_names.size()));
            _names.append(name);
        }
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(_statement);
}

void SqliteStatement::fail(int code) const
{
    _connection.throwError(code, _sql);
}

void SqliteStatement::bind(int position, const QVariant &value)
{
    if (!_statement)
        throw SqlError(SQLITE_RANGE, QStringLiteral("no statement to bind to"), _sql);

    int result = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        result = sqlite3_bind_null(_statement, position);
        break;
    case QMetaType::Bool:
        result = sqlite3_bind_int64(_statement, position, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        result = sqlite3_bind_int64(_statement, position, value.toLongLong());
        break;
    case QMetaType::ULongLong: {
        const quint64 number = value.toULongLong();
        result = number <= quint64(std::numeric_limits<qint64>::max())
                     ? sqlite3_bind_int64(_statement, position, qint64(number))
                     : sqlite3_bind_double(_statement, position, double(number));
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        result = sqlite3_bind_double(_statement, position, value.toDouble());
        break;
    case QMetaType::QString: {
        const QByteArray text = value.toString().toUtf8();
        // A null QByteArray still points at a terminator, so this never binds NULL.
        result = sqlite3_bind_text64(_statement, position, text.constData(),
                                     sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        result = bytes.isEmpty()
                     ? sqlite3_bind_zeroblob(_statement, position, 0)
                     : sqlite3_bind_blob64(_statement, position, bytes.constData(),
                                           sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid()) {
            result = sqlite3_bind_null(_statement, position);
            break;
        }
        const QByteArray text = sqlite::dateTimeToSqliteString(date).toUtf8();
        result = sqlite3_bind_text64(_statement, position, text.constData(),
                                     sqlite3_uint64(text.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    default:
        throw SqlError(SQLITE_MISMATCH,
                       QStringLiteral("cannot bind a value of type %1 at position %2")
                           .arg(QString::fromLatin1(value.typeName()))
                           .arg(position),
                       _sql);
    }
    if (result != SQLITE_OK)
        fail(result);
}

void SqliteStatement::bindAll(const QVariantList &values)
{
    const int expected = _statement ? sqlite3_bind_parameter_count(_statement) : 0;
    if (values.size() != expected)
        throw SqlError(
            SQLITE_RANGE,
            QStringLiteral("%1 values given for %2 placeholders").arg(values.size()).arg(expected),
            _sql);
    for (int index = 0; index < values.size(); ++index)
        bind(index + 1, values.at(index));
}

bool SqliteStatement::step()
{
    if (!_statement)
        return false;
    // At the start of a run: a write while the connection's writes are held is refused.
    if (!sqlite3_stmt_busy(_statement))
        _connection.refuseWriteWhileHeld(_statement, _sql);
    int result = SQLITE_OK;
    {
        SqliteConnection::StepRun run(_connection, _deletedTable);
        {
            const SqliteConnection::Work work(_connection, _spent);
            result = sqlite3_step(_statement);
        }
        run.ended(result);
    }
    if (result == SQLITE_ROW)
        return true;
    // The run is over: the next step starts a new one.
    _spent = std::chrono::nanoseconds(0);
    if (result == SQLITE_DONE)
        return false;
    // Reset to carry the precise code and message of the failure (legacy step behaviour).
    const int reset = sqlite3_reset(_statement);
    fail(reset != SQLITE_OK ? reset : result);
}

void SqliteStatement::reset()
{
    _spent = std::chrono::nanoseconds(0);
    if (_statement)
        sqlite3_reset(_statement);
}

int SqliteStatement::columnCount() const
{
    return _statement ? sqlite3_column_count(_statement) : 0;
}

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(_statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(_statement, column);
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(_statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(_statement, column));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(_statement, column));
        return QByteArray(data, sqlite3_column_bytes(_statement, column));
    }
    default:
        return {};
    }
}

void SqliteStatement::readRow(RowMap &row) const
{
    if (row.size() != _names.size() || row.names() != _names) {
        row = this->row();
        return;
    }
    for (int column = 0; column < _targets.size(); ++column) {
        QVariant &slot = row.valueAt(_targets.at(column));
        if (sqlite3_column_type(_statement, column) == SQLITE_TEXT) {
            const auto *text =
                reinterpret_cast<const char *>(sqlite3_column_text(_statement, column));
            assignText(slot, text, sqlite3_column_bytes(_statement, column));
        } else {
            slot = value(column);
        }
    }
}

RowMap SqliteStatement::row() const
{
    QVariantList values(_names.size());
    for (int column = 0; column < _targets.size(); ++column)
        values[_targets.at(column)] = value(column);
    return RowMap(_names, std::move(values));
}
