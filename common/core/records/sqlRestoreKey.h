#pragma once

#include <QString>

#include <nlohmann/json.hpp>

// The identity of a backup element that a restore matches with a stored row.
namespace sqlRestoreKey {

// Why `element` cannot be restored by its IdKey: the key is not a text, is blank or is the
// text "null" (the backup's missing value), so it could match no stored row; "" when it is
// usable. For the data sets' notRestorable.
QString unusable(const nlohmann::ordered_json &element);

} // namespace sqlRestoreKey
