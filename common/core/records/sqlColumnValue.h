#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/sql/RowMap.h"

#include <QVariant>

// Reading and writing one field of each column kind; the generic model helper dispatches
// here, so the per-kind rules live in one place.
namespace sqlColumnValue {

// Set `field` from a row map value through the lenient readers; `modelDefault` is the
// field's value in a default-constructed model.
void read(qint64 &field, const QVariant &value, const sqlColumnOptions &options,
          qint64 modelDefault);
void read(QString &field, const QVariant &value, const sqlColumnOptions &options,
          const QString &modelDefault);
void read(double &field, const QVariant &value, const sqlColumnOptions &options,
          double modelDefault);
void read(bool &field, const QVariant &value, const sqlColumnOptions &options, bool modelDefault);
void read(std::optional<QDateTime> &field, const QVariant &value, const sqlColumnOptions &options,
          const std::optional<QDateTime> &modelDefault);
void read(QByteArray &field, const QVariant &value, const sqlColumnOptions &options,
          const QByteArray &modelDefault);

// The row map value of a field.
QVariant write(qint64 field);
QVariant write(const QString &field);
QVariant write(double field);
QVariant write(bool field);
QVariant write(const std::optional<QDateTime> &field);
QVariant write(const QByteArray &field);

// The compact JSON text of a row map; "" when it cannot be encoded.
QString jsonText(const RowMap &map);

} // namespace sqlColumnValue
