// Every form, list and message screen walked with Tab and Shift+Tab as a keyboard user does:
// each control a pointer can act on (fields, buttons of the frames and messages, toolbar icons,
// segments, month grids, the path picker, the grids) is reached once per cycle, none is
// skipped, no subset loops, a grid is left as any other control, and the icons and buttons of a
// grid's selected row are reached from it. The dialogs' Ok and Annuler answer the keyboard.

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/edit/ShowCustomerEdit.h"
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"
#include "app/screens/paymentrequest/edit/ShowPaymentRequestEdit.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/ShowPaymentRequestListDialog.h"
#include "app/screens/search/ShowAtpSearchDialog.h"
#include "app/screens/settings/ShowSettingDialog.h"
#include "app/screens/urssaf_login/ShowUrssafLoginEditDialog.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/calendar/ShowDateCalendarPicker.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/display/ZuIcon.h"
#include "tests/screens/shell/AllScreensTest.h"
#include "tests/screens/support/TabWalk.h"
#include "tests/support/PersonTyping.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QApplication>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Waits until no list of the dialog on top shows its busy indicator any more.
bool listsLoaded(QWidget *root)
{
    // A single look with no waiting of its own: walk() polls it through waitFor. Just one kind of
    // grid can answer false, a visible one whose direct parent is a PaymentRequestList that is not
    // loaded yet. Grids with another parent, and screens without a grid, count as loaded at once.
    for (auto *grid : root->findChildren<DatasListView *>()) {
        if (!grid->isVisible())
            continue;
        if (auto *requests = qobject_cast<PaymentRequestList *>(grid->parentWidget());
            requests && !requests->isLoaded())
            return false;
    }
    return true;
}

} // namespace

// Fixture of the two keyboard tests. SetUp leaves one customer with two invoices, one that already
// has a payment request and one without. walk() opens a screen, works out which controls Tab must
// reach, checks the cycle and closes the screen again, so one test can walk many screens one after
// the other.
class KeyboardWalkTest : public AllScreensTest
{
protected:
    void SetUp() override
    {
        // The order of these steps matters: the invoices need the customer's accounting id, and
        // the request needs both the customer and its invoice.
        AllScreensTest::SetUp();
        martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
        invoice = addInvoice(martin.accountingId, {{50, 2, 20}});
        prepared = prepare(martin, invoice).Id;
        // This invoice gets no request, so the edit dialog can be opened on it as a new request,
        // while `prepared` serves the dialog that edits a stored one.
        unused = addInvoice(martin.accountingId, {{30, 1, 10}});
    }

    QuarvoComptaCustomerModel accountingCustomer()
    {
        // Read again from the linked accounting file at each call. When no row has the id, the
        // result is a default model and not a failure, so a missing customer would show up later,
        // in the screen that receives it.
        QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
        customers.idFilter = martin.accountingId;
        return customers.fill() > 0 ? customers.rows()[0] : QuarvoComptaCustomerModel();
    }
    QuarvoComptaAccountingDocumentModel offered(qint64 id)
    {
        QuarvoComptaAccountingDocumentDataSet invoices(AccountingFileLink::openLinked());
        // The id goes in with the fill itself here, and not through a filter set beforehand. As
        // with the customer, no row gives a default model.
        return invoices.fill({.id = id}) > 0 ? invoices.rows()[0]
                                             : QuarvoComptaAccountingDocumentModel();
    }

