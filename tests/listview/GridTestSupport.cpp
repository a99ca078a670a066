/*
 * Provides an in-memory list screen whose callbacks leave a trace, so that grid tests can compare
 * what was reported and which rows were asked for. The data set is filled first and handed to the
 * controller by pointer, then rowChild turns each requested row into cells. An id reported by the
 * grid is stored and passed back through rebuild(), which also recomputes the menu for that row.
 * makeGrid must come before rebuild(), because rebuild() dereferences `grid`.
 */
#include "GridTestSupport.h"

#include "common/widgets/kit/Glyphs.h"

void GridRowDataSet::fillWith(int count, qint64 firstId)
{
    RowList<GridRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows.append({firstId + i, QStringLiteral("Ligne %1").arg(i)});
    setRows(std::move(rows));
}

ListRow GridController::rowChild(int index)
{
    ++calls;
    asked.append(index);
    // An index without data gives an empty row, but the request has already been counted and
    // recorded above.
    const std::optional<DataRow> data = dataOfIndex(index);
    if (!data)
        return {};
    const GridRow *row = data->as<GridRow>();
    return {{{.flex = 3, .padding = QMargins(5, 0, 5, 0), .text = row->Name},
             {.flex = 1,
              .alignment = Qt::AlignCenter,
              .rightBorder = true,
              .text = QString::number(row->Id),
              .textAlign = ZuTextAlign::center},
             {.flex = 0,
              .alignment = Qt::AlignCenter,
              .child = CellContent{{CellIcon{.icon = Glyphs::eye,
                                             .color = 0xFF969696,
                                             .size = 18,
                                             .hoverColor = 0xFF448AFF,
                                             .tooltip = QStringLiteral("Voir le détail"),
                                             .onPressed =
                                                 [this, index] {
                                                     // onEye is read at the moment of the press, so a
                                                     // test may set it after the row has been built.
                                                     if (onEye)
                                                         onEye(index);
                                                 }}}},
              .padding = QMargins(10, 0, 10, 0)}}};
}

GridScreen::GridScreen(int rows, qint64 firstId)
{
    dataSet.fillWith(rows, firstId);
    controller.setDataSet(&dataSet);
}

QList<ZuMenuItem> GridScreen::menuItems() const
{
    QList<ZuMenuItem> items{{.key = "add", .text = "Ajouter", .icon = Glyphs::add}};
    // With no matching row, as with the initial id -1, the menu keeps only its first entry.
    const int index = dataSet.indexOfId(selectedId);
    if (index < 0)
        return items;
    // Parity is that of the position, not of the id: with first id 1001, id 1003 has index 2 and
    // can be edited.
    if (index % 2 == 0) {
        items.append({.key = "edit", .text = "Modifier", .icon = Glyphs::edit});
        items.append({.key = "delete", .text = "Supprimer", .icon = Glyphs::remove});
    } else {
        items.append({.key = "show", .text = "Voir le détail", .icon = Glyphs::eye});
    }
    return items;
}

DatasListView *GridScreen::makeGrid(QWidget *parent)
{
    // The options stay empty here because rebuild() supplies the callbacks, and it needs `grid` to
    // be set.
    grid = new DatasListView(&controller, selectedId, menuItems(), {}, parent);
    rebuild();
    return grid;
}

void GridScreen::rebuild()
{
    DatasListViewOptions o;
    o.onEnterKey = [this] { journal << "enter"; };
    o.onFocusChange = [this](bool focus) { journal << QStringLiteral("focus %1").arg(focus); };
    o.onMenuSelection = [this](const DataRow &row, const QString &key) {
        journal << QStringLiteral("menu %1 %2").arg(row.as<GridRow>()->Name, key);
    };
    o.onSelectId = [this](qint64 id) {
        journal << QStringLiteral("id %1").arg(id);
        // The id is stored before rebuild(), which reads it both for the selection and for the
        // menu.
        selectedId = id;
        rebuild();
    };
    o.onSelectIndex = [this](int index) { journal << QStringLiteral("index %1").arg(index); };
    o.onTabKey = [this] { journal << "tab"; };
    o.onBacktabKey = [this] { journal << "backtab"; };
    o.onValidateIndex = [this](int index) { journal << QStringLiteral("validate %1").arg(index); };
    grid->setOptions(&controller, selectedId, menuItems(), std::move(o));
}
