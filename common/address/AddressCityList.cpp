#include "common/address/AddressCityList.h"

#include <algorithm>

QString AddressCityList::fieldOfFirst(QString AddressCityModel::*key, const QString &value,
                                      QString AddressCityModel::*wanted) const
{
    for (const AddressCityModel &city : _items) {
        if (city.*key == value)
            return city.*wanted;
    }
    return {};
}

QString AddressCityList::postcodeOfTitle(const QString &title) const
{
    QString postcodes;
    for (const AddressCityModel &city : _items) {
        if (city.title == title)
            postcodes += city.postcode + QLatin1Char(' ');
    }
    return postcodes;
}

QString AddressCityList::codeOfTitle(const QString &title) const
{
    return fieldOfFirst(&AddressCityModel::title, title, &AddressCityModel::code);
}

QString AddressCityList::codeOfPostcode(const QString &postcode) const
{
    return fieldOfFirst(&AddressCityModel::postcode, postcode, &AddressCityModel::code);
}

QString AddressCityList::titleOfPostcode(const QString &postcode) const
{
    return fieldOfFirst(&AddressCityModel::postcode, postcode, &AddressCityModel::title);
}

QString AddressCityList::shortCodeOfLongcode(const QString &code) const
{
    return fieldOfFirst(&AddressCityModel::code, code, &AddressCityModel::shortcode);
}

QString AddressCityList::departmentcodeOfPostcode(const QString &postcode) const
{
    return fieldOfFirst(&AddressCityModel::postcode, postcode, &AddressCityModel::departmentcode);
}

bool AddressCityList::postcodeExist(const QString &postcode) const
{
    return std::any_of(_items.cbegin(), _items.cend(), [&postcode](const AddressCityModel &city) {
        return city.postcode == postcode;
    });
}
