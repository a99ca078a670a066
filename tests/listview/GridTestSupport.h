#pragma once

#include "common/core/records/sqlDataSet.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/DatasListViewController.h"

#include <QString>
#include <QStringList>

#include <functional>

// A small row model and its in-memory data set for grid tests.
struct GridRow
{
    qint64 Id = -1;
    QString Name;
};

class GridRowDataSet : public sqlDataSet<GridRow>
{
public:
    GridRowDataSet()
        : sqlDataSet<GridRow>(QStringLiteral("grid_row"))
    {
    }
    // Rows with Ids firstId, firstId + 1, ... named "Ligne <index>".
    void fillWith(int count, qint64 firstId = 1001);
};

// A controller that describes each row as a name cell (flex 3), a code cell (flex 1, right
// border) and an eye icon (natural width) with a tooltip and a press action; it counts the
// rows it is asked for.
class GridController : public DatasListViewController
{
public:
    ListRow rowChild(int index) override;

    int calls = 0;
    QList<int> asked;
    std::function<void(int)> onEye;
};

// A list screen in miniature: it keeps the selected id, rebuilds the grid with it after every
// report, gives the row menu of the selected row and writes every callback in `journal`.
class GridScreen
{
public:
    explicit GridScreen(int rows, qint64 firstId = 1001);

    DatasListView *makeGrid(QWidget *parent);
    void rebuild();
    // The row menu of the selected row: "Ajouter" always; "Modifier", "Supprimer" for rows with
    // an even index, "Voir le détail" for the others.
    QList<ZuMenuItem> menuItems() const;

    GridRowDataSet dataSet;
    GridController controller;
    qint64 selectedId = -1;
    QStringList journal;
    DatasListView *grid = nullptr;
};
