// The accounting customer list dialog: its rows, filters, search, order, row menu, and how it
// ends in browse and select mode.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/screens/common/AccountingNotice.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "app/shell/AppFlags.h"
#include "common/core/values/Date.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/HeaderCellListView.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/screens/customer/CustomerListScreenTest.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using R = ModalDialogActionResults;
using States = CustomersListRegistrationStates;

// Adds nothing to its base; it gives these tests a suite name of their own. GoogleTest builds a
// new fixture object for each test, so the result and the tasks start empty.
class CustomerListTest : public CustomerListScreenTest
{
};

TEST_F(CustomerListTest, browseModeListsEveryCustomerByNameWithItsRegistrationCell)
{
    // No options are given, which means browse mode on all customers.
    QuarvoComptaCustomerList *list = open();
    EXPECT_TRUE(entryOpen("customer_list"));
    CustomModalDialog *frame = topFrame();
    EXPECT_EQ(frame->options().title, "Liste des clients");
    // The frame brings no buttons because the list has its own row, where the close button is
    // looked for further down.
    EXPECT_EQ(frame->actionButtons(), ModalDialogActionButtons::none);
    EXPECT_EQ(list->height(), QuarvoComptaCustomerList::listHeight);

    EXPECT_EQ(shownNames(list), (QStringList{"Bernard", "Durand", "Martin"}));
    EXPECT_EQ(list->selectedId(), bernard) << "the first row is selected";
    ASSERT_NE(list->registrationFilter(), nullptr);
    EXPECT_EQ(list->registrationFilter()->groupValue(), int(States::all));
    EXPECT_NE(button(list, R::close), nullptr);
    EXPECT_EQ(button(list, R::ok), nullptr);

    QStringList headers;
    for (HeaderCellListView *cell : list->headerCells())
        headers << cell->caption()->text();
    EXPECT_EQ(headers, (QStringList{"Code", "Nom / Prénom", "Code postal / Ville", "Inscription"}));

    // The index comes from the data set because the rows are sorted: Martin, added last with the
    // lowest code, is at index 2 by name.
    const ListRow martinRow = list->controller().rowChild(list->dataSet().indexOfId(martin));
    ASSERT_EQ(martinRow.cells.size(), 4u);
    EXPECT_EQ(martinRow.cells[0].text, "C001");
    EXPECT_EQ(martinRow.cells[1].text, "Madame Martin Zoé");
    EXPECT_EQ(martinRow.cells[2].text, "69001 Lyon");
    ASSERT_TRUE(martinRow.cells[3].child);
    // Part 0 is the check icon and part 1 the date. The expected text goes through the same
    // formatter as the application's dates, from the 2 May 2026, 09:00 that SetUp wrote, so no
    // date format is fixed here.
    EXPECT_EQ(std::get<CellText>(martinRow.cells[3].child->parts[1]).text,
              Date::getLocalString(QDateTime(QDate(2026, 5, 2), QTime(9, 0))));
    const ListRow durandRow = list->controller().rowChild(list->dataSet().indexOfId(durand));
    // std::get throws if the part is of another kind, so this also proves that an unregistered
    // customer gets a button and not a text.
    EXPECT_EQ(std::get<CellButton>(durandRow.cells[3].child->parts[0]).text, "Inscrire");
    // With three rows, index 99 is out of range and must give a row without cells.
    EXPECT_TRUE(list->controller().rowChild(99).cells.empty());

    // The menu is built for the selected row, so the click has to come before the menu is read.
    pressRow(list, durand);
    EXPECT_EQ(list->selectedId(), durand);
    QStringList menu;
    for (const ZuMenuItem &item : list->menuItems())
        menu << item.key + ":" + item.text;
    EXPECT_EQ(menu, (QStringList{"edit:Modifier", "registration:Inscrire"}));
    pressRow(list, martin);
    // The same entry changes its wording with the row: "Inscrire" for Durand, "Réinscrire" for
    // Martin, who is already registered.
    EXPECT_EQ(list->menuItems().last().text, "Réinscrire");
    EXPECT_TRUE(list->menuItems().first().strongSeparator);
}

