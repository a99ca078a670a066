#pragma once

#include "common/core/lists/KeyValueList.h"

// Street types (code "BD", label "Boulevard"), loaded from the packaged asset
// ":/assets/json/address_type.json".
class AddressType : public KeyValueList
{
public:
    static QString assetPath();

    // Replaces the couples with the empty first couple and those of the asset; see
    // KeyValueAsset::load for the failure result.
    [[nodiscard]] bool load(QString *error = nullptr);
};
