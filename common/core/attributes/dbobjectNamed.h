#pragma once

#include "common/core/attributes/dbobjectFamily.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/records/sqlModelHelper.h"

#include <QString>

// The two families of named store rows, classes (OBJECT_CLASS) and attributes
// (OBJECT_ATTRIBUTE), told once. `Traits` gives the model and the names:
//
//     struct dbobjectclassTraits {
//         using Model = dbobjectclassModel;
//         static constexpr char table[] = "OBJECT_CLASS";        // SQL table
//         static constexpr char dataSetName[] = "object_class";  // data set name
//         static constexpr char jsonName[] = "dbobjectclass";    // JSON array
//     };

// fromMap (lenient readers; unset dates when missing) comes from the model's descriptor table.
// toMap and toJsonString give the JSON form: the columns in order, "Id" only with `addId`,
// integers as decimal text, unset dates as the text "null".
template <class Model> class dbobjectNamedHelper : public sqlModelHelper<Model>
{
public:
    static RowMap toMap(const Model &model, bool addId = false)
    {
        dbobjectJson::Row row;
        for (const sqlColumn<Model> &column : Model::columns()) {
            if (!addId && column.isId())
                continue;
            std::visit([&](auto field) { add(row, column.name, model.*field); }, column.member);
        }
        return row.map();
    }

    // "" for an empty model or when encoding fails.
    static QString toJsonString(const Model &model, bool addId = false)
    {
        if (model.isEmpty())
            return {};
        return sqlColumnValue::jsonText(toMap(model, addId));
    }

private:
    static void add(dbobjectJson::Row &row, const QString &name, qint64 number)
    {
        row.add(name, QString::number(number));
    }
    static void add(dbobjectJson::Row &row, const QString &name,
                    const std::optional<QDateTime> &date)
    {
        row.add(name, dbobjectJson::dateText(date));
    }
    template <class T> static void add(dbobjectJson::Row &row, const QString &name, const T &value)
    {
        row.add(name, QVariant::fromValue(value));
    }
};

template <class Traits> class dbobjectNamedSql
{
public:
    static QString tableName() { return QString::fromLatin1(Traits::table); }
    static QString getSelect()
    {
        return dbobjectSql::select(tableName(), Traits::Model::columns());
    }
    static QString getFrom()
    {
        return QStringLiteral("FROM [") + tableName() + QStringLiteral("] ");
    }
    static QString getOrderby() { return dbobjectSql::orderById(tableName()); }
};

// Rows of the family's table; the default condition keeps the rows not soft-deleted.
template <class Traits> class dbobjectNamedDataSet : public dbobjectDataSet<typename Traits::Model>
{
public:
    using Model = typename Traits::Model;
    using Sql = dbobjectNamedSql<Traits>;

    explicit dbobjectNamedDataSet(std::function<void(int)> onProgress = {})
        : dbobjectDataSet<Model>(QString::fromLatin1(Traits::dataSetName),
                                 QString::fromLatin1(Traits::jsonName), std::move(onProgress))
    {
    }

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override
    {
        const QString table = Sql::tableName();
        return dbobjectSql::command(table, Sql::getSelect(), Sql::getFrom(),
                                    {dbobjectSql::notDeleted(table)}, defaultFilters, filter,
                                    orderBy, tableOnly);
    }

protected:
    QString rowJson(const Model &row) const override
    {
        return dbobjectNamedHelper<Model>::toJsonString(row);
    }
};