TEST_F(CustomerListTest, theRegistrationFilterAndTheSearchNarrowTheRows)
{
    QuarvoComptaCustomerList *list = open();
    chooseFilter(list, States::registered);
    EXPECT_EQ(list->registrationFilter()->groupValue(), int(States::registered));
    EXPECT_EQ(shownNames(list), (QStringList{"Martin"}));
    // Bernard, selected at opening, is filtered out, so the selection moves to the first row that
    // remains.
    EXPECT_EQ(list->selectedId(), martin);
    chooseFilter(list, States::noregistered);
    EXPECT_EQ(shownNames(list), (QStringList{"Bernard", "Durand"}));

    // The search applies on top of the filter and ignores case: "dur" finds Durand among the two
    // unregistered customers.
    typeSearch(list, "dur");
    EXPECT_EQ(shownNames(list), (QStringList{"Durand"}));
    EXPECT_EQ(list->selectedId(), durand);
    typeSearch(list, "zzz");
    EXPECT_TRUE(shownNames(list).isEmpty());
    EXPECT_EQ(list->selectedId(), durand) << "the selection stays when nothing remains";
    // The selected id is still Durand's, yet no row shows him, so the menu has nothing to act on.
    EXPECT_TRUE(list->menuItems().isEmpty());
    // Erasing the search leaves the filter in force: Martin stays out.
    typeSearch(list, "");
    EXPECT_EQ(shownNames(list), (QStringList{"Bernard", "Durand"}));
    chooseFilter(list, States::all);
    // "C00" is found in the three codes and in no name, so this also shows that the search covers
    // the code. Ordered by code, Martin (C001) would come first.
    typeSearch(list, "C00");
    EXPECT_EQ(shownNames(list), (QStringList{"Bernard", "Durand", "Martin"}))
        << "the rows keep the order of the sort column after a search";
}

TEST_F(CustomerListTest, aSortableHeaderOrdersAndTheRegistrationHeaderIsInert)
{
    QuarvoComptaCustomerList *list = open();
    // Taps the caption by its column position: 0 is the code, 1 the name, 3 the registration.
    const auto clickHeader = [&](int column) { tap(list->headerCells()[column]->caption()); };
    clickHeader(0);
    EXPECT_EQ(shownNames(list), (QStringList{"Martin", "Durand", "Bernard"})) << "by code";
    // A second tap on the column already in use reverses it: C003, C002, C001.
    clickHeader(0);
    EXPECT_EQ(shownNames(list), (QStringList{"Bernard", "Durand", "Martin"})) << "code desc";
    EXPECT_EQ(list->controller().orderColumnDirection(), OrderDirections::desc);
    // The registration header changes nothing: the order stays on the code column.
    clickHeader(3);
    EXPECT_EQ(list->controller().orderColumnName(), "code");
    EXPECT_FALSE(list->headerCells()[3]->options().onOrder);
    // By name the rows come out just as they did by descending code, so the column name checked
    // below is what proves that the tap was taken.
    clickHeader(1);
    EXPECT_EQ(shownNames(list), (QStringList{"Bernard", "Durand", "Martin"}));
    EXPECT_EQ(list->controller().orderColumnName(), "name");
}

TEST_F(CustomerListTest, theListOpensOnItsRowsNotOnTheSortLinksAboveThem)
{
    QuarvoComptaCustomerList *list = open();
    auto *grid = list->findChild<DatasListView *>();
    ASSERT_NE(grid, nullptr);
    // Asks the window for its own focus widget, which Qt keeps even while the window is not the
    // active one, so the check does not depend on the platform activating it.
    EXPECT_EQ(grid->window()->focusWidget(), grid);
}

TEST_F(CustomerListTest, selectModeReturnsTheChosenCustomerOrNothing)
{
    // Shared by the first two openings, so that OK and Cancel are compared on the same list.
    const CustomerListDialogOptions select{.initialRegistrationState = States::registered,
                                           .selectDialog = true,
                                           .title = "Sélectionnez un client inscrit au service de "
                                                    "l'Urssaf",
                                           .width = 800};
    QuarvoComptaCustomerList *list = open(select);
    EXPECT_EQ(topFrame()->options().title, select.title);
    // Select mode offers no filter to change: the initial state alone decides the rows, here
    // Martin.
    EXPECT_EQ(list->registrationFilter(), nullptr);
    EXPECT_EQ(shownNames(list), (QStringList{"Martin"}));
    // No row is clicked first: Martin, the first row, is already selected, and OK returns him.
    click(button(list, R::ok));
    settle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->result, R::ok);
    EXPECT_EQ(result->id, martin);
    EXPECT_TRUE(result->visibility);
    const auto chosen = chosenAccountingCustomer(*result);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->UrssafApiIdClient, "urssaf-m");
    EXPECT_FALSE(entryOpen("customer_list"));

    // Without the reset, the check after Cancel would pass on the answer left by OK.
    result.reset();
    list = open(select);
    click(button(list, R::cancel));
    settle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->result, R::cancel);
    // -1 stands for no customer, although a row was selected when Cancel was pressed.
    EXPECT_EQ(result->id, -1);
    EXPECT_FALSE(chosenAccountingCustomer(*result));

    // A double click chooses the row.
    result.reset();
    // Opened without an initial state, so that Durand, who is not registered, is among the rows.
    list = open({.selectDialog = true});
    const QPointF at = list->grid()->rowRect(list->dataSet().indexOfId(durand)).center();
    QTest::mouseDClick(list->grid(), Qt::LeftButton, {}, at.toPoint());
    settle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->id, durand);
}