    // Opens a screen through `show` (its road kept running), waits for its rows, and walks it:
    // in the order `order` gives when there is one, else in any order from the control that
    // holds the focus when the screen opens. Then reaches the row actions of its grids.
    using Show = std::function<QCoro::Task<>()>;
    using Order = std::function<QList<QWidget *>(CustomModalDialog *frame)>;
    // The ASSERT_ checks inside return from walk() and not from the test, so the caller's loop
    // still goes on to the next screen. The trace puts the screen's name in front of each failure.
    void walk(const QString &name, const Show &show, const Order &order)
    {
        SCOPED_TRACE(name.toStdString());
        // Calling show() opens the screen. Its task ends when the screen is closed at the end of
        // walk(), so it is kept in the fixture's list in the meantime.
        tasks.push_back(show());
        settle();
        ModalRoute *route = ModalRoute::top();
        ASSERT_NE(route, nullptr);
        activateTopRoute();
        // The wait comes before the controls are collected: what is expected must be read from the
        // screen in its settled state, with its rows in place, and not from a list that is still
        // loading.
        ASSERT_TRUE(waitFor([route] { return listsLoaded(route); }));
        settle();
        QList<QWidget *> expected = tabControls(route);
        ASSERT_FALSE(expected.isEmpty());
        if (order) {
            const QList<QWidget *> ordered = order(topFrame());
            // Just the two counts are compared here; the controls themselves are checked by the
            // cycle below, which follows `ordered`. An order that comes back empty, because the
            // frame holds another body, fails here since `expected` is known not to be empty.
            EXPECT_EQ(describeControls(ordered).size(), expected.size())
                << "the order names every control: "
                << describeControls(expected).join(QStringLiteral("; ")).toStdString();
            expected = ordered;
        } else if (QWidget *focus = PersonTyping::target(); focus && route->isAncestorOf(focus)) {
            // The walk starts where the screen puts the focus.
            const qsizetype at = expected.indexOf(tabControlOf(focus));
            // indexOf gives -1 when the focused control is not among those Tab should reach. The
            // check reports it and the walk goes on with the list unchanged.
            EXPECT_GE(at, 0) << "the screen opens with the focus on "
                             << describeControl(focus).toStdString() << ", which Tab skips";
            // The focused control is moved to the front and the others keep their places; the list
            // is not rotated. With A, B, C, D and the focus on C, `at` is 2 and the list becomes
            // C, A, B, D. That is enough because without a given order the sequence of the others
            // is not compared.
            if (at > 0)
                expected.move(at, 0);
        }
        PersonTyping typing(clock());
        // The last argument says whether the sequence counts: it is true when the caller gave an
        // order, and false when it is enough that each control is met once per cycle.
        expectTabCycle(typing, name, expected, bool(order));
        for (DatasListView *grid : route->findChildren<DatasListView *>()) {
            // Row actions belong to the selected row, so a hidden grid, or one with no selection
            // (a negative index), has nothing to reach.
            if (grid->isVisible() && grid->selectedIndex() >= 0)
                expectRowActionsReached(typing, name, grid);
        }
        // Closing the routes also lets the task started above finish. The next screen then opens
        // from the bare main window, and ModalRoute::top() cannot hand it this one.
        Pages::popUntilRoot(&mainWindow());
        settle();
    }

    RegisteredCustomer martin;
    qint64 invoice = -1;
    qint64 prepared = -1;
    qint64 unused = -1;
    // The settings dialog is given the address of this object, so it has to live at least as long
    // as that dialog.
    FakeFileDialogService fileDialogs;
};

