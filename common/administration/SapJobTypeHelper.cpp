#include "common/administration/SapJobTypeHelper.h"

#include "common/core/lists/TextFields.h"

namespace {

constexpr TextField<SapJobTypeModel> jobTypeFields[] = {
    {"category", &SapJobTypeModel::category},
    {"code", &SapJobTypeModel::code},
    {"title", &SapJobTypeModel::title},
    {"shorttitle", &SapJobTypeModel::shorttitle},
};

} // namespace

QString SapJobTypeModel::toString() const
{
    return SapJobTypeHelper::toJsonString(*this);
}

SapJobTypeModel SapJobTypeHelper::fromMap(const RowMap &map)
{
    return textFields::fromMap<SapJobTypeModel>(jobTypeFields, map);
}

SapJobTypeModel SapJobTypeHelper::fromObject(const JsonObjectView &object)
{
    return textFields::fromObject<SapJobTypeModel>(jobTypeFields, object);
}

RowMap SapJobTypeHelper::toMap(const SapJobTypeModel &model)
{
    return textFields::toMap<SapJobTypeModel>(jobTypeFields, model);
}

QString SapJobTypeHelper::toJsonString(const SapJobTypeModel &model)
{
    return textFields::toJsonString<SapJobTypeModel>(jobTypeFields, model);
}
