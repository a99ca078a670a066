#pragma once

#include "common/address/AddressCityList.h"

// The French communes with their postcodes, loaded from the packaged asset
// ":/assets/json/address_city.json".
class AddressCity : public AddressCityList
{
public:
    static QString assetPath();

    // Replaces the rows with those of the asset, in file order. Answers false when the asset
    // is missing or unreadable or is not a JSON array of objects; the reason goes in `error`
    // when given, and the rows read before the failure are kept.
    [[nodiscard]] bool load(QString *error = nullptr);

    // The rows, in file order, whose postcode starts with `text` or whose title starts with
    // `text` ignoring case; an empty list when `text` or the list is empty. No limit.
    QList<AddressCityModel> find(const QString &text) const;

    // True when `postcode`, `city` and `code` are all non-empty and `postcode` is exactly one
    // of the postcodes of the rows titled `city` (a part of a postcode is not accepted). The
    // code is required but not compared.
    bool checkCityPostCode(const QString &postcode, const QString &city,
                           const QString &code = QString()) const;
};
