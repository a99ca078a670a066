/*
 * Exercises the stack of modal routes end to end: opening them over a main window, blocking input
 * below them, popping them, and sending rebuild requests through a widget tree. Tests on the
 * fixture mostly call open(), act through Pages or simulated input, then check the route list and
 * the dialogOpen flag. That flag and the navigatorKey are shared state outside the tests, so code
 * that changes the key attaches a window again. Results given to an awaiter arrive only once
 * settle() has run, which is why some checks come before it and others after.
 */
#include "DialogTestSupport.h"

#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/RouteBarrier.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <optional>

namespace {

// A content widget of a fixed size that records the rebuild requests it receives.
class Recorder : public QWidget
{
public:
    // A null log gives a plain content widget that records nothing, which is what open() uses. The
    // list is borrowed, not owned.
    explicit Recorder(QString name, QStringList *log = nullptr, QWidget *parent = nullptr)
        : QWidget(parent)
        , _name(std::move(name))
        , _log(log)
    {
        // Uses the member because the parameter has already been moved from. The object name lets
        // the pop order test tell routes apart by their content.
        setObjectName(_name);
    }
    // The expected positions rest on this size: a 900 by 700 window leaves 600 by 500 around it,
    // so the content starts at 300, 250.
    QSize sizeHint() const override { return {300, 200}; }

protected:
    bool event(QEvent *event) override
    {
        // Only the request is noted. The event still goes on to QWidget, so recording does not
        // change how the widget behaves.
        if (event->type() == Pages::rebuildEvent() && _log)
            *_log << _name;
        return QWidget::event(event);
    }

private:
    QString _name;
    QStringList *_log;
};

class PagesTest : public DialogTest
{
protected:
    // Opens a route as a modal frame would: the frame's first build sets the flag.
    ModalRoute *open(const QString &name, ModalRouteOptions options = {})
    {
        ModalRoute *route = ModalRoute::push(new Recorder(name), options);
        // Recorder has no frame to set dialogOpen, so it is set here. Without this call, the
        // checks that a pop clears the flag would pass without proving anything.
        DesktopConfigWidget::openDialog(route->content());
        return route;
    }
};

// Wraps completion() in a task so that a test can attach then() to it. QCoro tasks start at once,
// so the route is already being awaited when this returns, and the caller may pop or delete it
// right after.
QCoro::Task<QVariant> awaitRoute(ModalRoute *route)
{
    co_return co_await route->completion();
}

TEST_F(PagesTest, routeLiesOverTheMainWindowWithItsContentCentred)
{
    ModalRoute *route = open("a");
    EXPECT_TRUE(route->isVisible());
    EXPECT_EQ(route->geometry(), mainWindow().geometry());
    EXPECT_EQ(route->content()->geometry(), QRect(300, 250, 300, 200));
    EXPECT_TRUE(RouteBarrier::isBlocked(&mainWindow())) << "the window takes no input";
    EXPECT_EQ(Pages::routes(), QList<ModalRoute *>{route});

    // The route is already open, so this checks that it tracks later resizes and centres its
    // content again: (1000 - 300) / 2 = 350 and (800 - 200) / 2 = 300.
    mainWindow().resize(1000, 800);
    EXPECT_EQ(route->geometry().size(), QSize(1000, 800)) << "follows the window";
    EXPECT_EQ(route->content()->geometry().topLeft(), QPoint(350, 300));
}

// The routes are modal by their barrier: the window and the routes under the top one take no
// pointer or key, a window opened from the top route does.
TEST_F(PagesTest, onlyTheTopRouteTakesInput)
{
    int clicks = 0;
    auto *under = new QPushButton(QStringLiteral("Sous"), &mainWindow());
    under->show();
    QObject::connect(under, &QPushButton::clicked, [&clicks] { ++clicks; });
    ModalRoute *first = open("a");
    auto *inFirst = new QPushButton(QStringLiteral("Premier"), first->content());
    inFirst->show();
    QObject::connect(inFirst, &QPushButton::clicked, [&clicks] { ++clicks; });
    ModalRoute *second = open("b");
    auto *inSecond = new QPushButton(QStringLiteral("Second"), second->content());
    inSecond->show();
    // Adds 100 instead of 1, so the total tells which button reacted: 100 is the top route alone,
    // while each click that leaked from below would add 1.
    QObject::connect(inSecond, &QPushButton::clicked, [&clicks] { clicks += 100; });

    // QTest delivers the events straight to the given widget, without looking for what lies on top
    // of it. Being covered by a route therefore does not protect these buttons; only the barrier
    // can stop the events.
    for (QPushButton *button : {under, inFirst}) {
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
    }
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(inSecond, Qt::LeftButton);
    EXPECT_EQ(clicks, 100);

    Pages::popUntilRoot(&mainWindow());
    settle();
    // The same button that was blocked above now counts its click, taking the total from 100 to
    // 101.
    QTest::mouseClick(under, Qt::LeftButton);
    EXPECT_EQ(clicks, 101) << "no route, no barrier";
}

TEST_F(PagesTest, popUntilRootPopsEveryRouteTopFirst)
{
    // Created before the routes are opened, so the count of 3 checked below also shows that
    // opening them requests no rebuild.
    QSignalSpy rebuilds(&DesktopConfigWidget::of(), &DesktopConfigWidget::rebuildRequested);
    QStringList order;
    for (const char *name : {"list", "edit", "confirm"}) {
        ModalRoute *route = open(name);
        // Reads the content while popped is being emitted, so the content must still exist at that
        // moment.
        QObject::connect(route, &ModalRoute::popped, route,
                         [&order, route] { order << route->content()->objectName(); });
    }
    ASSERT_EQ(Pages::routes().size(), 3);
    EXPECT_TRUE(DesktopConfigWidget::of().dialogOpen);

    // The context lies inside the top route, yet the routes below it are popped too.
    Pages::popUntilRoot(topRoute()->content());
    EXPECT_EQ(order, (QStringList{"confirm", "edit", "list"}));
    EXPECT_FALSE(Pages::canPop());
    EXPECT_FALSE(DesktopConfigWidget::of().dialogOpen);
    // The first pop already turns the flag off, but the two others still request a rebuild: one
    // request per pop, not per change of the flag.
    EXPECT_EQ(rebuilds.size(), 3) << "the flag is cleared after each pop";
    EXPECT_TRUE(mainWindow().isVisible()) << "the root stays";

    // Nothing to pop: the flag is left alone.
    DesktopConfigWidget::of().dialogOpen = true;
    Pages::popUntilRoot(&mainWindow());
    Pages::popUntilRoot(nullptr);
    EXPECT_TRUE(DesktopConfigWidget::of().dialogOpen);
    EXPECT_EQ(rebuilds.size(), 3);
}

TEST_F(PagesTest, popUntilRootOnGlobalContextNeedsTheRoot)
{
    open("a");
    open("b");
    // With no root attached, the call has no context to start from and must leave both routes
    // open.
    navigatorKey.attach(nullptr);
    Pages::popUntilRootOnGlobalContext();
    EXPECT_EQ(Pages::routes().size(), 2) << "before the first frame nothing happens";

    navigatorKey.attach(&mainWindow());
    Pages::popUntilRootOnGlobalContext();
    EXPECT_FALSE(Pages::canPop());
    EXPECT_FALSE(DesktopConfigWidget::of().dialogOpen);
}

TEST_F(PagesTest, popWithoutRouteStillClearsTheFlag)
{
    QSignalSpy rebuilds(&DesktopConfigWidget::of(), &DesktopConfigWidget::rebuildRequested);
    // Sets the flag with no route behind it. Unlike popUntilRoot(), which leaves the flag alone
    // when there is nothing to pop, pop() clears it and requests one rebuild.
    DesktopConfigWidget::openDialog(&mainWindow());
    Pages::pop(&mainWindow());
    EXPECT_FALSE(DesktopConfigWidget::of().dialogOpen);
    EXPECT_EQ(rebuilds.size(), 1);
}

TEST_F(PagesTest, popHandsItsDataToTheAwaiterFromTheEventLoop)
{
    ModalRoute *route = open("a");
    std::optional<QVariant> received;
    // The task must be waiting before the pop, and the optional separates "not resumed yet" from
    // "resumed with an empty value".
    auto task = awaitRoute(route).then([&received](QVariant data) { received = data; });

    Pages::pop(route->content(), QStringLiteral("chosen"));
    // The route is hidden at once but still exists here, since the event loop has not run since
    // the pop.
    EXPECT_FALSE(route->isVisible());
    EXPECT_FALSE(received) << "the popping code finishes first";
    settle();
    ASSERT_TRUE(received);
    EXPECT_EQ(received->toString(), "chosen");
}

TEST_F(PagesTest, popClosesTheRouteOfTheContextOnly)
{
    ModalRoute *first = open("first");
    // Guarded, because the content of a popped route may go away. No settle() follows the first
    // pop, so that the content is still there to serve as a late context.
    QPointer<QWidget> firstContent = first->content();
    Pages::pop(firstContent);
    ModalRoute *second = open("second");

    // A late handler of the first route: its route has ended, the second one stays.
    ASSERT_TRUE(firstContent);
    Pages::pop(firstContent);
    EXPECT_EQ(Pages::routes(), QList<ModalRoute *>{second});

    // A context outside any route pops the top one.
    Pages::pop(&mainWindow());
    EXPECT_FALSE(Pages::canPop());
}

TEST_F(PagesTest, destroyedRouteStillResumesItsAwaiter)
{
    ModalRoute *route = open("a");
    bool resumed = false;
    auto task = awaitRoute(route).then([&resumed](QVariant data) {
        resumed = true;
        EXPECT_FALSE(data.isValid());
    });
    // Deleted directly, without a pop: the route must leave the list at once, and its awaiter must
    // still be resumed later, with an invalid QVariant, instead of waiting forever.
    delete route;
    EXPECT_FALSE(Pages::canPop());
    settle();
    EXPECT_TRUE(resumed);
}

TEST_F(PagesTest, barrierAndKeys)
{
    // One way of trying to close a route, with the outcome expected. Only a full click on the
    // barrier of a dismissible route closes it.
    struct Case
    {
        const char *name;
        bool dismissible;
        std::function<void(ModalRoute *)> act;
        bool closes;
    };
    const Case cases[] = {
        {"click on the barrier of a dismissible route", true,
         [](ModalRoute *r) { click(r, QPoint(20, 20)); }, true},
        {"click on the barrier of a route that is not dismissible", false,
         [](ModalRoute *r) { click(r, QPoint(20, 20)); }, false},
        {"click inside the content", true, [](ModalRoute *r) { click(r->content()); }, false},
        {"press on the barrier, release inside", true,
         [](ModalRoute *r) {
             QTest::mousePress(r, Qt::LeftButton, {}, QPoint(20, 20));
             // Sent to the route and not to the content, as Qt keeps sending mouse events to the
             // widget that was pressed until the release. The position is inside the content, so
             // the release must not count as a barrier click.
             QTest::mouseRelease(r, Qt::LeftButton, {}, r->content()->geometry().center());
         },
         false},
        {"Escape", true, [](ModalRoute *r) { QTest::keyClick(r->content(), Qt::Key_Escape); },
         false},
        {"Enter", true, [](ModalRoute *r) { QTest::keyClick(r->content(), Qt::Key_Return); },
         false},
        {"a close request of the platform", true, [](ModalRoute *r) { r->close(); }, false},
    };
    for (const Case &c : cases) {
        ModalRoute *route = open(c.name, {.barrierDismissible = c.dismissible});
        // The action may end the route, so the guard is tested before the route is used again.
        QPointer<ModalRoute> guard(route);
        c.act(route);
        EXPECT_EQ(!Pages::canPop(), c.closes) << c.name;
        if (c.closes) {
            EXPECT_FALSE(DesktopConfigWidget::of().dialogOpen) << c.name;
        } else {
            EXPECT_TRUE(guard && guard->isVisible()) << c.name;
        }
        // Each case must start with no route open, because canPop() looks at the whole list: one
        // left over would make the next closing case fail.
        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}

// For the window manager (its lists of windows) and assistive technologies, a route is a modal
// dialog named by its content's title (a frame's title, a message's title or else its message;
// without any, the main window's title); the main window is told disabled while a dialog
// blocks it.
// The application's main window, of a class of its own (as the toolkit describes the windows of
// its own classes itself).
class ApplicationWindow : public QWidget
{
    Q_OBJECT
};

TEST_F(PagesTest, aRouteIsAModalDialogNamedByItsTitleAndTheWindowUnderItIsToldBlocked)
{
    ApplicationWindow main;
    main.setWindowTitle(QStringLiteral("Quarvo Urssaf - Avance Immédiate"));
    main.resize(900, 700);
    main.show();
    navigatorKey.attach(&main);
    // Fetched once and asked again for its state in each case. The interface belongs to
    // QAccessible and is not deleted here.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&main);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->state().disabled);

    struct Case
    {
        const char *what;
        std::function<ModalRoute *()> open;
        QString name;
    };
    const Case cases[] = {
        {"a dialog frame",
         [] {
             return ModalRoute::push(new CustomModalDialog(
                 new Block(QSize(200, 100)), ModalDialogActionButtons::okcancel, false, 400,
                 {.title = QStringLiteral("Paramètres de l'application")}));
         },
         QStringLiteral("Paramètres de l'application")},
        {"a message with a title",
         [&main] {
             return Dialogs::openInformation(&main,
                                             {.messageText = QStringLiteral("Texte"),
                                              .title = QStringLiteral("Sauvegarde terminée")})
                 .route;
         },
         QStringLiteral("Sauvegarde terminée")},
        {"a message without a title",
         [&main] {
             // Only the first line of the message becomes the name: the text before the line break
             // is expected, without "Détail".
             return Dialogs::openInformation(&main, {.messageText = QStringLiteral(
                                                         "Le statut a été mis à jour.\nDétail")})
                 .route;
         },
         QStringLiteral("Le statut a été mis à jour.")},
        {"a content without a title", [] { return ModalRoute::push(new Block(QSize(100, 50))); },
         QStringLiteral("Quarvo Urssaf - Avance Immédiate")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ModalRoute *route = c.open();
        settle();
        EXPECT_EQ(route->windowTitle(), c.name);
        QAccessibleInterface *dialog = QAccessible::queryAccessibleInterface(route);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->role(), QAccessible::Dialog);
        EXPECT_EQ(dialog->text(QAccessible::Name), c.name);
        EXPECT_TRUE(dialog->state().modal);
        EXPECT_TRUE(window->state().disabled) << "the main window is blocked";
        Pages::popUntilRoot(&main);
        settle();
        // The disabled state must end with the route, which also gives the next case an unblocked
        // window to start from.
        EXPECT_FALSE(window->state().disabled);
    }

    // A title that changes renames the route.
    auto *content = new Block(QSize(100, 50));
    content->setWindowTitle(QStringLiteral("Client"));
    ModalRoute *route = ModalRoute::push(content);
    // Changed after the push, so the route has to follow the title and not just read it once.
    content->setWindowTitle(QStringLiteral("Client\u00A0: Jeanne"));
    EXPECT_EQ(route->windowTitle(), QStringLiteral("Client\u00A0: Jeanne"));
    Pages::popUntilRoot(&main);
    settle();
    // The local window is destroyed at the end of this test, so the key is pointed back at the
    // fixture's window first.
    navigatorKey.attach(&mainWindow());
}

TEST_F(PagesTest, rebuildRequestsWalkTheTree)
{
    QStringList log;
    // Builds root with the children a and b, where a holds a1 and a2, and b holds b1. All write to
    // the same log, so its order is the order of the visits.
    auto *root = new Recorder("root", &log, &mainWindow());
    auto *a = new Recorder("a", &log, root);
    new Recorder("a1", &log, a);
    new Recorder("a2", &log, a);
    auto *b = new Recorder("b", &log, root);
    auto *b1 = new Recorder("b1", &log, b);

    Pages::rebuildAllChildren(root);
    EXPECT_EQ(log, (QStringList{"a", "a1", "a2", "b", "b1"})) << "depth first, not the context";

    log.clear();
    Pages::rebuildAncestor(b1);
    // The walk up from b1 leaves out its cousins and the branch of a. The main window above root
    // is not a Recorder, so nothing it receives would show in the log.
    EXPECT_EQ(log, (QStringList{"b", "root"})) << "nearest first, not the context";

    log.clear();
    // A null context is accepted by both calls and sends no request to the tree.
    Pages::rebuildAllChildren(nullptr);
    Pages::rebuildAncestor(nullptr);
    EXPECT_TRUE(log.isEmpty());
}

} // namespace

#include "PagesTest.moc"
