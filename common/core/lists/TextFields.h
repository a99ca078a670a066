#pragma once

// Descriptor-driven reading and writing of row models whose fields are all texts. A model
// declares its fields once, in file key order:
//
//     constexpr TextField<AddressCityModel> fields[] = {{"title", &AddressCityModel::title}, ...};
//
// Include this header in .cpp files only.

#include "common/core/lists/JsonObjectArray.h"
#include "common/core/sql/RowMap.h"
#include "common/core/values/DataUtils.h"

#include <nlohmann/json.hpp>

#include <span>

template <class Model> struct TextField
{
    const char *key;
    QString Model::*member;
    // Values repeat from row to row: read through the load's JsonTextPool.
    bool repeats = false;
};

namespace textFields {

// Every field read with DataUtils::checkString: empty when missing or not a text.
template <class Model> Model fromMap(std::span<const TextField<Model>> fields, const RowMap &map)
{
    Model model;
    for (const TextField<Model> &field : fields)
        model.*field.member = DataUtils::checkString(map.value(QString::fromLatin1(field.key)));
    return model;
}

// The same reading from an object of a JSON data file; fields that repeat share their texts
// through `pool` when one is given.
template <class Model>
Model fromObject(std::span<const TextField<Model>> fields, const JsonObjectView &object,
                 JsonTextPool *pool = nullptr)
{
    Model model;
    for (const TextField<Model> &field : fields) {
        model.*field.member =
            pool && field.repeats ? pool->text(object, field.key) : object.text(field.key);
    }
    return model;
}

// The fields as texts, in key order.
template <class Model> RowMap toMap(std::span<const TextField<Model>> fields, const Model &model)
{
    RowMap map;
    for (const TextField<Model> &field : fields)
        map.insert(QString::fromLatin1(field.key), model.*field.member);
    return map;
}

// Compact JSON of the fields in key order; the empty text when the model is empty
// (!isNotEmpty()) or cannot be written.
template <class Model>
QString toJsonString(std::span<const TextField<Model>> fields, const Model &model)
{
    if (!model.isNotEmpty())
        return {};
    try {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const TextField<Model> &field : fields)
            object[field.key] = (model.*field.member).toStdString();
        return QString::fromStdString(object.dump());
    } catch (const nlohmann::json::exception &) {
        return {};
    }
}

} // namespace textFields
