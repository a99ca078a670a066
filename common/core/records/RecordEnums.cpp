#include "common/core/records/RecordEnums.h"

#include "common/core/records/sqlDataSetModel.h"

#include <array>

namespace {

template <std::size_t N>
QString textForm(const char *enumeration, const std::array<const char *, N> &members, int value)
{
    return QString::fromLatin1(enumeration) + u'.' + QString::fromLatin1(members.at(value));
}

} // namespace

QString toString(sqlDataSetStates state)
{
    static constexpr std::array members{"none", "insert", "update"};
    return textForm("sqlDataSetStates", members, int(state));
}

QString toString(CompareOperators value)
{
    static constexpr std::array members{"equal",       "different", "less",
                                        "lessorequal", "more",      "moreorequal"};
    return textForm("CompareOperators", members, int(value));
}

QString toString(OrderDirections value)
{
    static constexpr std::array members{"asc", "desc"};
    return textForm("OrderDirections", members, int(value));
}

QString toString(orderStates value)
{
    static constexpr std::array members{"none", "asc", "desc"};
    return textForm("orderStates", members, int(value));
}
