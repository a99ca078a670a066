/*
 * Tests the whole modal frame: its button sets, title, cross, scrolling body, shadows, sizes,
 * keyboard handling and the way it closes. A test builds a frame around a body, pushes it as a
 * route, lets the event loop settle, then presses buttons or moves the scroll bar and reads the
 * geometry or the recorded calls. A Probe notes the frame's two handlers in the order they run,
 * which shows that onClose comes before onResult. Whether the frame is still open is read from the
 * shared route stack, so tests that loop over cases empty that stack before the next one. Delays
 * such as the double-click interval pass on the test clock, not in real time.
 */
#include "DialogTestSupport.h"

#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/modal/ModalDialogSequence.h"
#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/kit/KitTheme.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <optional>
#include <vector>

namespace {

using R = ModalDialogActionResults;
using B = ModalDialogActionButtons;

// What a frame's handlers saw, in order.
struct Probe
{
    std::vector<QString> calls;
    std::vector<ModalDialogReturn> results;
};

// Builds a frame 400 wide whose onClose and onResult write into the probe; both handlers are
// assigned here, so a caller's own would be replaced. They keep the raw pointer, and the probe
// therefore has to be alive at each press. The frame is not shown yet: openFrame() does that.
CustomModalDialog *frameWith(Probe *probe, QWidget *body, B buttons, bool popOnResult = false,
                             CustomModalDialog::Options options = {})
{
    options.onClose = [probe] { probe->calls.push_back("onClose"); };
    options.onResult = [probe](const ModalDialogReturn &r) {
        probe->calls.push_back("onResult");
        probe->results.push_back(r);
    };
    return new CustomModalDialog(body, buttons, popOnResult, 400, std::move(options));
}

// Looks the button up by its result, not by its place in the row. The ASSERT leaves this helper
// alone, not the calling test, and it requires the helper to return void.
void pressButton(CustomModalDialog *frame, R result)
{
    ModalButton *button = frame->buttonsRow()->button(result);
    ASSERT_NE(button, nullptr) << enumText(result).toStdString();
    click(button);
}

class FrameTest : public DialogTest
{
protected:
    // Pushes the frame as a route and lets layout and focus settle before anything is measured. It
    // returns the pointer it was given, so the call can wrap frameWith().
    CustomModalDialog *openFrame(CustomModalDialog *frame)
    {
        ModalRoute::push(frame);
        settle();
        return frame;
    }
    // Waits out the double-click interval (the cross is a tap of an icon).
    void pressCross(CustomModalDialog *frame)
    {
        click(frame->closeCross()->icon());
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    }
};

TEST_F(FrameTest, buttonSetsFromLeftToRight)
{
    struct Case
    {
        B set;
        std::vector<QString> captions;
        std::vector<R> results;
    };
    // Captions and results are listed from left to right and pair up by index. Where a set has a
    // cancel, it stands leftmost; in addclose it is Fermer that takes the right end.
    const Case cases[] = {
        {B::none, {}, {}},
        {B::close, {"Fermer"}, {R::close}},
        {B::ok, {"Ok"}, {R::ok}},
        {B::cancel, {"Annuler"}, {R::cancel}},
        {B::okcancel, {"Annuler", "Ok"}, {R::cancel, R::ok}},
        {B::addclose, {"Ajouter", "Fermer"}, {R::add, R::close}},
        {B::yesno, {"Non", "Oui"}, {R::no, R::yes}},
        {B::yesnocancel, {"Annuler", "Non", "Oui"}, {R::cancel, R::no, R::yes}},
        {B::validatecancel, {"Annuler", "Valider"}, {R::cancel, R::validate}},
        {B::confirmcancel, {"Annuler", "Confirmer"}, {R::cancel, R::confirm}},
        {B::selectcancel, {"Annuler", "Sélectionner"}, {R::cancel, R::select}},
        {B::renewcancel, {"Annuler", "Recommencer"}, {R::cancel, R::renew}},
        {B::backcancel, {"Annuler", "Retour"}, {R::cancel, R::back}},
        {B::confirmrenewcancel,
         {"Annuler", "Recommencer", "Confirmer"},
         {R::cancel, R::renew, R::confirm}},
        {B::confirmbackcancel,
         {"Annuler", "Retour", "Confirmer"},
         {R::cancel, R::back, R::confirm}},
        {B::validaterenewcancel,
         {"Annuler", "Recommencer", "Valider"},
         {R::cancel, R::renew, R::validate}},
        {B::validatebackcancel,
         {"Annuler", "Retour", "Valider"},
         {R::cancel, R::back, R::validate}},
    };
    for (const Case &c : cases) {
        const std::string name = enumText(c.set).toStdString();
        Probe probe;
        // A toolbar item is given to each set, none included. The missing toolbar checked for none
        // is thus due to the missing action bar and not to an empty item list.
        CustomModalDialog *frame =
            openFrame(frameWith(&probe, new Block({300, 100}), c.set, false,
                                {.buttonsBarItems = {{.key = "json", .text = "JSON"}}}));
        if (c.set == B::none) {
            EXPECT_EQ(frame->actionBar(), nullptr) << name;
            EXPECT_EQ(frame->toolbar(), nullptr) << "the toolbar goes with the bar";
        } else {
            ASSERT_NE(frame->actionBar(), nullptr) << name;
            EXPECT_NE(frame->toolbar(), nullptr) << name;
            const QList<QWidget *> &items = frame->buttonsRow()->items();
            // Each button has a separator before it, so n buttons make 2n items. For okcancel that
            // is separator, Annuler, separator, Ok: the separators have the even indexes 0 and 2,
            // the buttons the odd ones 1 and 3.
            ASSERT_EQ(items.size(), 2 * c.captions.size()) << name;
            std::vector<QString> captions;
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (i % 2 == 0) {
                    EXPECT_NE(qobject_cast<ModalButtonSeparator *>(items[i]), nullptr)
                        << name << ": a separator before each button";
                } else {
                    auto *button = qobject_cast<ModalButton *>(items[i]);
                    ASSERT_NE(button, nullptr) << name;
                    captions.push_back(button->caption());
                    EXPECT_EQ(button->width(), 100) << name;
                    // Clicking while walking the row fills the probe from left to right, so the
                    // results compared after the loop check that each caption sits on the right
                    // result.
                    click(button);
                }
            }
            EXPECT_EQ(captions, c.captions) << name;
            std::vector<R> results;
            for (const ModalDialogReturn &r : probe.results)
                results.push_back(r.result);
            EXPECT_EQ(results, c.results) << name;
            EXPECT_TRUE(Pages::canPop()) << name << ": the frame never closes by itself";
            EXPECT_GT(frame->buttonsRow()->geometry().left(), frame->toolbar()->geometry().right())
                << name << ": toolbar at the left, buttons at the right";
        }
        // Closes this case's frame while its probe still exists; the next case then starts from
        // the root alone, which the canPop() check relies on.
        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}

TEST_F(FrameTest, pressBuildsTheRecordAfterOnClose)
{
    Probe probe;
    CustomModalDialog *frame = openFrame(frameWith(&probe, new Block({300, 100}), B::okcancel));
    // Only the press is sent, so the calls checked next cannot come from the release. The release
    // follows further down and the frame must still be open after it.
    QTest::mousePress(frame->buttonsRow()->button(R::ok), Qt::LeftButton);
    EXPECT_EQ(probe.calls, (std::vector<QString>{"onClose", "onResult"})) << "on the press";
    ASSERT_EQ(probe.results.size(), 1u);
    // Refers into the vector: one more recorded result could move the storage, so the fields are
    // read before any other button is tried.
    const ModalDialogReturn &r = probe.results[0];
    EXPECT_EQ(r.result, R::ok);
    EXPECT_TRUE(r.visibility);
    EXPECT_TRUE(r.checkOptions.isEmpty());
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.id, -1);
    EXPECT_TRUE(r.ok());
    QTest::mouseRelease(frame->buttonsRow()->button(R::ok), Qt::LeftButton);
    EXPECT_TRUE(Pages::canPop()) << "no pop on result";

