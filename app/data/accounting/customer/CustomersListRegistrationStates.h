#pragma once

#include <QString>

// The registration filter of the accounting customer list.
enum class CustomersListRegistrationStates {
    all,          // every customer
    registered,   // registered with URSSAF through this application
    noregistered, // not registered
};

// "CustomersListRegistrationStates." followed by the member's name.
QString toString(CustomersListRegistrationStates state);
