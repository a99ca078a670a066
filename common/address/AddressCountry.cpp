#include "common/address/AddressCountry.h"

#include "common/core/lists/KeyValueAsset.h"

QString AddressCountry::assetPath()
{
    return QStringLiteral(":/assets/json/address_country.json");
}

bool AddressCountry::load(QString *error)
{
    return KeyValueAsset::load(*this, assetPath(), "AddressCountry.load", error);
}

bool AddressCountry::check(const QString &key, const QString &value) const
{
    const QString code = this->key(value);
    return !code.isEmpty() && code == key;
}
