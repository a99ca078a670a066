#pragma once

#include <QString>

// One row of the commune list: a commune (or municipal arrondissement) and one of its
// postcodes. A commune with several postcodes has one row per postcode.
struct AddressCityModel
{
    QString title;          // commune name
    QString code;           // INSEE commune code ("75056")
    QString shortcode;      // its last three characters ("056")
    QString postcode;       // "75001"
    QString departmentcode; // department code on three characters ("075", "02A", "974")

    bool isNotEmpty() const { return !title.isEmpty() && !postcode.isEmpty() && !code.isEmpty(); }
    // AddressCityHelper::toJsonString of this row.
    QString toString() const;
};

// Only QString members: a list may move rows with memmove when it grows.
Q_DECLARE_TYPEINFO(AddressCityModel, Q_RELOCATABLE_TYPE);