TEST_F(CustomerListTest, okDoesNothingOnAnEmptyListAndTheCrossCloses)
{
    // Done before the list opens, so that its filter on registered customers finds nobody.
    accounting->execute("UPDATE [CUSTOMER] SET [UrssafApiRegistration] = 0");
    QuarvoComptaCustomerList *list =
        open({.initialRegistrationState = States::registered, .selectDialog = true});
    EXPECT_TRUE(shownNames(list).isEmpty());
    EXPECT_EQ(list->selectedId(), -1);
    // With no selection, OK must neither end the dialog nor fill the result; the registry still
    // holds it open.
    click(button(list, R::ok));
    settle();
    EXPECT_FALSE(result);
    EXPECT_TRUE(entryOpen("customer_list"));

    // The flag is static and outlives a test, so it is cleared first; a value left by another test
    // would make the last check fail.
    AppFlags::shellRebuildRequested = false;
    pressCross();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->result, R::close);
    EXPECT_FALSE(entryOpen("customer_list"));
    EXPECT_FALSE(AppFlags::shellRebuildRequested) << "only Fermer asks for it";
}

TEST_F(CustomerListTest, fermerClosesTheBrowseListAndAsksForRefreshes)
{
    // Both flags are cleared first, otherwise a true left by an earlier test would hide a close
    // that asks for nothing.
    AppFlags::dashboardRefreshRequested = false;
    AppFlags::shellRebuildRequested = false;
    QuarvoComptaCustomerList *list = open();
    click(button(list, R::close));
    // No settle between the two clicks, so the second reaches a dialog that is already closing. It
    // must still end with one close and nothing left to pop.
    click(button(list, R::close)); // a second press before the route has gone
    settle();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->result, R::close);
    // Bernard was selected, but closing a browse list chooses nobody.
    EXPECT_EQ(result->id, -1);
    EXPECT_FALSE(entryOpen("customer_list"));
    EXPECT_FALSE(Pages::canPop());
    EXPECT_TRUE(AppFlags::dashboardRefreshRequested);
    EXPECT_TRUE(AppFlags::shellRebuildRequested);
}

// The customers are read off the interface thread: while the accounting program holds the
// file under its write lock the list shows its loading state and the window keeps handling
// events; the rows come once the lock is gone. A read that fails leaves the list empty.
TEST_F(CustomerListTest, theListFillsOffTheInterfaceThreadAndIsEmptyWhenTheReadFails)
{
    // Taken on the test's own connection before the dialog opens, so the list's read has to wait
    // from its start.
    accounting->execute("BEGIN EXCLUSIVE");
    // Opened by hand because the fixture's open waits for the rows, which cannot come before the
    // lock is released further down.
    tasks.push_back(
        ShowQuarvoComptaCustomerListDialog(&mainWindow(), {}).then([this](ModalDialogReturn r) {
            result = r;
        }));
    auto *list = topBody<QuarvoComptaCustomerList>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isBusy());
    EXPECT_TRUE(list->busyIndicator()->isVisible());

    int ticks = 0;
    bool loadingAtRelease = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // About 200 ms at 10 ms a tick. The equality makes the COMMIT run once, even if the timer
        // ticks again before the rows arrive.
        if (++ticks == 20) {
            // Sampled before the COMMIT, since the read may finish at any moment after it.
            loadingAtRelease = list->isBusy() && !list->isLoaded() && list->dataSet().isEmpty();
            accounting->execute("COMMIT");
        }
    });
    timer.start();
    // The wait runs the event loop, so the timer that releases the lock fires inside it. A read
    // that blocked the interface thread would stop the ticks, and the lock would stay.
    ASSERT_TRUE(waitFor([list] { return list->isLoaded(); }));
    timer.stop();
    EXPECT_GE(ticks, 20) << "the event loop ran while the read waited";
    EXPECT_TRUE(loadingAtRelease);
    EXPECT_FALSE(list->busyIndicator()->isVisible());
    EXPECT_EQ(shownNames(list), (QStringList{"Bernard", "Durand", "Martin"}));
    EXPECT_EQ(list->selectedId(), bernard);
    click(button(list, R::close));
    settle();

    // The accounting file unlinked meanwhile.
    QuarvoCompta::connected = false;
    // The fixture's open waits for the list to be loaded, so a read that fails must still end the
    // loading; rows are not required for it.
    list = open({.selectDialog = true});
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isBusy());
    EXPECT_TRUE(shownNames(list).isEmpty());
    EXPECT_EQ(list->selectedId(), -1);
}