TEST_F(KeyboardWalkTest, everyFormAndListIsWalkedWholeByTab)
{
    // Chained with then(), these drop the dialog's answer and turn its task into the QCoro::Task<>
    // that Show returns. The second does the same for the messages, whose answer has another type.
    const auto ignore = [](ModalDialogReturn) {};
    const auto ignoreAnswer = [](dialogReturn) {};
    // The customer form: row by row, left to right, then the frame's bar and its cross.
    const Order customerRows = [](CustomModalDialog *frame) {
        // Any other body, or no frame at all, gives an empty order, which walk() reports as a
        // wrong number of controls.
        auto *form = frame ? qobject_cast<CustomerEditCustomForm *>(frame->body()) : nullptr;
        QList<QWidget *> order;
        if (!form)
            return order;
        // The sequence of these names is what the test checks: moving a field in the form means
        // moving its name here. Each name adds whatever controls its field holds, so the number of
        // names need not equal the number of Tab stops.
        for (const char *name : {"civility",
                                 "lastname",
                                 "usename",
                                 "firstname",
                                 "dateofbirth",
                                 "cityofbirth",
                                 "countryofbirth",
                                 "phone",
                                 "email",
                                 "addressno",
                                 "addressrepeatindex",
                                 "addresstype",
                                 "address",
                                 "addresscomplement",
                                 "addressname",
                                 "addresscity",
                                 "addresscountry",
                                 "bankholder",
                                 "bankiban",
                                 "bankbic"})
            order << tabControls(form->field(QLatin1String(name)));
        order << tabControls(frame->actionBar()) << frame->closeCross()->icon();
        return order;
    };
    struct Screen
    {
        QString name;
        Show show;
        Order order;
    };
    // The lambdas capture by reference and run when walk() calls them, not when the table is
    // built. The screens are therefore opened one at a time, in the order of the table, on the
    // same application.
    const Screen screens[] = {
        {"payment request edit dialog",
         [&] {
             return ShowPaymentRequestEdit(&mainWindow(), {.customerDatas = martin.local,
                                                           .invoiceDatas = offered(unused)})
                 .then(ignore);
         },
         {}},
        {"payment request list",
         [&] { return ShowPaymentRequestListDialog(&mainWindow()).then(ignore); },
         {}},
        {"customer registration dialog",
         [&] {
             // No local record is passed, just the accounting customer, so the form opens as a
             // registration.
             return ShowCustomerEdit(&mainWindow(), std::nullopt, accountingCustomer(),
                                     {.isRegistration = true})
                 .then(ignore);
         },
         customerRows},
        {"customer list",
         [&] { return ShowQuarvoComptaCustomerListDialog(&mainWindow()).then(ignore); },
         {}},
        {"customer list, select mode",
         [&] {
             return ShowQuarvoComptaCustomerListDialog(
                        &mainWindow(),
                        {.initialRegistrationState = CustomersListRegistrationStates::registered,
                         .selectDialog = true,
                         .width = 800})
                 .then(ignore);
         },
         {}},
        {"invoice list, select mode",
         [&] {
             return ShowQuarvoComptaAccountingDocumentListDialog(
                        &mainWindow(),
                        {.idCustomer = martin.accountingId, .selectDialog = true, .width = 800})
                 .then(ignore);
         },
         {}},
        {"URSSAF search", [&] { return ShowAtpSearchDialog(&mainWindow()).then(ignore); }, {}},
        {"settings",
         [&] { return ShowSettingDialog(&mainWindow(), &fileDialogs).then(ignore); },
         {}},
        {"URSSAF credentials, connected",
         [&] { return ShowUrssafLoginEditDialog(&mainWindow()).then(ignore); },
         {}},
        {"URSSAF credentials, not connected",
         [&] {
             // Runs when this entry is walked. Nothing here connects again, so the entry that
             // needs the connection stands before this one, and any screen added below starts
             // without it.
             disconnectUrssaf();
             return ShowUrssafLoginEditDialog(&mainWindow()).then(ignore);
         },
         {}},
        {"calendar, month",
         [&] {
             return ShowDateCalendarPicker(&mainWindow(), QDateTime(QDate(2026, 5, 12), {}),
                                           YearPeriods::month)
                 .then([](DateCalendarPickerReturn) {});
         },
         {}},
        {"calendar, quarter",
         [&] {
             return ShowDateCalendarPicker(&mainWindow(), QDateTime(QDate(2026, 5, 12), {}),
                                           YearPeriods::quarter)
                 .then([](DateCalendarPickerReturn) {});
         },
         {}},
        {"message with its toggle",
         [&] {
             return Dialogs::showInformation(&mainWindow(),
                                             {.buttons = dialogButtons::okcancel,
                                              .messageText = QStringLiteral("Période non valide"),
                                              .visibilityOption = true})
                 .then(ignoreAnswer);
         },
         {}},
        {"confirmation",
         [&] {
             return Dialogs::showConfirm(&mainWindow(), QStringLiteral("Envoyer la demande\u00A0?"),
                                         QStringLiteral("Envoi"))
                 .then(ignoreAnswer);
         },
         {}},
    };
    for (const Screen &screen : screens)
        walk(screen.name, screen.show, screen.order);
}

