#pragma once

#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/customer/CustomerDataSet.h"
#include "common/address/AddressCity.h"
#include "common/address/AddressCountry.h"
#include "common/address/AddressRepeatIndex.h"
#include "common/address/AddressType.h"
#include "common/core/lists/FlagLists.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

// What one opening of the customer dialog works on, without any widget: the four reference
// lists, the edited customer (the one row of `dataSet`, a copy of what the caller gave), and
// the error flags that OK sets in registration mode.
//
// The dialog never stores the customer: the caller gets the row back and saves it.
class CustomerEdit
{
public:
    // The twenty field names, in form order: the keys of the error flags and of the focus list.
    static const QStringList &fieldNames();

    CustomerEdit(bool isRegistration, std::optional<QuarvoComptaCustomerModel> qvoDatas);

    // The accounting customer to prefill from; only read.
    const std::optional<QuarvoComptaCustomerModel> qvoDatas;
    const bool isRegistration;

    AddressRepeatIndex repeatIndexList;
    AddressType addressTypeList;
    AddressCountry countryList;
    AddressCity cityList;
    // Holds exactly one row after `load`: the edited customer, as its current row.
    CustomerDataSet dataSet;
    // One flag per field name, true when the field is wrong; set by check(), and by
    // judgeAgain() once a check has judged the fields.
    BoolStrucList errorFlags;

    // Loads the four lists (a list that cannot be read stays as read, with a diagnostic), then
    // the edited customer: with `id` -1, a copy of `customer` when it is given and not empty,
    // else the prefill from `qvoDatas` when given, else a blank customer; with another id, the
    // stored customer of that Id (none when it is not found). Throws SqlError when reading the
    // stored customer fails.
    void load(qint64 id, const std::optional<CustomerModel> &customer);
    // Makes a blank customer the row and fills it from `qvoDatas` (CustomerPrefill).
    void setQVODatas();

    // The edited customer (a blank one when the data set holds none).
    CustomerModel customer() const { return dataSet.row(); }
    // Replaces the edited customer.
    void setCustomer(const CustomerModel &customer);

    // Clears every flag, then flags, in either mode, a text holding a character that is no
    // text (a control or format character) and a birth date typed that is no date; in
    // registration mode also every other wrong field (URSSAF's rules: texts without blanks or
    // line ends around them, birth years against `today`). True when the customer may be
    // handed back.
    bool check(const QDateTime &today);
    // After a check: the fields judged again, as check() judges them, so that a field
    // corrected loses its flag and a field made wrong shows its own error. Before any check
    // nothing is flagged while the user types.
    void judgeAgain(const QDateTime &today);

    // The text shown under the field `name` while its flag is set, from the field's current
    // value (what is wrong with its characters first, then "Donnée obligatoire" for an empty
    // value, else the field's own text); "" for a field that is never flagged.
    static QString errorText(const QString &name, const CustomerModel &customer);

private:
    void loadLists();

    bool _judged = false;
};
