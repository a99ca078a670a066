#pragma once

#include "common/core/lists/KeyValueList.h"

// Repeat indexes of street numbers (code "B", label "Bis"), loaded from the packaged asset
// ":/assets/json/address_repeat_index.json".
class AddressRepeatIndex : public KeyValueList
{
public:
    static QString assetPath();

    // Replaces the couples with the empty first couple and those of the asset; see
    // KeyValueAsset::load for the failure result.
    [[nodiscard]] bool load(QString *error = nullptr);
};
