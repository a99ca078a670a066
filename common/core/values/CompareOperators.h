#pragma once

// Comparison operators of filters and date comparisons.
enum class CompareOperators { equal, different, less, lessorequal, more, moreorequal };
