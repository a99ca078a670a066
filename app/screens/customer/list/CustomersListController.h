#pragma once

#include "common/widgets/datas_listview/DatasListViewController.h"

#include <functional>

struct QuarvoComptaCustomerModel;

// The grid controller of the accounting customer list: its four columns (code, name, city and
// registration) and the description of each row. The registration cell shows the registration
// date with an eye that opens the customer, the pink "Inscrire" button, "Inscription non
// confirmée" with the button that registers again when URSSAF did not confirm the last
// registration, or, while a registration call of that customer runs, that it is under way.
class CustomersListController : public DatasListViewController
{
public:
    // The pressed row; valid while the data set keeps its rows.
    using RowAction = std::function<void(const QuarvoComptaCustomerModel &)>;

    static constexpr QRgb registerColor = 0xFFE91E63;
    // The columns' width shares. A customer code (up to 7 characters) and the registered
    // cell (check, date, eye) must show whole at the select dialog's width (800): the code
    // takes two shares, the registration three, out of fourteen.
    static constexpr int codeFlex = 2;
    static constexpr int nameFlex = 5;
    static constexpr int cityFlex = 4;
    static constexpr int registrationFlex = 3;

    static constexpr QRgb registeredColor = 0xFF4CAF50;
    static constexpr QRgb runningColor = 0xFF2196F3;
    static constexpr QRgb unconfirmedColor = 0xFFE65100; // deep orange: a registration in doubt

    CustomersListController();

    // "Code", "Nom / Prénom" (the initial sort, ascending), "Code postal / Ville", and the
    // header "Inscription" that cannot be clicked.
    void setColumnsDatas();

    ListRow rowChild(int index) override;

    // The eye of a registered row (the edit road) and the "Inscrire" button (the registration
    // road); both are called after `onSelect` with the row's Id.
    std::function<void(qint64)> onSelect;
    RowAction onEdit;
    RowAction onRegistration;
    // Whether a registration of the accounting customer of that Id is under way.
    std::function<bool(qint64)> isRegistering;
    // Whether the last registration of the accounting customer of that Id was not confirmed.
    std::function<bool(qint64)> isUnconfirmed;

    static QString runningText() { return QStringLiteral("Inscription en cours…"); }
    static QString unconfirmedText() { return QStringLiteral("Inscription non confirmée"); }
};
