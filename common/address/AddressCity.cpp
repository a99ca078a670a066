#include "common/address/AddressCity.h"

#include "common/address/AddressCityHelper.h"
#include "common/core/lists/ReferenceFile.h"

#include <algorithm>

QString AddressCity::assetPath()
{
    return QStringLiteral(":/assets/json/address_city.json");
}

bool AddressCity::load(QString *error)
{
    _items.clear();
    JsonTextPool pool;
    return ReferenceFile::loadAsset(
        assetPath(), "AddressCity.load",
        [this, &pool](const JsonObjectView &object) {
            _items.append(AddressCityHelper::fromObject(object, &pool));
        },
        error, [this](qsizetype estimate) { _items.reserve(estimate); });
}

QList<AddressCityModel> AddressCity::find(const QString &text) const
{
    QList<AddressCityModel> found;
    if (text.isEmpty())
        return found;
    for (const AddressCityModel &city : _items) {
        // Case folding instead of upper-casing both sides: the same answer for the names of
        // the list, without a copy of each title.
        if (city.postcode.startsWith(text) || city.title.startsWith(text, Qt::CaseInsensitive))
            found.append(city);
    }
    return found;
}

bool AddressCity::checkCityPostCode(const QString &postcode, const QString &city,
                                    const QString &code) const
{
    if (postcode.isEmpty() || city.isEmpty() || code.isEmpty())
        return false;
    return std::any_of(_items.cbegin(), _items.cend(), [&](const AddressCityModel &row) {
        return row.title == city && row.postcode == postcode;
    });
}