    // A right press does nothing.
    QTest::mousePress(frame->buttonsRow()->button(R::cancel), Qt::RightButton);
    EXPECT_EQ(probe.results.size(), 1u);
}

TEST_F(FrameTest, popOnResultClosesTheFrame)
{
    Probe probe;
    CustomModalDialog *frame = openFrame(frameWith(&probe, new Block({300, 100}), B::close, true));
    // Sets the shared flag by hand, so that the false read after the press can come from the
    // closing alone.
    DesktopConfigWidget::of().dialogOpen = true;
    pressButton(frame, R::close);
    EXPECT_FALSE(Pages::canPop());
    EXPECT_FALSE(DesktopConfigWidget::of().dialogOpen);
    ASSERT_EQ(probe.results.size(), 1u);
    EXPECT_EQ(probe.results[0].result, R::close);
}

// A handler that waits for the test to let it go, as a save behind a confirmation would.
class Gate : public QObject
{
    Q_OBJECT
public:
    int saves = 0;
signals:
    // The signal's body is generated by moc. As the class stands in a .cpp file, that code comes
    // in through the FrameTest.moc include at the end.
    void opened();
};

// Stays suspended until the gate opens, then counts one save and pops the route that holds the
// context widget. The record is taken by value because a coroutine can outlive the arguments of
// its caller.
QCoro::Task<> slowSave(Gate *gate, QWidget *context, ModalDialogReturn)
{
    co_await qCoro(gate, &Gate::opened);
    ++gate->saves;
    Pages::pop(context);
}

