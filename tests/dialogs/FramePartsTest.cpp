/*
 * Checks the pieces of a modal frame one by one: the closing cross, the strip of result buttons,
 * the small form opened on its own route, and the record that carries an answer. Widgets are
 * parented to the fixture's main window, driven with synthetic mouse and key events, and read back
 * through their accessors. Their callbacks write into locals of the test, so the moment a result
 * is delivered can be checked. The record needs no window and is tested without the fixture.
 */
#include "../widgets/KitTestSupport.h"
#include "DialogTestSupport.h"

#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/CustomModalForm.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/modal/ModalDialogReturn.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuRotation.h"
#include "common/widgets/gesture/ZuTooltip.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

namespace {

using R = ModalDialogActionResults;

class FramePartsTest : public DialogTest
{
protected:
    // Gives the widget a visible parent, 500 by 200, inside the main window. The layout stretches
    // the widget across the form, which leaves the button row room to sit at the right. The main
    // window owns the form, and the form owns the widget.
    QWidget *placeInForm(QWidget *widget)
    {
        auto *form = new QWidget(&mainWindow());
        auto *layout = new QVBoxLayout(form);
        layout->addWidget(widget);
        form->setGeometry(0, 0, 500, 200);
        form->show();
        return form;
    }
};

TEST_F(FramePartsTest, crossLooksAndTurns)
{
    int presses = 0;
    auto *cross = new DialogCloseCross(
        true, [&presses] { ++presses; }, &mainWindow());
    cross->setGeometry(QRect(QPoint(200, 200), cross->sizeHint()));
    cross->show();
    ZuIcon *icon = cross->icon();
    leave(icon);
    EXPECT_EQ(icon->currentColor(), 0xFF969696u);
    EXPECT_EQ(cross->rotation()->angle(), 90) << "rests at 90 degrees";

    hover(icon);
    EXPECT_TRUE(cross->hovered());
    EXPECT_EQ(icon->currentColor(), 0xFFF44336u) << "red under the pointer";
    EXPECT_EQ(cross->rotation()->angle(), 180) << "turned while hovered";
    // Sent by hand, so the tip appears without waiting for the delay Qt applies to a resting
    // pointer.
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), icon->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(icon, &help);
    EXPECT_EQ(ZuTooltip::shownText(), "Fermer");
    ZuTooltip::hideText();

    click(icon);
    // A tap of the icon counts once a double click can no longer follow, so the clock moves one
    // millisecond past that interval before the count is read.
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(cross->hovered()) << "a press clears the hover";
}

TEST_F(FramePartsTest, hiddenCrossTakesNoSpaceAndReactsToNothing)
{
    int presses = 0;
    auto *cross = new DialogCloseCross(
        false, [&presses] { ++presses; }, &mainWindow());
    EXPECT_EQ(cross->sizeHint(), QSize(0, 0));
    // The hint is 0 by 0: without a forced size the click at (20, 20) would fall outside the
    // widget and prove nothing.
    cross->setGeometry(0, 0, 40, 40);
    cross->show();
    QTest::mouseClick(cross, Qt::LeftButton, {}, QPoint(20, 20));
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(cross->rotation()->isVisible());
}

TEST_F(FramePartsTest, stripDeliversPressesAndNeverCloses)
{
    std::vector<ModalDialogReturn> results;
    auto *strip = new CustomModalDialogButtons(
        {.onResult = [&results](const ModalDialogReturn &r) { results.push_back(r); }});
    placeInForm(strip);
    ModalButtonRow *row = strip->row();
    // The lines below index the list with 0 and 1, so a wrong size has to stop the test here.
    ASSERT_EQ(row->buttons().size(), 2);
    EXPECT_EQ(row->buttons()[0]->caption(), "Annuler");
    EXPECT_EQ(row->buttons()[1]->caption(), "Ok");
    EXPECT_EQ(row->buttons()[1]->size(), QSize(100, 40));
    // QRect::right() is left + width - 1, so a row flush with the strip's edge ends at the strip's
    // width minus one.
    EXPECT_EQ(row->geometry().right(), strip->width() - 1) << "right-aligned";

    // Press and release are sent apart to show which one delivers: the count is 1 before the
    // release and still 1 after it.
    QTest::mousePress(row->buttons()[1], Qt::LeftButton);
    ASSERT_EQ(results.size(), 1u) << "on the press";
    EXPECT_EQ(results[0].result, R::ok);
    EXPECT_TRUE(results[0].visibility);
    EXPECT_EQ(results[0].text, "");
    EXPECT_EQ(results[0].id, -1);
    QTest::mouseRelease(row->buttons()[1], Qt::LeftButton);
    QTest::mouseClick(row->buttons()[0], Qt::RightButton);
    EXPECT_EQ(results.size(), 1u) << "right clicks are absorbed";
    EXPECT_TRUE(strip->isVisible());
}

