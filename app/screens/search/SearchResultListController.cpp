/*
 * Builds the grid row of one search result on demand: rowChild() looks up the data at an index,
 * reads it as a SearchModel and lays its values out under the columns of `headers`, with
 * dateText() writing the date cell. The status cell also carries an eye icon, whose press goes
 * back out through onSelect and onShowDetail, so this class neither keeps the selection nor opens
 * a detail itself.
 */
#include "app/screens/search/SearchResultListController.h"

#include "app/data/search/SearchModel.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/widgets/kit/Glyphs.h"

QString SearchResultListController::dateText(const std::optional<QDateTime> &sendDate)
{
    return sendDate ? Date::getLocalString(*sendDate) : QStringLiteral("-");
}

ListRow SearchResultListController::rowChild(int index)
{
    const std::optional<DataRow> data = dataOfIndex(index);
    const SearchModel *row = data ? data->as<SearchModel>() : nullptr;
    // An index without data and a row that is not a SearchModel end alike: an empty ListRow, with
    // no cells.
    if (!row)
        return {};
    // Copied by value because the callback runs after this call has returned, when `row` and
    // `data` are gone.
    const qint64 id = row->Id;
    // The eye finds its row again by Id: a search may have replaced the rows since.
    auto showDetail = [this, id] {
        // The selection goes first, so that the row is the selected one by the time its detail
        // opens. Either callback may be unset.
        if (onSelect)
            onSelect(id);
        if (onShowDetail)
            onShowDetail(indexOfId(id));
    };
    CellContent status{{CellText{.text = row->statutLibelle,
                                 .style = BodyCellListView::textStyle(),
                                 .multiLines = true,
                                 .align = ZuTextAlign::center,
                                 .expanded = true},
                        CellIcon{.icon = Glyphs::eye,
                                 .color = eyeColor,
                                 .size = 18,
                                 .hoverColor = 0xFF2196F3,
                                 .tooltip = QStringLiteral("Voir le détail"),
                                 .onPressed = std::move(showDetail)}}};
    // The cells must stay in the order of `headers`: each takes its flex from there, as the header
    // row does, so a width changed in that array moves both together.
    return {{{.flex = headers[0].flex,
              .alignment = Qt::AlignCenter,
              .rightBorder = true,
              .text = dateText(row->RequestSendDate),
              .textAlign = ZuTextAlign::center},
             {.flex = headers[1].flex,
              .alignment = Qt::AlignCenter,
              .rightBorder = true,
              .text = row->numFactureTiers,
              .textAlign = ZuTextAlign::center},
             {.flex = headers[2].flex,
              .multiLines = true,
              .padding = QMargins(5, 0, 5, 0),
              .rightBorder = true,
              .text = row->CustomerDesc},
             {.flex = headers[3].flex,
              .alignment = Qt::AlignRight | Qt::AlignVCenter,
              .padding = QMargins(0, 0, 5, 0),
              .rightBorder = true,
              .text = Currency::formatToString(row->mntFactureTTC),
              .textAlign = ZuTextAlign::right,
              .spokenLabel = QString::fromUtf8(headers[3].text)},
             {.flex = headers[4].flex,
              .alignment = Qt::AlignRight | Qt::AlignVCenter,
              .padding = QMargins(0, 0, 5, 0),
              .rightBorder = true,
              .text = Currency::formatToString(row->mntVirement),
              .textAlign = ZuTextAlign::right,
              .spokenLabel = QString::fromUtf8(headers[4].text)},
             {.flex = headers[5].flex,
              .alignment = Qt::AlignCenter,
              .child = std::move(status),
              .padding = QMargins(5, 0, 5, 0)}}};
}
