#pragma once

#include "common/address/AddressCityModel.h"

#include <QList>

// The commune rows in file order (never sorted, duplicates kept) and their look-ups. Every
// look-up compares texts exactly (case-sensitive), scans in file order, lets the first match
// win and answers the empty text or false instead of failing.
class AddressCityList
{
public:
    virtual ~AddressCityList() = default;

    const QList<AddressCityModel> &items() const { return _items; }
    qsizetype length() const { return _items.size(); }
    bool isEmpty() const { return _items.isEmpty(); }
    // Appends a copy of `row` at the end, as a load does.
    void add(const AddressCityModel &row) { _items.append(row); }
    void clear() { _items.clear(); }

    // The postcode of every row titled `title`, each followed by one blank, in file order
    // ("13001 13002 "); the empty text when none.
    QString postcodeOfTitle(const QString &title) const;
    QString codeOfTitle(const QString &title) const;
    QString codeOfPostcode(const QString &postcode) const;
    QString titleOfPostcode(const QString &postcode) const;
    // The shortcode of the first row whose code is `code`.
    QString shortCodeOfLongcode(const QString &code) const;
    QString departmentcodeOfPostcode(const QString &postcode) const;
    bool postcodeExist(const QString &postcode) const;

protected:
    QList<AddressCityModel> _items;

private:
    // `wanted` of the first row whose `key` equals `value`; the empty text when none.
    QString fieldOfFirst(QString AddressCityModel::*key, const QString &value,
                         QString AddressCityModel::*wanted) const;
};
