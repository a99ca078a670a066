#include "common/core/records/sqlColumnValue.h"

#include "common/core/records/dbImage.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"

#include <QDebug>

namespace sqlColumnValue {

void read(qint64 &field, const QVariant &value, const sqlColumnOptions &options,
          qint64 modelDefault)
{
    field = DataUtils::checkInt(value,
                                options.readDefault ? qint64(*options.readDefault) : modelDefault);
}

void read(QString &field, const QVariant &value, const sqlColumnOptions &, const QString &)
{
    field = DataUtils::checkString(value);
}

void read(double &field, const QVariant &value, const sqlColumnOptions &options,
          double modelDefault)
{
    field = DataUtils::checkDouble(value, options.readDefault.value_or(modelDefault));
}

void read(bool &field, const QVariant &value, const sqlColumnOptions &, bool)
{
    field = DataUtils::checkBool(value);
}

void read(std::optional<QDateTime> &field, const QVariant &value, const sqlColumnOptions &options,
          const std::optional<QDateTime> &)
{
    if (!options.noneWhenMissing) {
        field = DataUtils::checkDate(value);
        return;
    }
    // An invalid default marks "nothing readable".
    const QDateTime date = DataUtils::checkDate(value, QDateTime());
    field = date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

void read(QByteArray &field, const QVariant &value, const sqlColumnOptions &, const QByteArray &)
{
    field = dbImage::dataFromString(value);
}

QVariant write(qint64 field)
{
    return field;
}

QVariant write(const QString &field)
{
    return field;
}

QVariant write(double field)
{
    return field;
}

QVariant write(bool field)
{
    return field;
}

QVariant write(const std::optional<QDateTime> &field)
{
    if (!field || !field->isValid())
        return {};
    return sqlite::dateTimeToSqliteString(*field);
}

QVariant write(const QByteArray &field)
{
    return dbImage::dataToString(field);
}

QString jsonText(const RowMap &map)
{
    try {
        return QString::fromStdString(map.toJson().dump());
    } catch (const std::exception &error) {
        qWarning().noquote() << "sqlModelHelper.toJsonString() => ERROR:" << error.what();
        return {};
    }
}

} // namespace sqlColumnValue
