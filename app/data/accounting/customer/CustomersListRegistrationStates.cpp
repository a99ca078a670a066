#include "app/data/accounting/customer/CustomersListRegistrationStates.h"

#include <array>

QString toString(CustomersListRegistrationStates state)
{
    static constexpr std::array members{"all", "registered", "noregistered"};
    return QStringLiteral("CustomersListRegistrationStates.") +
           QString::fromLatin1(members.at(std::size_t(state)));
}
