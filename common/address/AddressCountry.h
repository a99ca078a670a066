#pragma once

#include "common/core/lists/KeyValueList.h"

// Countries by INSEE code (key "99100", label "FRANCE"), loaded from the packaged asset
// ":/assets/json/address_country.json".
class AddressCountry : public KeyValueList
{
public:
    static QString assetPath();

    // Replaces the couples with the empty first couple and those of the asset; see
    // KeyValueAsset::load for the failure result.
    [[nodiscard]] bool load(QString *error = nullptr);

    // True when the list gives a non-empty code for the label `value` and it equals `key`.
    bool check(const QString &key, const QString &value) const;
};
