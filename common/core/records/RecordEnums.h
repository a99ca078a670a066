#pragma once

#include "common/core/values/CompareOperators.h"

#include <QString>

// Sort direction of a list column.
enum class OrderDirections { asc, desc };

// Sort state of a list column.
enum class orderStates { none, asc, desc };

// The enumeration's name, "." and the member's name ("CompareOperators.lessorequal").
QString toString(CompareOperators value);
QString toString(OrderDirections value);
QString toString(orderStates value);
