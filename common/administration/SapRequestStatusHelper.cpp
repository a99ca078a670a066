#include "common/administration/SapRequestStatusHelper.h"

#include "common/core/lists/TextFields.h"

namespace {

constexpr TextField<SapRequestStatusModel> statusFields[] = {
    {"code", &SapRequestStatusModel::code},
    {"title", &SapRequestStatusModel::title},
    {"description", &SapRequestStatusModel::description},
};

} // namespace

QString SapRequestStatusModel::toString() const
{
    return SapRequestStatusHelper::toJsonString(*this);
}

SapRequestStatusModel SapRequestStatusHelper::fromMap(const RowMap &map)
{
    return textFields::fromMap<SapRequestStatusModel>(statusFields, map);
}

SapRequestStatusModel SapRequestStatusHelper::fromObject(const JsonObjectView &object)
{
    return textFields::fromObject<SapRequestStatusModel>(statusFields, object);
}

RowMap SapRequestStatusHelper::toMap(const SapRequestStatusModel &model)
{
    return textFields::toMap<SapRequestStatusModel>(statusFields, model);
}

QString SapRequestStatusHelper::toJsonString(const SapRequestStatusModel &model)
{
    return textFields::toJsonString<SapRequestStatusModel>(statusFields, model);
}
