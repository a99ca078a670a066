#include "tests/support/accounting/AccountingSqlite.h"

#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

AccountingSqlValue AccountingSqlValue::fromVariant(const QVariant &value)
{
    AccountingSqlValue result;
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr)
        return result;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return ofInteger(value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return ofInteger(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        result.kind = Kind::Real;
        result.real = value.toDouble();
        return result;
    case QMetaType::QByteArray:
        result.kind = Kind::Blob;
        result.bytes = value.toByteArray();
        return result;
    case QMetaType::QDate:
        return ofText(AccountingDbBuilder::dateText(value.toDate()));
    case QMetaType::QDateTime:
        return ofText(AccountingDbBuilder::dateText(value.toDateTime()));
    default:
        return ofText(value.toString());
    }
}

AccountingSqlValue AccountingSqlValue::ofInteger(qint64 value)
{
    AccountingSqlValue result;
    result.kind = Kind::Integer;
    result.integer = value;
    return result;
}

AccountingSqlValue AccountingSqlValue::ofText(const QString &value)
{
    AccountingSqlValue result;
    result.kind = Kind::Text;
    result.bytes = value.toUtf8();
    return result;
}

QVariant AccountingSqlValue::toVariant() const
{
    switch (kind) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QVariant(integer);
    case Kind::Real:
        return QVariant(real);
    case Kind::Text:
        return QVariant(QString::fromUtf8(bytes));
    case Kind::Blob:
        return QVariant(bytes);
    }
    return {};
}

void AccountingStatementDeleter::operator()(sqlite3_stmt *statement) const
{
    sqlite3_finalize(statement);
}

void accountingThrowSqlite(sqlite3 *db, const QString &operation)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("no file");
    throw AccountingFixtureError(QStringLiteral("%1: %2").arg(operation, message).toStdString());
}

AccountingStatement accountingPrepare(sqlite3 *db, const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, &tail) != SQLITE_OK)
        accountingThrowSqlite(db, QStringLiteral("prepare \"%1\"").arg(sql));
    AccountingStatement statement(raw);
    if (!raw || !QByteArray(tail).trimmed().isEmpty())
        throw AccountingFixtureError(
            QStringLiteral("prepare \"%1\": exactly one statement expected")
                .arg(sql)
                .toStdString());
    return statement;
}

void accountingBind(sqlite3 *db, sqlite3_stmt *statement, int index,
                    const AccountingSqlValue &value)
{
    int rc = SQLITE_OK;
    switch (value.kind) {
    case AccountingSqlValue::Kind::Null:
        rc = sqlite3_bind_null(statement, index);
        break;
    case AccountingSqlValue::Kind::Integer:
        rc = sqlite3_bind_int64(statement, index, value.integer);
        break;
    case AccountingSqlValue::Kind::Real:
        rc = sqlite3_bind_double(statement, index, value.real);
        break;
    case AccountingSqlValue::Kind::Text:
        rc = sqlite3_bind_text64(statement, index, value.bytes.constData(),
                                 sqlite3_uint64(value.bytes.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    case AccountingSqlValue::Kind::Blob:
        rc = sqlite3_bind_blob64(statement, index, value.bytes.constData(),
                                 sqlite3_uint64(value.bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    if (rc != SQLITE_OK)
        accountingThrowSqlite(db, QStringLiteral("bind parameter %1").arg(index));
}

void accountingExec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        throw AccountingFixtureError(
            QStringLiteral("execute \"%1\": %2").arg(sql.left(80), message).toStdString());
    }
}