TEST_F(FramePartsTest, stripKeys)
{
    std::vector<R> results;
    auto *strip = new CustomModalDialogButtons(
        {.onResult = [&results](const ModalDialogReturn &r) { results.push_back(r.result); }});
    placeInForm(strip);
    // With no button focused the strip reports cancel, marked as not enabled; focusing Ok below
    // turns the pair into ok and true.
    EXPECT_EQ(strip->currentResult(), R::cancel);
    EXPECT_FALSE(strip->currentEnabled());
    ModalButton *ok = strip->row()->buttons()[1];
    QTest::keyRelease(ok, Qt::Key_Return);
    EXPECT_TRUE(results.empty()) << "no button focused yet";

    // hasFocus() is true only in an active window, so the window is activated before the focus is
    // set.
    mainWindow().activateWindow();
    ok->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(ok->hasFocus());
    EXPECT_EQ(strip->currentResult(), R::ok);
    EXPECT_TRUE(strip->currentEnabled());

    QTest::keyPress(ok, Qt::Key_Return);
    EXPECT_TRUE(results.empty()) << "the press only arms the button";
    QTest::keyRelease(ok, Qt::Key_Return);
    EXPECT_EQ(results, std::vector<R>{R::ok}) << "Enter acts on release";
    // These are releases without a press on this button. That is why Space is in the list,
    // although a full Space click does press the button further down.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Left, Qt::Key_Home, Qt::Key_Space}) {
        QTest::keyRelease(ok, key);
    }
    EXPECT_EQ(results.size(), 1u)
        << "Escape and the navigation keys deliver nothing, nor a key that went down elsewhere";

    ModalButton *cancel = strip->row()->buttons()[0];
    cancel->setFocus(Qt::TabFocusReason);
    QTest::keyPress(cancel, Qt::Key_Enter);
    QTest::keyRelease(cancel, Qt::Key_Enter);
    EXPECT_EQ(results, (std::vector<R>{R::ok, R::cancel}));
    ok->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ok, Qt::Key_Space);
    EXPECT_EQ(results, (std::vector<R>{R::ok, R::cancel, R::ok})) << "Space presses it too";
}

TEST_F(FramePartsTest, smallFormWidthAndScrolling)
{
    struct Case
    {
        double scale;
        int width;
    };
    // The width is 400 times the text scale, with the scale held at 1.3: 400 × 1.2 = 480, while
    // 2.0 gives 400 × 1.3 = 520 and not 800.
    for (const Case c : {Case{1.0, 400}, Case{1.2, 480}, Case{2.0, 520}}) {
        TextScaleScope scope(c.scale);
        // A block 50 high with margins of 5 needs 60 at most, so the 100 measured below is the
        // minimum and not the content.
        auto *form = new CustomModalForm(new Block({100, 50}), QMargins(5, 5, 5, 5));
        ModalRoute *route = CustomModalForm::open(form);
        settle();
        EXPECT_EQ(form->width(), c.width) << c.scale;
        EXPECT_GE(form->bodyBox()->width(), 400) << c.scale;
        EXPECT_EQ(form->bodyBox()->height(), 100) << "at least 100 high";
        EXPECT_EQ(route->options().barrierColor, 0x00000000u);
        click(route, QPoint(5, 5));
        EXPECT_FALSE(Pages::canPop()) << "a click outside closes it";
        settle();
    }

    // The content asks for 1000 but the body stops at 600; the rest must stay reachable, hence a
    // scroll range above zero.
    auto *form = new CustomModalForm(new Block({100, 1000}), QMargins(10, 10, 10, 10));
    CustomModalForm::open(form);
    settle();
    EXPECT_EQ(form->bodyBox()->height(), 600);
    EXPECT_GT(form->bodyBox()->verticalScrollBar()->maximum(), 0) << "a tall body scrolls";
}

TEST(ModalDialogReturnTest, textFormAndOk)
{
    ModalDialogReturn record;
    EXPECT_EQ(record.toString(),
              "result=ModalDialogActionResults.close; visibility=true; checkOptions=[]; text=; "
              "id=-1; datas=null; ");
    record.result = ModalDialogActionResults::select;
    record.id = 12;
    record.datas = QStringLiteral("C:/x.db");
    // Each option ends with its own "; " and the list is joined with ", ", which gives the "; ,
    // title=Rien" in the middle of the text.
    record.checkOptions = {{"Tout", "all", true}, {"Rien", "none", false}};
    EXPECT_EQ(record.toString(),
              "result=ModalDialogActionResults.select; visibility=true; checkOptions=[title=Tout; "
              "name=all; value=true; , title=Rien; name=none; value=false; ]; text=; id=12; "
              "datas=C:/x.db; ");

    // Five results count as agreement: confirm, ok, validate, yes and select. The same record is
    // reused with just its result changed, so the fields filled in above have no say.
    const std::pair<R, bool> cases[] = {
        {R::confirm, true}, {R::ok, true},   {R::validate, true}, {R::yes, true},
        {R::select, true},  {R::add, false}, {R::back, false},    {R::cancel, false},
        {R::close, false},  {R::no, false},  {R::renew, false},   {R::none, false},
    };
    for (const auto &[result, ok] : cases) {
        record.result = result;
        EXPECT_EQ(record.ok(), ok) << enumText(result).toStdString();
    }
    EXPECT_EQ(enumText(ModalDialogActionButtons::validatebackcancel),
              "ModalDialogActionButtons.validatebackcancel");
    // The number is pinned beside the name: moving an enumerator fails here even when the texts
    // still match.
    EXPECT_EQ(static_cast<int>(R::select), 14);
    EXPECT_EQ(enumText(ModalDialogStyles::cross), "ModalDialogStyles.cross");
    EXPECT_EQ(static_cast<int>(ModalDialogStyles::cross), 1);
}

} // namespace
