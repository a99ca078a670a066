#include "common/address/AddressRepeatIndex.h"

#include "common/core/lists/KeyValueAsset.h"

QString AddressRepeatIndex::assetPath()
{
    return QStringLiteral(":/assets/json/address_repeat_index.json");
}

bool AddressRepeatIndex::load(QString *error)
{
    return KeyValueAsset::load(*this, assetPath(), "AddressRepeatIndex.load", error);
}