TEST_F(FrameTest, pressesWaitForTheRunningHandler)
{
    Gate gate;
    auto *body = new Block({300, 100});
    // Built without frameWith(), since the handler under test is the asynchronous one. The body
    // serves as context for the pop, as the frame itself does not exist yet when the lambda is
    // written.
    CustomModalDialog *frame = openFrame(new CustomModalDialog(
        body, B::okcancel, false, 400, {.onResultAsync = [&gate, body](ModalDialogReturn r) {
            return slowSave(&gate, body, std::move(r));
        }}));
    pressButton(frame, R::ok);
    // The handler has reached its co_await and is suspended there, so the frame reports it as
    // running.
    EXPECT_TRUE(frame->isHandlingResult());
    // Both presses are to be dropped. Had the second Ok started another slowSave(), it would wait
    // on the same signal, and the single emit below would count two saves.
    pressButton(frame, R::ok);
    pressButton(frame, R::cancel);
    // Resumes the handler; settle() then lets it finish and the popped route go.
    emit gate.opened();
    settle();
    EXPECT_EQ(gate.saves, 1) << "the double press saved once";
    EXPECT_FALSE(Pages::canPop());
}

TEST_F(FrameTest, synchronousHandlerThatKeepsTheDialogOpenAllowsTheNextPress)
{
    Probe probe;
    CustomModalDialog *frame = openFrame(frameWith(&probe, new Block({300, 100}), B::okcancel));
    // The handler returns before the press is over and popOnResult is off, so the frame is free
    // again at once. Two presses give two results, where the suspended handler above gave one.
    pressButton(frame, R::ok);
    pressButton(frame, R::ok);
    EXPECT_EQ(probe.results.size(), 2u) << "the handler had finished before the second press";
    EXPECT_FALSE(frame->isHandlingResult());
}

