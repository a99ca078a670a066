#include "common/core/records/sqlColumnValue.h"

#include "common/core/records/dbImage.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"
#include "common/core/values/VariantKinds.h"

#include <QDebug>

#include <cmath>

namespace {

int digits(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype index = from; index < from + count; ++index) {
        const char16_t c = text[index].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The stored form "yyyy-MM-dd HH:mm:ss" with an optional ".zzz", as this program and SQLite's
// datetime() write it, read without the general lenient reader: nearly every stored date
// takes this path, which keeps loading large tables fast. It gives what checkDate gives for
// these texts (a local date-time); any other text, or a part out of range, is left to it.
std::optional<QDateTime> readStoredForm(QStringView text)
{
    if (text.size() != 19 && text.size() != 23)
        return std::nullopt;
    if (text[4] != u'-' || text[7] != u'-' || (text[10] != u' ' && text[10] != u'T') ||
        text[13] != u':' || text[16] != u':' || (text.size() == 23 && text[19] != u'.'))
        return std::nullopt;
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    const int msec = text.size() == 23 ? digits(text, 20, 3) : 0;
    const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2), msec);
    if (date.year() < 1 || !date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

// An integer of a text column as its digits, leading zeros put back up to the first length of
// `widths` that holds them; none for a value that is no whole number.
std::optional<QString> integerAsDigits(const QVariant &value, const QList<int> &widths)
{
    qint64 number = 0;
    if (VariantKinds::isInteger(value)) {
        number = value.toLongLong();
    } else if (VariantKinds::isReal(value)) {
        const double real = value.toDouble();
        // Exactly a whole number that a 64-bit integer holds.
        if (!(real >= 0 && real < 1e15) || real != std::floor(real))
            return std::nullopt;
        number = static_cast<qint64>(real);
    } else {
        return std::nullopt;
    }
    if (number < 0)
        return std::nullopt;
    const QString written = QString::number(number);
    for (const int width : widths) {
        if (written.size() <= width)
            return written.rightJustified(width, u'0');
    }
    return written;
}

} // namespace

namespace sqlColumnValue {

void read(qint64 &field, const QVariant &value, const sqlColumnOptions &options,
          qint64 modelDefault)
{
    field = DataUtils::checkInt(value,
                                options.readDefault ? qint64(*options.readDefault) : modelDefault);
}

void read(QString &field, const QVariant &value, const sqlColumnOptions &options, const QString &)
{
    if (!options.integerDigits.isEmpty()) {
        if (std::optional<QString> number = integerAsDigits(value, options.integerDigits)) {
            field = std::move(*number);
            return;
        }
    }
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
    if (value.typeId() == QMetaType::QString) {
        if (std::optional<QDateTime> stored = readStoredForm(value.toString())) {
            field = std::move(stored);
            return;
        }
    }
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
