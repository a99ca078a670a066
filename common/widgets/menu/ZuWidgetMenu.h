#pragma once

#include "common/widgets/kit/TextStyle.h"
#include "common/widgets/menu/ZuMenuItem.h"
#include "common/widgets/menu/zuMenuPlacement.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class GestureCore;
class MenuClosedLatch;
struct zuMenuChoice;
class QKeyEvent;
class ZuMenuPopup;
namespace kit {
class KitTimer;
}

// Options of `ZuWidgetMenu`. `child` (owned by the anchor) is its content; none gives a
// 24-pixel glyph of three vertical dots with 10 pixels of space on every side.
struct ZuWidgetMenuOptions
{
    bool canShowMenu = true;
    QWidget *child = nullptr;
    bool circleRippleVisible = true;
    // Enter on the focused anchor opens the popup; needs onFocusChange as well.
    bool enableEnterKey = true;
    bool enabled = true;
    // A request to open the popup at once (within 10 ms); the anchor clears it when it acts.
    bool forceShowMenu = false;
    bool hideItemsIcons = false;
    // Index to highlight when the popup opens, taken while the remembered index is -1 or 0.
    int index = -1;
    zuMenuLocation menuLocation = zuMenuLocation::center;
    bool multiLinesItemsText = true;
    std::function<void()> onDoubleTapChild;
    std::function<void()> onEnterChild;
    std::function<void()> onExitChild;
    // Told the anchor itself on every focus change (read hasFocus() from it). Its presence also
    // makes the anchor focusable and turns on its keyboard.
    std::function<void(QWidget *)> onFocusChange;
    std::function<void()> onHideMenu;
    std::function<void(const QKeyEvent &)> onKeyboardKey;
    std::function<void(int)> onSelectId;
    std::function<void(const ZuMenuItem &)> onSelectItem;
    // The item chosen, told while the popup is still open: what the choice changes (an error
    // answered) can be shown before the keyboard comes back to the anchor.
    std::function<void(const ZuMenuItem &)> onChoosing;
    std::function<void()> onShowMenu;
    std::function<void()> onTapChild;
    // Secondary-click mode: a secondary click opens the popup at the pointer, a primary click
    // only reports onTapChild.
    bool rightclickbehavior = false;
    QMargins rowContentPadding{0, 0, 20, 0};
    // Row height of the popup; the default value 50 gives rows of 30.
    qreal rowHeight = 50;
    bool tapEnabled = true;
    bool visible = true;
};

// An anchor around any control that shows a popup list of `ZuMenuItem`s next to itself or at
// the pointer and reports the chosen item. The popup (ZuMenuPopup) takes the keyboard while
// it is open. Callback order on a choice: onChoosing, the popup closes, then onSelectItem,
// onSelect, onSelectId; after any closing: onHideMenu, then the anchor takes the focus back when
// onFocusChange is given. A highlighted index outside the items is brought back into the list
// when the popup opens, and a choice of an index without item closes without reporting.
class ZuWidgetMenu : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuWidgetMenuOptions;
    using SelectHandler = std::function<void(const QString &key)>;

    ZuWidgetMenu(QList<ZuMenuItem> items, zuMenuPosition position, SelectHandler onSelect,
                 Options options = {}, QWidget *parent = nullptr);
    ~ZuWidgetMenu() override;

    // The rebuild: new items and options (row height and caption style stay as first taken).
    void setOptions(QList<ZuMenuItem> items, zuMenuPosition position, SelectHandler onSelect,
                    Options options);
    const Options &options() const { return _options; }
    const QList<ZuMenuItem> &items() const { return _items; }

    // Opens the popup at `point` (main window coordinates), or at the menu location on the
    // anchor's box. Completes when the popup has closed and the callbacks have run, at once
    // when there is no item.
    QCoro::Task<> showMenu(std::optional<QPoint> point = std::nullopt);

    int rememberedIndex() const { return _remembered; }
    qreal rowHeight() const { return _rowHeight; }
    const kit::TextStyle &textStyle() const { return _textStyle; }
    bool isMenuOpen() const { return _popupOpen; }
    bool justShown() const { return _justShown; }
    // The open popup; null when closed.
    ZuMenuPopup *popup() const;
    QWidget *child() const { return _child; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool keyboardEnabled() const;
    void configureGesture();
    void openPopup(std::optional<QPoint> point);
    void finishPopup(std::optional<zuMenuChoice> choice);
    QCoro::Task<> primaryTap();
    QCoro::Task<> openByEnter();

    QList<ZuMenuItem> _items;
    zuMenuPosition _position = zuMenuPosition::belowright;
    SelectHandler _onSelect;
    Options _options;
    bool _firstBuild = true;
    int _remembered = -1;
    qreal _rowHeight = 30;
    kit::TextStyle _textStyle;
    bool _justShown = false;
    bool _popupOpen = false;
    bool _defaultChild = false;
    QPointer<QWidget> _child;
    QPointer<ZuMenuPopup> _popup;
    std::shared_ptr<MenuClosedLatch> _closed;
    // Expires first thing in the destructor: coroutines resumed from there see it gone.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
    GestureCore *_gesture = nullptr;
    kit::KitTimer *_forceTimer = nullptr;
};