TEST_F(FrameTest, onlyOneCrossWithOrWithoutTitle)
{
    struct Case
    {
        const char *name;
        QString title;
        bool closeIconVisible;
        bool crossInTitle;
        bool cross;
    };
    // The cross depends on closeIconVisible alone; the title decides where it goes. With a title
    // it is a child of the title bar, without one it sits in the frame's corner.
    const Case cases[] = {
        {"title and cross", "Client", true, true, true},
        {"no title: cross in the corner", "", true, false, true},
        {"title, no cross", "Client", false, false, false},
        {"no title, no cross", "", false, false, false},
    };
    for (const Case &c : cases) {
        Probe probe;
        CustomModalDialog *frame =
            openFrame(frameWith(&probe, new Block({300, 100}), B::okcancel, false,
                                {.title = c.title, .closeIconVisible = c.closeIconVisible}));
        EXPECT_EQ(frame->titleBar() != nullptr, !c.title.isEmpty()) << c.name;
        DialogCloseCross *cross = frame->closeCross();
        EXPECT_EQ(cross != nullptr, c.cross) << c.name;
        // findChildren() also returns crosses that are hidden, so the visible ones are counted: 1
        // where a cross is expected, 0 otherwise.
        const auto shown = frame->findChildren<DialogCloseCross *>();
        int visible = 0;
        for (DialogCloseCross *each : shown)
            visible += each->isCrossVisible() ? 1 : 0;
        EXPECT_EQ(visible, c.cross ? 1 : 0) << c.name;
        if (cross) {
            EXPECT_EQ(cross->parentWidget() == frame->titleBar(), c.crossInTitle) << c.name;
            // Mapped to the frame, the same check serves both parents: 5 from the top and 10 from
            // the right. As right() is the last column covered, a frame 400 wide needs it at 389:
            // 400 - 389 - 1 = 10.
            const QRect at(cross->mapTo(frame, QPoint(0, 0)), cross->size());
            EXPECT_EQ(at.top(), 5) << c.name;
            EXPECT_EQ(frame->width() - at.right() - 1, 10) << c.name;
        }
        if (!c.title.isEmpty()) {
            // The title bar takes rows 0 to 39 and the scroll area begins at 30, so the two
            // overlap by 10. Without a title the area begins at 0.
            EXPECT_EQ(frame->titleBar()->height(), 40) << c.name;
            EXPECT_EQ(frame->scrollArea()->geometry().top(), 30) << c.name;
            EXPECT_EQ(frame->titleText()->text(), c.title) << c.name;
        } else {
            EXPECT_EQ(frame->scrollArea()->geometry().top(), 0) << c.name;
        }
        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}

TEST_F(FrameTest, titleIsCentredAndNeverReachesTheCross)
{
    struct Case
    {
        const char *name;
        QString title;
        bool centredOnTheDialog;
    };
    const Case cases[] = {
        {"short title", "Client", true},
        {"long title", "Connexion à l'API tiers de prestation", false},
    };
    for (const Case &c : cases) {
        Probe probe;
        CustomModalDialog *frame = openFrame(
            frameWith(&probe, new Block({300, 100}), B::okcancel, false, {.title = c.title}));
        // The caption cell takes the title's width; the text is centred in it.
        const vellText *title = frame->titleText();
        // The size hint includes both margins; taking their left and right parts away leaves the
        // width of the text alone.
        const QMargins outer = title->options().margin + title->options().textMargin;
        const int inkWidth = title->sizeHint().width() - outer.left() - outer.right();
        const QRect cell = title->captionRect().translated(title->mapTo(frame, QPoint(0, 0)));
        const QRect caption(cell.center().x() - inkWidth / 2, cell.top(), inkWidth, cell.height());
        const QRect cross(frame->closeCross()->mapTo(frame, QPoint(0, 0)),
                          frame->closeCross()->size());
        // Holds for both titles: the text keeps at least crossGap from the cross. To respect this
        // the long title has to give up its central place, which the next check expects.
        EXPECT_LE(caption.right() + CustomModalDialog::crossGap, cross.left()) << c.name;
        // Halving whole numbers may shift the centre by one, so a distance of 1 still counts as
        // centred. The long title must miss by more than that.
        EXPECT_EQ(qAbs(caption.center().x() - frame->width() / 2) <= 1, c.centredOnTheDialog)
            << c.name;
        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}

TEST_F(FrameTest, crossClosesWithoutAResult)
{
    Probe probe;
    CustomModalDialog *frame =
        openFrame(frameWith(&probe, new Block({300, 100}), B::okcancel, false, {.title = "T"}));
    pressCross(frame);
    // The cross runs onClose and no onResult, so a caller that waits for results hears nothing
    // from it.
    EXPECT_EQ(probe.calls, std::vector<QString>{"onClose"});
    EXPECT_FALSE(Pages::canPop());
}

TEST_F(FrameTest, keysAndBarrierNeverCloseTheFrame)
{
    Probe probe;
    CustomModalDialog *frame =
        openFrame(frameWith(&probe, new Block({300, 100}), B::okcancel, false, {.title = "T"}));
    ModalRoute *route = topRoute();
    // The keys go to the frame itself first; Escape is then repeated on the widget holding the
    // focus, where a real key press would arrive.
    QTest::keyClick(frame, Qt::Key_Escape);
    QTest::keyClick(frame, Qt::Key_Return);
    QTest::keyClick(frame, Qt::Key_Enter);
    if (QWidget *focused = QApplication::focusWidget())
        QTest::keyClick(focused, Qt::Key_Escape);
    click(route, QPoint(5, 5));
    settle();
    // Comparing the whole list shows that the route is the same one and that no further route was
    // opened on top.
    EXPECT_EQ(Pages::routes(), QList<ModalRoute *>{route});
    EXPECT_TRUE(probe.calls.empty());
}

TEST_F(FrameTest, sizeFollowsTheCappedTextScale)
{
    struct Case
    {
        double scale;
        int frameWidth;
        int minBody;
    };
    // The scale is capped at 1.3 but has no lower limit among these cases: 1.5 and 2.0 both give
    // 400 × 1.3 = 520 and 200 × 1.3 = 260, while 0.8 gives 320 and 160. The content is 20 high, so
    // the body height measured is the minimum.
    const Case cases[] = {{1.0, 400, 200}, {1.5, 520, 260}, {2.0, 520, 260}, {0.8, 320, 160}};
    for (const Case &c : cases) {
        TextScaleScope scope(c.scale);
        Probe probe;
        auto *frame = frameWith(&probe, new Block({100, 20}), B::okcancel, false, {.height = 200});
        openFrame(frame);
        EXPECT_EQ(frame->width(), c.frameWidth) << c.scale;
        EXPECT_EQ(frame->scrollArea()->width(), c.frameWidth) << c.scale;
        EXPECT_EQ(frame->scrollArea()->height(), c.minBody) << c.scale;
        EXPECT_EQ(kit::textScaleOf(frame->body()), std::min(c.scale, 1.3)) << c.scale;
        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}

TEST_F(FrameTest, bodyHeightRange)
{
    // A window 1000 high leaves room for a body of 640 and the action bar, so the limit met is the
    // frame's own.
    mainWindow().resize(1200, 1000);
    struct Case
    {
        const char *name;
        qreal height;
        int content;
        int body;
    };
    // A height of 300 acts as the minimum; 800 lies above the limit of 640 and leaves the minimum
    // at 100. With the 10 of margin, 40 of content needs 50 and gets 100 or 300, 310 needs 320 and
    // gets just that, and 2000 stops at 640.
    const Case cases[] = {
        {"800 asked, short content: at least 100", 800, 40, 100},
        {"800 asked, long content: at most 640", 800, 2000, 640},
        {"800 asked, content between: follows it", 800, 310, 320},
        {"300 asked, short content: at least 300", 300, 40, 300},
        {"300 asked, long content: at most 640", 300, 5000, 640},
    };
    for (const Case &c : cases) {
        Probe probe;
        // bodyMargin adds 10 above the content.
        auto *frame = frameWith(&probe, new Block({100, c.content}), B::okcancel, false,
                                {.height = c.height});
        openFrame(frame);
        EXPECT_EQ(frame->scrollArea()->height(), c.body) << c.name;
        // These frames have no title, so nothing overlaps and the height is the body plus the
        // action bar.
        EXPECT_EQ(frame->height(), c.body + frame->actionBar()->height()) << c.name;
        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}

TEST_F(FrameTest, bodyFollowsItsContent)
{
    Probe probe;
    auto *body = new Block({100, 200});
    auto *frame = openFrame(frameWith(&probe, body, B::ok));
    EXPECT_EQ(frame->scrollArea()->height(), 210);
    // Changes the size hint while the frame is open: 200 + 10 of margin becomes 300 + 10. The
    // frame must grow with it and be placed again, or it would no longer be centred.
    body->setHint({100, 300});
    settle();
    EXPECT_EQ(frame->scrollArea()->height(), 310);
    EXPECT_NEAR(frame->geometry().center().y(), topRoute()->rect().center().y(), 1)
        << "still centred";
}

// The colour just below the title bar and just above the action bar, in the middle.
struct ShadowPixels
{
    QRgb belowTitle;
    QRgb aboveBar;
};

// Renders the frame and reads two pixels at mid-width. Row 43 is just under the title bar, which
// ends at row 39; the other is 3 rows above the action bar. It needs a frame that has both a title
// and an action bar, and a body that paints nothing of its own at these points.
ShadowPixels shadowPixels(CustomModalDialog *frame)
{
    const QImage image = frame->grab().toImage();
    const int x = frame->width() / 2;
    const int barTop = frame->actionBar()->geometry().top();
    return {image.pixel(x, 43), image.pixel(x, barTop - 3)};
}

// What both pixels show when no shadow is drawn; any other colour there is taken as a shadow.
constexpr QRgb bodyColour = 0xFFFAFAFA;

TEST_F(FrameTest, shadowsFollowTheScroll)
{
    Probe probe;
    auto *frame = openFrame(frameWith(
        &probe, new Block({100, 2000}), B::okcancel, false,
        {.title = "T", .titleShadowOnScrollOnly = true, .bottomShadowOnScrollOnly = true}));
    ASSERT_TRUE(frame->hasScrollPosition());
    QScrollBar *bar = frame->scrollArea()->verticalScrollBar();
    // Keeps the two ends of the scroll range well apart, so that a position near one of them does
    // not count as near the other.
    ASSERT_GT(bar->maximum(), 100);

    EXPECT_FALSE(frame->titleShadowVisible()) << "at the top";
    EXPECT_TRUE(frame->bottomBarShadowVisible()) << "far from the end";
    ShadowPixels pixels = shadowPixels(frame);
    EXPECT_EQ(pixels.belowTitle, bodyColour);
    EXPECT_NE(pixels.aboveBar, bodyColour);

    // One pixel is enough for the title shadow, but it changes only after the delay: the value is
    // read once before the clock moves and once after.
    bar->setValue(1);
    EXPECT_FALSE(frame->titleShadowVisible()) << "rebuilt 50 ms after the scroll";
    clock().advance(50);
    EXPECT_TRUE(frame->titleShadowVisible()) << "scrolled by any amount";
    EXPECT_NE(shadowPixels(frame).belowTitle, bodyColour);

    // 15 px from the end hides the bottom shadow and 16 px, tried below, brings it back; the two
    // positions fix the limit on both sides.
    bar->setValue(bar->maximum() - 15);
    clock().advance(50);
    EXPECT_FALSE(frame->bottomBarShadowVisible()) << "within 15 px of the end";
    EXPECT_EQ(shadowPixels(frame).aboveBar, bodyColour);
    EXPECT_FALSE(frame->actionBar()->options().stackShadowEnabled);

    bar->setValue(bar->maximum() - 16);
    clock().advance(50);
    EXPECT_TRUE(frame->bottomBarShadowVisible());

    bar->setValue(0);
    clock().advance(50);
    EXPECT_FALSE(frame->titleShadowVisible()) << "back at the top";
    EXPECT_EQ(shadowPixels(frame).belowTitle, bodyColour);
}

// The title bar covers the top of the body: the body's scroll bar begins below it, so that its
// up arrow can be seen and pressed. Without a title it begins at the top.
TEST_F(FrameTest, theScrollBarBeginsBelowTheTitleBar)
{
    for (const QString &title : {QStringLiteral("T"), QString()}) {
        Probe probe;
        auto *frame = openFrame(
            frameWith(&probe, new Block({100, 2000}), B::okcancel, false, {.title = title}));
        QScrollBar *bar = frame->scrollArea()->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        // Measured in the frame, not in the scroll area, because with a title the area itself
        // begins under the title bar and the scroll bar has to be lower than that.
        const int top = bar->mapTo(frame, QPoint(0, 0)).y();
        EXPECT_EQ(top, title.isEmpty() ? 0 : CustomModalDialog::titleBarHeight) << title.isEmpty();
        // The point at y = height() is the first row after the scroll bar; equal to the action
        // bar's y, it means neither a gap nor an overlap.
        const int bottom = bar->mapTo(frame, QPoint(0, bar->height())).y();
        EXPECT_EQ(bottom, frame->actionBar()->y()) << "down to the action bar";
        Pages::pop(frame);
        settle();
    }
}

TEST_F(FrameTest, fixedShadowsFollowTheirOptions)
{
    struct Case
    {
        bool titleShadow;
        bool bottomShadow;
    };
    // The body is 2000 high and stays unscrolled. With the scroll-only options left out, the
    // shadows must follow titleShadow and bottomBarShadow, whatever the position.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        Probe probe;
        auto *frame = openFrame(frameWith(
            &probe, new Block({100, 2000}), B::okcancel, false,
            {.title = "T", .titleShadow = c.titleShadow, .bottomBarShadow = c.bottomShadow}));
        const ShadowPixels pixels = shadowPixels(frame);
        EXPECT_EQ(pixels.belowTitle != bodyColour, c.titleShadow);
        EXPECT_EQ(pixels.aboveBar != bodyColour, c.bottomShadow);
        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}

TEST_F(FrameTest, theFormTakesTheKeyboardFocus)
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    auto *first = new QLineEdit(form);
    layout->addWidget(first);
    layout->addWidget(new QLineEdit(form));
    Probe probe;
    // The test never calls setFocus(): the first of the two fields must receive the focus from the
    // opening alone.
    openFrame(frameWith(&probe, form, B::okcancel, false, {.title = "T"}));
    EXPECT_TRUE(first->hasFocus());
}

TEST_F(FrameTest, theButtonsAnswerTheKeyboard)
{
    // Tab goes from the form's field to the buttons, the default one included, and the cross;
    // Space or Enter press the button holding the focus, on their release; a key that went down
    // elsewhere, and the frame's own Escape and Enter, do nothing.
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    auto *field = new QLineEdit(form);
    layout->addWidget(field);
    Probe probe;
    CustomModalDialog *frame =
        openFrame(frameWith(&probe, form, B::okcancel, false, {.title = "T"}));
    ModalButton *cancel = frame->buttonsRow()->button(R::cancel);
    ModalButton *ok = frame->buttonsRow()->button(R::ok);
    QWidget *cross = frame->closeCross()->icon();
    ASSERT_TRUE(field->hasFocus());
    // Kept from before the buttons are focused, to be compared with the look of Ok once it has the
    // focus.
    const QImage unfocused = ok->grab().toImage();

    // The focus starts in the field; four Tabs go through Annuler, Ok and the cross and close the
    // circle. The second loop takes the same path backwards.
    for (QWidget *next : {static_cast<QWidget *>(cancel), static_cast<QWidget *>(ok), cross,
                          static_cast<QWidget *>(field)}) {
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(focused(), next) << "Tab";
    }
    for (QWidget *previous : {cross, static_cast<QWidget *>(ok), static_cast<QWidget *>(cancel),
                              static_cast<QWidget *>(field)}) {
        pressKey(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), previous) << "Shift+Tab";
    }
    // The backward loop ended in the field, so these two keys go there; the next two are sent to
    // the frame itself.
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Escape);
    QTest::keyClick(frame, Qt::Key_Return);
    QTest::keyClick(frame, Qt::Key_Escape);
    // The key goes down in the field and comes up on Ok, as when the focus moves between the two.
    // Ok saw no press and must not act on the release.
    QTest::keyPress(field, Qt::Key_Return);
    ok->setFocus(Qt::TabFocusReason);
    QTest::keyRelease(ok, Qt::Key_Return);
    EXPECT_TRUE(probe.calls.empty()) << "the field's Enter, the frame's keys, a key from elsewhere";
    EXPECT_NE(ok->grab().toImage(), unfocused) << "the focused button shows it";

    QTest::keyPress(ok, Qt::Key_Space);
    EXPECT_TRUE(probe.results.empty()) << "on the release";
    QTest::keyRelease(ok, Qt::Key_Space);
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cancel, Qt::Key_Enter);
    ASSERT_EQ(probe.results.size(), 2u);
    EXPECT_EQ(probe.results[0].result, R::ok);
    EXPECT_EQ(probe.results[1].result, R::cancel);
    // popOnResult is off, so the frame survives the first answer and gives a second one, with
    // onClose before onResult each time.
    EXPECT_EQ(probe.calls, (std::vector<QString>{"onClose", "onResult", "onClose", "onResult"}));

    cross->setFocus(Qt::TabFocusReason);
    QTest::keyClick(cross, Qt::Key_Space);
    settle();
    EXPECT_FALSE(Pages::canPop()) << "the cross closes the frame";
}