// A crafted accounting file: a generated column that makes every customer row 400 MB long.
// The read stops at once on the link's length limit, far within its deadline, without copying
// the values, and the list says what happened instead of staying empty.
TEST_F(CustomerListTest, aRowTooLargeToReadEndsTheListAtOnceWithANotice)
{
    // A virtual column is computed when it is read, so the file itself does not grow, and SQLite
    // accepts no stored generated column in ALTER TABLE.
    accounting->execute("ALTER TABLE [CUSTOMER] ADD COLUMN [Junk] BLOB GENERATED ALWAYS AS "
                        "(zeroblob(400000000)) VIRTUAL");
    QElapsedTimer clock;
    clock.start();
    auto *list = open();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([list] { return list->isLoaded(); }, 20000));
    // The clock started before the opening, so this covers the whole read. The limit is tighter
    // than the 20 s wait above, which leaves a slow read time to finish and be reported here as
    // slow.
    EXPECT_LT(clock.elapsed(), 5000) << "ended at once, not by the 30 s deadline";
    EXPECT_FALSE(list->busyIndicator()->isVisible());
    EXPECT_TRUE(shownNames(list).isEmpty());
    ASSERT_TRUE(list->notice()->isVisible());
    // The text is compared with that of the size failure, so a notice about another kind of
    // failure does not pass.
    EXPECT_EQ(list->notice()->text(), AccountingNotice::text(FailureKind::tooLarge));
}

} // namespace

namespace {

// What a screen reader reads of the list: each row as a sighted user reads it, its
// registration included (the check of a registered customer, the "Inscrire" of one who is
// not), the search box and the registration filter by their names.
TEST_F(CustomerListTest, screenReadersReadTheRowsWithTheirRegistrationAndTheBarsControlsByName)
{
    QuarvoComptaCustomerList *list = open();
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(list->grid());
    ASSERT_NE(rows, nullptr);
    struct Case
    {
        qint64 id;
        QString registration;
    };
    // The registration is spelt out here because the cell shows it as an icon or a button, while
    // the reader has to hear it in words.
    const Case cases[] = {
        {martin, QStringLiteral("inscrit ") +
                     Date::getLocalString(QDateTime(QDate(2026, 5, 2), QTime(9, 0)))},
        {durand, QStringLiteral("non inscrit")},
        {bernard, QStringLiteral("non inscrit")},
    };
    for (const Case &c : cases) {
        const int index = list->dataSet().indexOfId(c.id);
        ASSERT_GE(index, 0);
        const QuarvoComptaCustomerModel &row = list->dataSet().rows()[index];
        SCOPED_TRACE(row.Name.toStdString());
        // The grid's accessible children follow the rows, so a data set index is also a child
        // index.
        QAccessibleInterface *item = rows->child(index);
        ASSERT_NE(item, nullptr);
        // A cell that shows nothing (no town) says nothing.
        QStringList shown{row.Code, row.PersonNameDesc, row.PersonCityDesc, c.registration};
        // Empty pieces go before the join, otherwise a customer without a town would be expected
        // with two commas in a row; three pieces remain instead of four.
        shown.removeAll(QString());
        EXPECT_EQ(item->text(QAccessible::Name), shown.join(QStringLiteral(", ")));
    }

    // Asked of the inner editor, the widget that takes the typing, as that is where a screen
    // reader lands.
    QAccessibleInterface *search =
        QAccessible::queryAccessibleInterface(list->searchBox()->editor());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->role(), QAccessible::EditableText);
    EXPECT_EQ(search->text(QAccessible::Name), QStringLiteral("Rechercher un client"));

    QAccessibleInterface *filter =
        QAccessible::queryAccessibleInterface(list->registrationFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->text(QAccessible::Name), QStringLiteral("Inscription"));
    QStringList choices;
    for (int i = 0; i < filter->childCount(); ++i) {
        // The segments present themselves as radio buttons, which tells the user that one choice
        // excludes the others.
        EXPECT_EQ(filter->child(i)->role(), QAccessible::RadioButton);
        choices << filter->child(i)->text(QAccessible::Name);
    }
    // The order matters as well as the words, since the fixture picks a segment by the number of
    // its state.
    EXPECT_EQ(choices, (QStringList{"Tout", "Inscrits", "Non inscrits"}));
}

} // namespace