TEST_F(KeyboardWalkTest, okAndAnnulerOfTheEditDialogsAnswerTheKeyboard)
{
    // From where the dialog puts the focus, Tab reaches "Annuler" and "Ok"; Space or Enter
    // press them: Ok saves (the dialog comes back with what it saved), Annuler leaves.
    using R = ModalDialogActionResults;
    // One row per dialog: how to open it, which result Ok must give, and how to tell from the
    // answer that something was saved.
    struct Dialog
    {
        QString name;
        std::function<QCoro::Task<ModalDialogReturn>()> show;
        // The record after Ok (the credentials dialog always answers `close`), and what says
        // that Ok saved.
        R okResult;
        std::function<bool(const ModalDialogReturn &)> saved;
    };
    const Dialog dialogs[] = {
        {"payment request edit",
         [&] {
             // The request already stored by SetUp is edited, so a save must come back with that
             // same id.
             return ShowPaymentRequestEdit(&mainWindow(),
                                           {.requestDatas = storedRequest(prepared)});
         },
         R::ok, [this](const ModalDialogReturn &r) { return r.id == prepared; }},
        {"customer form",
         [&] { return ShowCustomerEdit(&mainWindow(), martin.local, accountingCustomer()); }, R::ok,
         [](const ModalDialogReturn &r) { return r.customer != nullptr; }},
        {"URSSAF credentials", [&] { return ShowUrssafLoginEditDialog(&mainWindow()); }, R::close,
         [](const ModalDialogReturn &) { return true; }},
    };
    for (const Dialog &dialog : dialogs) {
        // Annuler goes first. Each pass opens the dialog anew, and leaving by Annuler is expected
        // to save nothing, so the Ok pass starts from the same record.
        for (const bool ok : {false, true}) {
            const std::string name = dialog.name.toStdString() + (ok ? ", Ok" : ", Annuler");
            // Shared: a failed check leaves the dialog to the fixture, which ends it later.
            const auto answer = std::make_shared<std::optional<ModalDialogReturn>>();
            // The answer stays empty until the dialog closes; a filled optional is how the wait
            // below knows that the key press was taken.
            tasks.push_back(dialog.show().then([answer](ModalDialogReturn r) { *answer = r; }));
            settle();
            ASSERT_NE(ModalRoute::top(), nullptr) << name;
            activateTopRoute();
            settle();
            ModalButton *button = topFrame()->buttonsRow()->button(ok ? R::ok : R::cancel);
            ASSERT_NE(button, nullptr) << name;
            PersonTyping typing(clock());
            // The bound of 40 presses ends the loop when the button is not in the Tab cycle, and
            // the check that follows then fails by name. If the button holds the focus from the
            // start, no Tab is pressed.
            for (int presses = 0; presses < 40 && PersonTyping::target() != button; ++presses)
                walkTab(typing, 1);
            ASSERT_EQ(PersonTyping::target(), button) << name << ": never reached by Tab";
            // Each pass tries one key: Enter on Ok and Space on Annuler. The other two pairs are
            // not covered here.
            typing.press(ok ? Qt::Key_Return : Qt::Key_Space);
            ASSERT_TRUE(waitFor([answer] { return answer->has_value(); })) << name;
            if (ok) {
                EXPECT_EQ((*answer)->result, dialog.okResult) << name;
                EXPECT_TRUE(dialog.saved(**answer)) << name;
            } else {
                EXPECT_FALSE((*answer)->ok()) << name;
            }
            // The route must be gone once the answer has come; otherwise the next pass would find
            // this dialog on top in place of its own.
            EXPECT_EQ(ModalRoute::top(), nullptr) << name;
        }
    }
}
