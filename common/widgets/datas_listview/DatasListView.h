#pragma once

#include "common/widgets/datas_listview/ListRowPainter.h"
#include "common/widgets/kit/KeyboardPress.h"
#include "common/widgets/menu/ZuMenuItem.h"
#include "common/widgets/scroll/IndexedScrollView.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>
#include <unordered_map>

class DataRow;
class DatasListViewController;
class ZuMenuPopup;

// Callbacks of `DatasListView`, all called synchronously from pointer and key handling.
struct DatasListViewOptions
{
    // Enter pressed while the grid has the focus (before onValidateIndex).
    std::function<void()> onEnterKey;
    // The grid gained (true) or lost (false) the keyboard focus.
    std::function<void(bool)> onFocusChange;
    // An item of a row's menu was chosen: that row (not called when the row has gone) and the
    // item's key.
    std::function<void(const DataRow &, const QString &)> onMenuSelection;
    // The user moved the selection: the Id of the row to select.
    std::function<void(qint64)> onSelectId;
    // A row was pressed: its index (always followed by onSelectId for the same row).
    std::function<void(int)> onSelectIndex;
    // Tab pressed while the grid has the focus; the focus stays.
    std::function<void()> onTabKey;
    // Shift+Tab pressed while the grid has the focus; the focus stays.
    std::function<void()> onBacktabKey;
    // A row was double-clicked (its index), or Enter was pressed (the selected index, -1).
    std::function<void(int)> onValidateIndex;
};

// The keyboard-driven data grid of the list screens: one painted, lazily described row per
// record of the controller's data set, 34 high, with 60 pixels of empty space below the last.
// Rows come from the controller's rowChild, asked only for the rows on screen (a few more are
// kept while they stay near) and again after every rebuild; no row is a widget, and the view
// hit-tests the icons and buttons of the cells itself (hover colour, tooltip, press).
//
// The screen owns the selection: it passes `selectedId` at every rebuild (setOptions) and the
// grid reports the user's moves. Keyboard moves scroll the new row into view (one slot above
// the bottom when moving down); a rebuild never scrolls. A secondary press on a row selects it
// and opens the row menu (menuItems, read after the selection callbacks) at the pointer.
//
// The keyboard reaches what the pointer does in a row: Right and Left step through the icons
// and buttons of the selected row (Left from the first comes back to the row), the one reached
// shows a ring, and Space or Enter press it (Enter validates the row when none is reached); the
// menu key or Shift+F10 opens the row menu under the selected row.
class DatasListView : public IndexedScrollView
{
    Q_OBJECT
public:
    using Options = DatasListViewOptions;
    static constexpr qreal tail = 60;
    static constexpr QRgb selectedColor = 0xFFC3DAFF; // the blue accent lightened by 0.25
    static constexpr QRgb rowColor = 0xFFFFFFFF;

    DatasListView(DatasListViewController *controller, qint64 selectedId,
                  QList<ZuMenuItem> menuItems, Options options = {}, QWidget *parent = nullptr);
    ~DatasListView() override;

    // The rebuild: rows are described again when next painted.
    void setOptions(DatasListViewController *controller, qint64 selectedId,
                    QList<ZuMenuItem> menuItems, Options options);

    DatasListViewController *controller() const { return _controller; }
    qint64 selectedId() const { return _selectedId; }
    // Index of the selected row, recomputed at every rebuild; -1 when none.
    int selectedIndex() const { return _selectedIndex; }
    int hoveredRow() const { return _hoveredRow; }
    // The open row menu; null when none.
    ZuMenuPopup *rowMenu() const;
    // Where a cell and one part of its content lie, in the grid's coordinates (empty when the
    // row is not laid out).
    QRectF cellRect(int row, int cell);
    QRectF partRect(int row, int cell, int part);
    // Whether a cell's plain text is painted cut (false when the row is not laid out).
    bool isCellTextCut(int row, int cell);
    // Rows described and kept for painting (the visible ones and a small margin).
    int describedRowCount() const { return static_cast<int>(_rows.size()); }
    // Some rows show otherwise while no row came or went: the rows described that `changed`
    // names (by index) are described again when next painted, and the grid repaints only when
    // one of them is on screen. A cheaper rebuild for a few rows written.
    void rowsChanged(const std::function<bool(int index)> &changed);
    // The icon or button of the selected row the keyboard reached; invalid when none.
    CellPartRef keyboardPart();
    // The icons and buttons of a row the keyboard can reach, left to right.
    std::vector<CellPartRef> rowActions(int index);
    // Presses the icon or button `part` of row `index` as a click on it does (assistive
    // technologies' press); nothing when it does not react.
    void pressPart(int index, CellPartRef part);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void viewChanged() override;

private:
    struct Described
    {
        ListRow row;
        RowGeometry geometry;
    };
    // The description of a row, asked of the controller when not kept.
    Described &described(int index);
    void forgetFarRows();
    int findSelectedIndex() const;
    bool pressRow(int index);
    void takeFocus();
    void moveTo(qint64 id, int indexHint);
    void moveKey(int key);
    void openRowMenu(int index, QPointF globalPosition);
    void updatePointer(QPointF position);
    // The keyboard's row action.
    void stepKeyboardPart(int step);
    void pressKeyboardPart();
    void openRowMenuByKey();

    DatasListViewController *_controller = nullptr;
    qint64 _selectedId = -1;
    QList<ZuMenuItem> _menuItems;
    Options _options;
    int _selectedIndex = -1;
    // Where the last report or move put the selection: checked first when the screen passes
    // the id back, so that a rebuild does not scan the data set.
    int _indexHint = -1;
    bool _movePending = false;
    std::unordered_map<int, Described> _rows;
    // The rows described before the screen was rebuilt: a row made again alike takes its
    // geometry back instead of shaping its texts again.
    std::unordered_map<int, Described> _rowsBefore;
    int _hoveredRow = -1;
    CellPartRef _hoveredPart;
    int _pressedRow = -1;
    CellPartRef _pressedPart;
    bool _doubleClicked = false;
    QHash<int, int> _rememberedMenuIndex;
    QPointer<ZuMenuPopup> _menu;
    // The part the keyboard reached, for the row of `_keyboardPartId` (the selected one then).
    CellPartRef _keyboardPart;
    qint64 _keyboardPartId = -1;
    kit::KeyboardPress _keys{this};
};
