#include "common/address/AddressCityHelper.h"

#include "common/core/lists/TextFields.h"

namespace {

constexpr TextField<AddressCityModel> cityFields[] = {
    {"title", &AddressCityModel::title},
    {"code", &AddressCityModel::code},
    {"shortcode", &AddressCityModel::shortcode, true},
    {"postcode", &AddressCityModel::postcode, true},
    {"departmentcode", &AddressCityModel::departmentcode, true},
};

} // namespace

QString AddressCityModel::toString() const
{
    return AddressCityHelper::toJsonString(*this);
}

AddressCityModel AddressCityHelper::fromMap(const RowMap &map)
{
    return textFields::fromMap<AddressCityModel>(cityFields, map);
}

AddressCityModel AddressCityHelper::fromObject(const JsonObjectView &object, JsonTextPool *pool)
{
    return textFields::fromObject<AddressCityModel>(cityFields, object, pool);
}

RowMap AddressCityHelper::toMap(const AddressCityModel &model)
{
    return textFields::toMap<AddressCityModel>(cityFields, model);
}

QString AddressCityHelper::toJsonString(const AddressCityModel &model)
{
    return textFields::toJsonString<AddressCityModel>(cityFields, model);
}