TEST_F(FrameTest, firstBuildSetsTheDialogShownFlag)
{
    Probe probe;
    // The flag is shared, so it must be false beforehand for the check after opening to mean
    // anything.
    EXPECT_FALSE(DesktopConfigWidget::of().dialogOpen);
    auto *frame = openFrame(frameWith(&probe, new Block({100, 100}), B::ok));
    EXPECT_TRUE(DesktopConfigWidget::of().dialogOpen);
    // The body is context enough to find the route to pop. The flag is read without settling, so
    // it has to fall within the pop itself.
    Pages::pop(frame->body());
    EXPECT_FALSE(DesktopConfigWidget::of().dialogOpen);
}

TEST_F(FrameTest, bottomBarChildAndToolbarPresses)
{
    QStringList keys;
    auto *extra = new Block({80, 20});
    Probe probe;
    auto *frame = openFrame(
        frameWith(&probe, new Block({100, 100}), B::ok, false, {.bottomBarChild = extra}));
    // One wrapper lies between the child and the action bar, hence the parent's parent.
    EXPECT_EQ(extra->parentWidget()->parentWidget(), frame->actionBar());
    EXPECT_EQ(extra->mapTo(frame, QPoint(0, 0)).x(), 10);
    // Closes the frame that holds the extra child before a second one, with a toolbar, is opened
    // in the same variable.
    Pages::popUntilRoot(&mainWindow());
    settle();

    frame =
        openFrame(frameWith(&probe, new Block({100, 100}), B::ok, false,
                            {.buttonsBarItems = {{.key = "json", .text = "JSON"}},
                             .onButtonsBarAction = [&keys](const QString &key) { keys << key; }}));
    ASSERT_NE(frame->toolbar(), nullptr);
    QWidget *icon = frame->toolbar()->itemWidgets().first();
    click(icon);
    // Toolbar items are taps too: the action runs once the double-click interval has passed, and
    // it receives the key of the item, not its text.
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    EXPECT_EQ(keys, QStringList{"json"});
}

} // namespace

#include "FrameTest.moc"
