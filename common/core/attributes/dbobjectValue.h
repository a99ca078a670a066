#pragma once

#include "common/core/attributes/dbobjectFamily.h"
#include "common/core/database/StoreTables.h"
#include "common/core/globals/globalVar.h"
#include "common/core/records/linkPrimaryKeyGuid.h"
#include "common/core/records/sqlDataSetModel.h"
#include "common/core/records/sqlModelHelper.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The value families of the attribute store, told once: one row of a value table
// (OBJECT_VAL_INTEGER, ...) whose `Value` has the kind's type. `Kind` gives the type and the
// names:
//
//     struct dbobjectintKind {
//         using Type = qint64;                                       // Value (default Type{})
//         static constexpr const char *table = "OBJECT_VAL_INTEGER"; // SQL table
//         static constexpr char dataSetName[] = "object_val_integer";
//         static constexpr char jsonName[] = "dbobjectint";          // JSON array
//     };

template <class Kind> struct dbobjectValueModel : sqlDataSetModel
{
    qint64 Id = -1;
    QString IdKey;
    qint64 IdFile = -1;      // user file of the value (-1: shared by all files)
    qint64 IdRef = -1;       // reference to an owning row; not used by the store
    qint64 IdClass = -1;     // Id of the OBJECT_CLASS row
    qint64 IdAttribute = -1; // Id of the OBJECT_ATTRIBUTE row
    std::optional<QDateTime> AddDate;
    std::optional<QDateTime> ModDate;
    bool Deleted = false;
    std::optional<QDateTime> DeletedDate;
    typename Kind::Type Value{};

    static const sqlColumns<dbobjectValueModel> &columns()
    {
        using M = dbobjectValueModel;
        static const sqlColumns<M> table{
            {"Id", &M::Id},
            {"IdKey", &M::IdKey},
            {"IdFile", &M::IdFile},
            {"IdRef", &M::IdRef},
            {"IdClass", &M::IdClass},
            {"IdAttribute", &M::IdAttribute},
            {"AddDate", &M::AddDate, {.noneWhenMissing = true}},
            {"ModDate", &M::ModDate, {.noneWhenMissing = true}},
            {"Deleted", &M::Deleted},
            {"DeletedDate", &M::DeletedDate, {.noneWhenMissing = true}},
            // A date-time value that cannot be read gives the current time.
            {"Value", &M::Value},
        };
        return table;
    }

    // Id -1, IdKey empty and both dates unset.
    bool isEmpty() const { return Id == -1 && IdKey.isEmpty() && !AddDate && !ModDate; }
    // The JSON text with "Id".
    QString toString() const;
};

// fromMap (lenient readers; ids -1 and unset dates when missing) comes from the descriptor
// table. toMap and toJsonString give the JSON form, keys in order: "Id" (with addId, as
// decimal text), "IdKey", "IdFile", "IdRef", "IdClass", "IdAttribute" (the GUID given in
// the options in place of IdFile, IdClass and IdAttribute, else the number; IdRef always the
// number), "AddDate", "ModDate", "Deleted", "DeletedDate" (unset dates as the text "null"),
// "Value" (number, true/false, text or date text).
template <class Kind> class dbobjectValueHelper : public sqlModelHelper<dbobjectValueModel<Kind>>
{
public:
    using Model = dbobjectValueModel<Kind>;

    static RowMap toMap(const Model &model, const dbobjectJsonOptions &options = {})
    {
        return row(model, options).map();
    }

    // "" for an empty model or when encoding fails.
    static QString toJsonString(const Model &model, const dbobjectJsonOptions &options = {})
    {
        if (model.isEmpty())
            return {};
        return dbobjectJson::text(row(model, options));
    }

private:
    static dbobjectJson::Row row(const Model &model, const dbobjectJsonOptions &options)
    {
        dbobjectJson::Row row;
        dbobjectJson::addHead(row, options.addId, model.Id, model.IdKey);
        row.add("IdFile", dbobjectJson::idOrGuid(model.IdFile, options.idFile));
        row.add("IdRef", model.IdRef);
        row.add("IdClass", dbobjectJson::idOrGuid(model.IdClass, options.idClass));
        row.add("IdAttribute", dbobjectJson::idOrGuid(model.IdAttribute, options.idAttribute));
        dbobjectJson::addDates(row, model);
        row.add("Value", dbobjectJson::value(model.Value));
        return row;
    }
};

template <class Kind> QString dbobjectValueModel<Kind>::toString() const
{
    return dbobjectValueHelper<Kind>::toJsonString(*this, {.addId = true});
}

// SELECT pieces: the value table's columns, LEFT JOINs of OBJECT_CLASS and OBJECT_ATTRIBUTE
// (for filters on their columns; none of theirs is selected), ORDER BY the Id.
template <class Kind> class dbobjectValueSql
{
public:
    static QString tableName() { return QString::fromLatin1(Kind::table); }
    static QString getSelect()
    {
        return dbobjectSql::select(tableName(), dbobjectValueModel<Kind>::columns());
    }
    static QString getFrom()
    {
        const QString table = u'[' + tableName() + u']';
        return QStringLiteral("FROM ") + table + QStringLiteral(" LEFT JOIN [OBJECT_CLASS] ON ") +
               table +
               QStringLiteral(".[IdClass] = [OBJECT_CLASS].[Id] LEFT JOIN "
                              "[OBJECT_ATTRIBUTE] ON ") +
               table + QStringLiteral(".[IdAttribute] = [OBJECT_ATTRIBUTE].[Id] ");
    }
    static QString getOrderby() { return dbobjectSql::orderById(tableName()); }
};

// Rows of a value table. Default conditions: not soft-deleted and of the current user file
// (globalVar::userfileId; the rows shared by all files, -1, are then not loaded). The export
// writes IdFile, IdClass and IdAttribute as the GUIDs found in the three lists, which the
// backup loads (empty at construction; an id without a GUID keeps its number).
template <class Kind> class dbobjectValueDataSet : public dbobjectDataSet<dbobjectValueModel<Kind>>
{
public:
    using Model = dbobjectValueModel<Kind>;
    using Sql = dbobjectValueSql<Kind>;

    explicit dbobjectValueDataSet(std::function<void(int)> onProgress = {})
        : dbobjectDataSet<Model>(QString::fromLatin1(Kind::dataSetName),
                                 QString::fromLatin1(Kind::jsonName), std::move(onProgress))
    {
    }

    linkPrimaryKeyGuidList idFileList;
    linkPrimaryKeyGuidList idClassList;
    linkPrimaryKeyGuidList idAttributeList;

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override
    {
        const QString table = Sql::tableName();
        return dbobjectSql::command(
            table, Sql::getSelect(), Sql::getFrom(),
            {dbobjectSql::notDeleted(table), u'[' + table + QStringLiteral("].[IdFile] = ") +
                                                 QString::number(globalVar::userfileId)},
            defaultFilters, filter, orderBy, tableOnly);
    }

    std::vector<sqlJsonLink> jsonLinks() const override
    {
        return {{QStringLiteral("IdFile"), &idFileList},
                {QStringLiteral("IdClass"), &idClassList},
                {QStringLiteral("IdAttribute"), &idAttributeList}};
    }

protected:
    QString rowJson(const Model &row) const override
    {
        return dbobjectValueHelper<Kind>::toJsonString(
            row, {.idFile = idFileList.getGuidFromId(row.IdFile),
                  .idClass = idClassList.getGuidFromId(row.IdClass),
                  .idAttribute = idAttributeList.getGuidFromId(row.IdAttribute)});
    }
};
