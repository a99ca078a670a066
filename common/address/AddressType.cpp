#include "common/address/AddressType.h"

#include "common/core/lists/KeyValueAsset.h"

QString AddressType::assetPath()
{
    return QStringLiteral(":/assets/json/address_type.json");
}

bool AddressType::load(QString *error)
{
    return KeyValueAsset::load(*this, assetPath(), "AddressType.load", error);
}
