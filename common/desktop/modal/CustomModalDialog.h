#pragma once

#include "common/desktop/modal/ModalDialogReturn.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class DialogCloseCross;
class FrameOutline;
class FrameShadows;
class ModalButtonRow;
class QScrollArea;
class ZuCardContainer;
class vellText;
namespace kit {
class KitTimer;
}

// Options of `CustomModalDialog`; every option not given keeps the default shown.
struct CustomModalDialogOptions
{
    // Minimum body height before the text scale.
    qreal height = 100;
    // Empty: no title bar.
    QString title;
    bool titleShadow = true;
    // The title shadow shows only while the body is scrolled away from its top.
    bool titleShadowOnScrollOnly = false;
    QMargins bodyMargin{10, 10, 10, 0};
    // A toolbar at the left of the action bar; its presses go to `onButtonsBarAction(key)`.
    QList<ZuButtonBarItem> buttonsBarItems;
    std::function<void(const QString &)> onButtonsBarAction;
    // A control at the left of the action bar (owned by the frame).
    QWidget *bottomBarChild = nullptr;
    bool bottomBarShadow = true;
    // The action-bar shadow shows only while the body is not scrolled to (within 15 px of) its
    // end.
    bool bottomShadowOnScrollOnly = false;
    bool closeIconVisible = true;
    // Called when the cross is pressed, and before every button result (also a result that
    // leaves the dialog open). The registry entry is not closed here: ModalDialogSequence keeps
    // it open until the dialog has really closed.
    std::function<void()> onClose;
    // Receives the result of a pressed action button.
    std::function<void(const ModalDialogReturn &)> onResult;
    // Instead of `onResult`: a handler that waits (a confirmation, a save) before it closes the
    // dialog or leaves it open; action-bar presses are ignored until it has finished. The frame
    // keeps a copy of the handler (and so its captures) alive until its coroutine has finished.
    std::function<QCoro::Task<>(ModalDialogReturn)> onResultAsync;
    // Always `cross` and `none`; no caller sets them.
    ModalDialogStyles style = ModalDialogStyles::cross;
    ModalDialogTitleStyles titleStyle = ModalDialogTitleStyles::none;
};

// The frame in which every edit form and list dialog is shown: a title bar with the close
// cross, a scrolling body holding the caller's form, and an action bar with a fixed set of
// buttons, an optional toolbar or extra control. A button acts on the pointer press: it builds
// a `ModalDialogReturn`, calls `onClose`, then the result handler, then closes the frame when
// `popOnResult` is set. From the first press until the handler has finished (or the dialog has
// closed) further presses are ignored, so a double press never saves twice.
//
// Sizes are given at text scale 1: the frame caps the text scale of everything inside it at
// 1.3 and is `width` times that scale wide; the body is between its minimum height (the scaled
// `height` when at most 640, else 100) and 640 high. The frame handles no keys itself; its
// buttons, toolbar icons and cross are reached by Tab and pressed with Space or Enter. It takes
// ownership of `body` and `bottomBarChild`.
class CustomModalDialog : public QWidget
{
    Q_OBJECT
public:
    using Options = CustomModalDialogOptions;
    static constexpr int titleBarHeight = 40;
    // Least room between a title and the close cross.
    static constexpr int crossGap = 6;
    static constexpr int bodyMaximumHeight = 640;

    CustomModalDialog(QWidget *body, ModalDialogActionButtons actionButtons, bool popOnResult,
                      qreal width, Options options = {}, QWidget *parent = nullptr);
    ~CustomModalDialog() override;

    const Options &options() const { return _options; }
    ModalDialogActionButtons actionButtons() const { return _actionButtons; }
    bool popOnResult() const { return _popOnResult; }

    // (`width`, `height`) times the text scale capped at 1.3.
    QSizeF dialogSize() const;
    // A new width (at text scale 1) for a frame whose content changes shape while it is open
    // (the calendar follows its period); the route lays the frame out again at once.
    void setWidth(qreal width);
    int bodyMinimumHeight() const;

    // The parts, for the screens' and the tests' look-ups.
    QWidget *body() const { return _body; }
    QScrollArea *scrollArea() const { return _scroll; }
    QWidget *titleBar() const { return _titleBar; }
    vellText *titleText() const { return _titleText; }
    // The cross shown (in the title bar, or alone at the top right corner); null when none.
    DialogCloseCross *closeCross() const;
    ZuCardContainer *actionBar() const { return _actionBar; }
    ModalButtonRow *buttonsRow() const { return _buttonsRow; }
    ZuButtonBar *toolbar() const { return _toolbar; }

    // The shadow rules as of the last rebuild.
    bool titleShadowVisible() const { return _titleShadowShown; }
    bool bottomBarShadowVisible() const { return _bottomShadowShown; }
    // Set once the first frame has been laid out.
    bool hasScrollPosition() const { return _hasScrollPosition; }
    // A result handler is running.
    bool isHandlingResult() const { return _handling; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool hasTitle() const { return !_options.title.isEmpty(); }
    bool hasActionBar() const { return _actionButtons != ModalDialogActionButtons::none; }
    int bodyTop() const { return hasTitle() ? 30 : 0; }
    int actionBarHeight() const;
    int bodyHeightFor(int width) const;
    void buildTitle();
    void buildActionBar();
    void placeParts();
    void afterLayout();
    void onScrolled();
    void rebuild();
    bool ended() const;
    void buttonPressed(ModalDialogActionResults result);
    void closePressed();
    QCoro::Task<> runAsyncHandler(ModalDialogReturn record);

    ModalDialogActionButtons _actionButtons;
    bool _popOnResult;
    qreal _width;
    Options _options;
    QList<ModalDialogCheckOption> _checkOptions;

    QPointer<QWidget> _body;
    QScrollArea *_scroll = nullptr;
    QWidget *_bodyBox = nullptr;
    FrameShadows *_shadows = nullptr;
    FrameOutline *_outline = nullptr;
    QWidget *_titleBar = nullptr;
    vellText *_titleText = nullptr;
    DialogCloseCross *_titleCross = nullptr;
    DialogCloseCross *_cornerCross = nullptr;
    ZuCardContainer *_actionBar = nullptr;
    ModalButtonRow *_buttonsRow = nullptr;
    ZuButtonBar *_toolbar = nullptr;
    kit::KitTimer *_scrollRebuild = nullptr;

    bool _firstBuild = true;
    bool _hasScrollPosition = false;
    bool _titleShadowShown = false;
    bool _bottomShadowShown = false;
    bool _handling = false;
    bool _closedByCross = false;
};
