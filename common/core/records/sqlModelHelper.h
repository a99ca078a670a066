#pragma once

#include "common/core/records/sqlColumn.h"
#include "common/core/records/sqlColumnValue.h"
#include "common/core/sql/RowMap.h"

#include <QString>
#include <QStringList>

#include <concepts>

// A model that declares its columns: `static const sqlColumns<Model> &columns();`.
template <class Model>
concept sqlDescribedModel = requires
{
    {
        Model::columns()
        } -> std::same_as<const sqlColumns<Model> &>;
};

// The static conversions of a table family, derived from the model's descriptor table.
// A family's helper is this class, or a class deriving from it that adds `New` and the like:
//
//     using TestItemHelper = sqlModelHelper<TestItemModel>;
template <sqlDescribedModel Model> class sqlModelHelper
{
public:
    // A model from a row map: each column through its lenient reader, so a missing or
    // mistyped value gives the reader's default (Id -1); other keys are ignored; state none.
    static Model fromMap(const RowMap &map)
    {
        static const Model defaults{};
        Model model{};
        for (const sqlColumn<Model> &column : Model::columns()) {
            std::visit(
                [&](auto field) {
                    sqlColumnValue::read(model.*field, map.value(column.name), column.options,
                                         defaults.*field);
                },
                column.member);
        }
        return model;
    }

    // The row map keyed by column names in column order: Id only with `addId`, computed
    // columns only with `calcColumns`; dates in the stored text form (none gives null).
    static RowMap toMap(const Model &model, bool addId = false, bool calcColumns = false)
    {
        const sqlColumns<Model> &columns = Model::columns();
        QVariantList values;
        values.reserve(columns.size());
        for (const sqlColumn<Model> &column : columns) {
            if (!sqlColumns<Model>::written(column, addId, calcColumns))
                continue;
            values.append(std::visit(
                [&](auto field) { return sqlColumnValue::write(model.*field); }, column.member));
        }
        return RowMap(columns.mapNames(addId, calcColumns), std::move(values));
    }

    // The compact JSON text of toMap; "" for a blank model or when encoding fails.
    static QString toJsonString(const Model &model, bool addId = false, bool calcColumns = false)
    {
        if (isBlank(model))
            return {};
        return sqlColumnValue::jsonText(toMap(model, addId, calcColumns));
    }

    // Whether `a` and `b` hold the same value in every column, computed ones included, but
    // those named in `ignored`.
    static bool sameValues(const Model &a, const Model &b, const QStringList &ignored = {})
    {
        for (const sqlColumn<Model> &column : Model::columns()) {
            if (ignored.contains(column.name))
                continue;
            const bool same =
                std::visit([&](auto field) { return a.*field == b.*field; }, column.member);
            if (!same)
                return false;
        }
        return true;
    }

    // The model's own isEmpty() when it has one; otherwise every stored column holds the
    // value of a default-constructed model.
    static bool isBlank(const Model &model)
    {
        if constexpr (requires {
                          {
                              model.isEmpty()
                              } -> std::convertible_to<bool>;
                      }) {
            return model.isEmpty();
        } else {
            static const Model defaults{};
            for (const sqlColumn<Model> &column : Model::columns()) {
                if (column.options.computed)
                    continue;
                const bool same = std::visit(
                    [&](auto field) { return model.*field == defaults.*field; }, column.member);
                if (!same)
                    return false;
            }
            return true;
        }
    }
};
