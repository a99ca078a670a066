#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlDataSet.h"
#include "common/core/sql/RowMap.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

// What the attribute-store table families share: the JSON row form of their helpers, the
// pieces of their SELECT and their export.

// Options of a value or generic row's JSON form (named arguments of toMap/toJsonString).
struct dbobjectJsonOptions
{
    bool addId = false;  // write "Id", as decimal text
    QString idFile;      // GUID written in place of IdFile when not empty
    QString idClass;     // GUID written in place of IdClass when not empty
    QString idAttribute; // GUID written in place of IdAttribute when not empty
};

namespace dbobjectJson {

// A row's JSON members in the order they are added.
class Row
{
public:
    void add(const char *name, QVariant value);
    void add(const QString &name, QVariant value);
    RowMap map() const { return RowMap(_names, _values); }

private:
    QStringList _names;
    QVariantList _values;
};

// "Id" (decimal text, only with `addId`) and "IdKey".
void addHead(Row &row, bool addId, qint64 id, const QString &idKey);
// The local date-time as yyyy-MM-dd HH:mm:ss.zzz; the text "null" when unset.
QString dateText(const std::optional<QDateTime> &date);
// "AddDate", "ModDate", "Deleted" and "DeletedDate" of a store row.
template <class Model> void addDates(Row &row, const Model &model)
{
    row.add("AddDate", dateText(model.AddDate));
    row.add("ModDate", dateText(model.ModDate));
    row.add("Deleted", model.Deleted);
    row.add("DeletedDate", dateText(model.DeletedDate));
}
// `guid` when it is not empty, else the id as a number.
QVariant idOrGuid(qint64 id, const QString &guid);

// The JSON value of a value column: numbers, true/false, texts, date texts.
inline QVariant value(qint64 number)
{
    return number;
}
inline QVariant value(double number)
{
    return number;
}
inline QVariant value(bool flag)
{
    return flag;
}
inline QVariant value(const QString &text)
{
    return text;
}
inline QVariant value(const std::optional<QDateTime> &date)
{
    return dateText(date);
}

// The compact JSON text of `row`; "" when it cannot be encoded.
QString text(const Row &row);

} // namespace dbobjectJson

namespace dbobjectSql {

// The SELECT of a family over `table`: `select` and `from` (or the table alone with
// `tableOnly`), the default `conditions`, the filter, ORDER BY the table's Id.
QString command(const QString &table, const QString &select, const QString &from,
                const QStringList &conditions, bool defaultFilters, const QString &filter,
                bool orderBy, bool tableOnly);
// "SELECT DISTINCT [T].[a], [T].[b] " over the columns of `columns`.
template <class Model> QString select(const QString &table, const sqlColumns<Model> &columns)
{
    QStringList names;
    for (const sqlColumn<Model> &column : columns)
        names.append(u'[' + table + QStringLiteral("].[") + column.name + u']');
    return QStringLiteral("SELECT DISTINCT ") + names.join(QStringLiteral(", ")) + u' ';
}
// "ORDER BY [T].[Id] "
QString orderById(const QString &table);
// "[T].[Deleted] = 0"
QString notDeleted(const QString &table);

} // namespace dbobjectSql

// Base of the families' data sets: `onProgress` as the only construction argument, default
// conditions and ORDER BY on, joins on; and the families' own JSON export.
template <class Model> class dbobjectDataSet : public sqlDataSet<Model>
{
public:
    dbobjectDataSet(const QString &name, const QString &jsonName,
                    std::function<void(int)> onProgress)
        : sqlDataSet<Model>(name, {.defaultFilters = true,
                                   .onProgress = std::move(onProgress),
                                   .orderBy = true,
                                   .tableOnly = false})
        , _jsonName(jsonName)
    {
    }

    QString jsonName() const override { return _jsonName; }

    // `"<jsonName>": [row, row]` with each row in the family's JSON form (rowJson, no Id,
    // GUIDs of the known links in place of ids); empty rows are left out; onProgress is told
    // the rows done after each row, left-out ones included. A failure stops the export there
    // and gives what was built, not `complete`. Takes the place of the framework's export,
    // whose row form differs (ids, unset dates).
    sqlJsonExport toJson()
    {
        sqlJsonExport result;
        QStringList texts;
        try {
            int done = 0;
            for (const Model &row : this->rows()) {
                const QString text = rowJson(row);
                if (!text.isEmpty())
                    texts.append(text);
                this->reportProgress(++done);
            }
        } catch (const std::exception &error) {
            this->warn("toJson", error);
            result.complete = false;
        }
        result.text = this->jsonMember(this->jsonName(), texts);
        return result;
    }

protected:
    // The row's JSON text for the export; "" to leave it out.
    virtual QString rowJson(const Model &row) const = 0;

private:
    QString _jsonName;
};
