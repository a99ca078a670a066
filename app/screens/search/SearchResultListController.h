#pragma once

#include "common/widgets/datas_listview/DatasListViewController.h"

#include <QString>

#include <array>
#include <functional>

// The grid of the URSSAF search results: fixed columns (none of them sorts), one row per
// result of the bound SearchDataSet. The header row is drawn from `headers` by the screen.
class SearchResultListController : public DatasListViewController
{
public:
    struct Header
    {
        int flex;
        const char *text;
    };
    static constexpr std::array<Header, 6> headers{{{2, "Date"},
                                                    {2, "N° Facture"},
                                                    {5, "Client"},
                                                    {2, "Montant"},
                                                    {2, "Paiement"},
                                                    {2, "Statut"}}};
    static constexpr QRgb eyeColor = 0xFF969696;

    // The eye of a row: the row's Id is selected, then its detail opened by its index.
    std::function<void(qint64)> onSelect;
    std::function<void(int)> onShowDetail;

    ListRow rowChild(int index) override;

    // The texts of a result's date cell: its send date in the platform's short form, "-"
    // when it has none.
    static QString dateText(const std::optional<QDateTime> &sendDate);
};
