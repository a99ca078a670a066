// The registration and edit roads started from the accounting customer list, against the
// URSSAF stand-in, on real accounting and own databases.

#include "tests/screens/customer/RegistrationRoadTest.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/InFlightWork.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/list/CustomersListController.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/calendar/DateCalendarPickerReturn.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/menu/ZuMenuPopup.h"
#include "common/widgets/menu/zuMenuList.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using R = ModalDialogActionResults;
using Endpoint = UrssafTestServer::Endpoint;

} // namespace

// A whole registration, from the row's button to both databases. The reply is queued first, the
// dialog's OK sends the customer, and the success message marks the point where the stores can be
// read. The checks then follow the data outwards: text shown, body sent, accounting row, local
// row, list row.
TEST_F(RegistrationRoadTest, anAcceptedRegistrationIsStoredInBothDatabasesAndTold)
{
    server->enqueue(Endpoint::customer,
                    {.body = R"({"idClient":"11111111-2222-4333-8444-555555555555"})"});
    QuarvoComptaCustomerList *list =
        open({.initialRegistrationState = CustomersListRegistrationStates::noregistered});
    // Taken before the press: one string for a column, with its storage type, as in
    // "UrssafApiRegistration=integer:1". A value rewritten with another type therefore counts as a
    // change too.
    const QStringList before = durandSnapshot();
    pressRegistrationPart(list, durand, 0);

    CustomerEditCustomForm *form = customerDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->model().Id, stored.Id) << "the local customer linked to the row";
    type(form->textField("email"), "marie.nouvelle@example.fr");
    pressOk();

    ZuDialogButtons *done = message("Inscription effectuée\u00A0!!");
    ASSERT_NE(done, nullptr);
    // The expected customer is the stored one plus the typed email. It serves twice, for the
    // message text and for the request body, so a field lost between form and request shows up as
    // a difference.
    CustomerModel typed = stored;
    typed.Email = "marie.nouvelle@example.fr";
    EXPECT_EQ(done->messageText()->text(),
              CustomerRegistration::successText(typed, "11111111-2222-4333-8444-555555555555"));

    // The body sent is the registration message of the customer as typed.
    const QList<UrssafTestServer::Request> calls = server->requests(Endpoint::customer);
    // Fatal, because calls[0] is read next and would be out of range on an empty list.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(QString::fromUtf8(calls[0].body), CustomerHelper::toAPIJsonString(typed));

    // The accounting customer: its three URSSAF columns only.
    const QStringList after = durandSnapshot();
    EXPECT_TRUE(after.contains("UrssafApiRegistration=integer:1"));
    EXPECT_TRUE(after.contains("UrssafApiIdClient=text:11111111-2222-4333-8444-555555555555"));
    // Both copies lose their UrssafApi columns, as those are meant to differ. What is left must
    // match exactly, which also catches a write that touches Mod_Date.
    QStringList unchanged = after, was = before;
    unchanged.removeIf([](const QString &c) { return c.startsWith("UrssafApi"); });
    was.removeIf([](const QString &c) { return c.startsWith("UrssafApi"); });
    EXPECT_EQ(unchanged, was) << "Mod_Date and every other column byte-identical";

    // The same local customer, updated.
    EXPECT_EQ(localCustomerCount(), 1);
    const CustomerModel local = localCustomerOf(durand);
    // A count of 1 alone would also hold after a delete and an insert; the same Id shows that the
    // existing row was updated.
    EXPECT_EQ(local.Id, stored.Id);
    EXPECT_EQ(local.AtpIdClient, "11111111-2222-4333-8444-555555555555");
    EXPECT_EQ(local.Email, "marie.nouvelle@example.fr");

    // The row shows the registration at once, still under "Non inscrits".
    EXPECT_TRUE(list->dataSet().rowOfId(durand)->UrssafApiRegistration);
    // The list was opened on the customers not registered. Durand now has the flag and still stays
    // in view, so the filter is not applied again when a registration succeeds.
    EXPECT_EQ(shownNames(list), (QStringList{"Bernard", "Durand"}));
    answer(done, ModalDialogActionResults::close);
    EXPECT_FALSE(list->isRegistering(durand));
}

TEST_F(RegistrationRoadTest, aFirstRegistrationCompletesThePrefillAndInsertsTheLocalCustomer)
{
    // Removes the local customer that SetUp stored for Durand. Without this the form would open on
    // that record, and neither the prefill nor the insert would be exercised.
    own->execute("DELETE FROM [CUSTOMER]");
    accounting->execute("UPDATE [CUSTOMER] SET [Address1] = '12 rue de la Paix', "
                        "[PostCode] = '75011', [Phone1] = '06 12 34 56 78' WHERE [Id] = ?",
                        {durand});
    // Stands in for the calendar window: it answers at once with 12 April 1980 and hands back the
    // period it was given, so a tap on the calendar button fills the date without a second window.
    ZuInputDateDesktopPicker::setCalendarOpener(
        [](QWidget *, QDateTime, YearPeriods period) -> QCoro::Task<DateCalendarPickerReturn> {
            co_return DateCalendarPickerReturn{R::ok, period,
                                               QDateTime(QDate(1980, 4, 12), QTime(0, 0))};
        });
    QuarvoComptaCustomerList *list = open();
    pressRow(list, durand);
    // Calls the menu entry's action directly, so this road starts without the row's button, which
    // the test above uses.
    list->actions("registration", *list->dataSet().rowOfId(durand));
    CustomerEditCustomForm *form = customerDialog();
    ASSERT_NE(form, nullptr);
    // An Id of -1 marks a customer that has no local row yet; the link to the accounting record is
    // already set, and the insert keeps it.
    EXPECT_EQ(form->model().Id, -1) << "prefilled from the accounting customer";
    EXPECT_EQ(form->model().IdCustomerQVO, durand);

    // What the accounting program does not know.
    tap(form->dateOfBirthField()->calendarButton());
    InputCityPicker *birth = form->cityOfBirthField();
    birth->postcodeBox()->setFocus();
    // The postcode is the one thing typed for the place of birth. From 69001 the field has to find
    // the rest by itself: the city Lyon and the department 069, both checked on the stored
    // customer below.
    QTest::keyClicks(birth->postcodeBox(), "69001");
    settle();
    type(form->textField("email"), "paul.durand@example.fr");
    type(form->textField("bankholder"), "Monsieur Paul Durand");
    type(form->textField("bankiban"), "FR7630006000011234567890189");
    type(form->textField("bankbic"), "BNPAFRPPXXX");
    pressOk();
    ZuDialogButtons *done = message("Inscription effectuée\u00A0!!");
    // The model is printed when no message came, which is what happens if the form keeps the
    // dialog open because of a value it does not accept.
    ASSERT_NE(done, nullptr) << form->model().toString().toStdString();
    answer(done, ModalDialogActionResults::close);
    // The opener is set on the class, not on one field, so it would outlive this test and answer
    // for the calendars of later ones.
    ZuInputDateDesktopPicker::setCalendarOpener({});

    const CustomerModel local = localCustomerOf(durand);
    EXPECT_EQ(localCustomerCount(), 1);
    EXPECT_EQ(local.AtpIdClient, "0a1b2c3d-0000-4000-8000-000000000001");
    EXPECT_EQ(local.LastName, "Durand");
    EXPECT_EQ(local.CityOfBirth, "Lyon");
    EXPECT_EQ(local.DepartmentCodeOfBirth, "069");
    EXPECT_EQ(local.DateOfBirth->date(), QDate(1980, 4, 12));
    EXPECT_EQ(accountingCustomer(durand).UrssafApiIdClient, local.AtpIdClient);

    // "Réinscrire": the same local customer, a new identifier everywhere.
    server->enqueue(Endpoint::customer, {.body = R"({"idClient":"second-id"})"});
    pressRow(list, durand);
    EXPECT_EQ(list->menuItems().last().text, "Réinscrire");
    list->actions("registration", *list->dataSet().rowOfId(durand));
    form = customerDialog();
    ASSERT_NE(form, nullptr);
    // The second time the form opens on the row inserted above instead of a new prefill with Id
    // -1. If it did not, OK would leave two local customers for one accounting record.
    EXPECT_EQ(form->model().Id, local.Id);
    EXPECT_TRUE(form->focusList().get("phone")) << "a registered customer";
    pressOk();
    answer(message("Inscription effectuée\u00A0!!"), ModalDialogActionResults::close);
    EXPECT_EQ(localCustomerCount(), 1);
    EXPECT_EQ(localCustomerOf(durand).Id, local.Id);
    EXPECT_EQ(localCustomerOf(durand).AtpIdClient, "second-id");
    EXPECT_EQ(accountingCustomer(durand).UrssafApiIdClient, "second-id");
}

TEST_F(RegistrationRoadTest, aRefusalShowsUrssafsTextAndNoChangesNothing)
{
    // A 400 whose body carries code, message and description. The three are shown in that order,
    // and the accents in them have to survive the way from the UTF-8 body to the dialog.
    server->enqueue(Endpoint::customer,
                    {.status = 400,
                     .body = R"({"code":"ERR_NOM","message":"Le nom de naissance est erroné",)"
                             R"("description":"Caractères acceptés : lettres non accentuées"})",
                     .contentType = "application/json; charset=utf-8"});
    QuarvoComptaCustomerList *list = open();
    const QStringList before = durandSnapshot();
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();

    ZuDialogButtons *refusal = message("Echec de l'inscription");
    ASSERT_NE(refusal, nullptr);
    // Compared in full: the code, a blank line, message and description on following lines,
    // another blank line, then the question that the buttons yes and no answer.
    EXPECT_EQ(refusal->messageText()->text(),
              "Code erreur: ERR_NOM\n\nLe nom de naissance est erroné\n"
              // URSSAF's own words, as it wrote them (raw: kept as they are).
              R"(Caractères acceptés : lettres non accentuées)"
              "\n\n"
              "Souhaitez-vous corriger la saisie de l'inscription\u00A0?");
    answer(refusal, ModalDialogActionResults::no);
    // The list itself counts as one route, so more than one would mean that a dialog or message is
    // still open.
    EXPECT_FALSE(Pages::routes().size() > 1) << "the road has ended";
    EXPECT_EQ(durandSnapshot(), before);
    EXPECT_EQ(localCustomerOf(durand).AtpIdClient, "");
    // An unchanged modification date shows that the local row was not written at all, not even
    // with the same values.
    EXPECT_EQ(localCustomerOf(durand).ModDate, stored.ModDate);
    EXPECT_FALSE(list->dataSet().rowOfId(durand)->UrssafApiRegistration);
}

TEST_F(RegistrationRoadTest, yesReopensTheDialogWithTheTypedValues)
{
    // The two replies are used in order, one for each OK. The first has a code and so reads as a
    // refusal; the second is plain text without a code and takes the unknown error wording.
    server->enqueue(Endpoint::customer, {.status = 400, .body = R"({"code":"ERR"})"});
    // A client error: nothing was taken (a server error is a registration in doubt).
    server->enqueue(Endpoint::customer,
                    {.status = 404, .body = "Ressource introuvable", .contentType = "text/plain"});
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    CustomerEditCustomForm *form = customerDialog();
    ASSERT_NE(form, nullptr);
    type(form->textField("usename"), "Lafleur");
    pressOk();
    answer(message("Echec de l'inscription"), ModalDialogActionResults::yes);

    // Fetched again: the first dialog was closed by OK, and the form of the reopened one is
    // another object.
    form = customerDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->textField("usename")->value(), "Lafleur") << "as typed before";
    EXPECT_EQ(form->model().IdCustomerQVO, durand);
    pressOk();
    ZuDialogButtons *unknown = message("Echec de l'inscription");
    ASSERT_NE(unknown, nullptr);
    // Just the start is compared, as the question whether to correct the entry follows the
    // server's text.
    EXPECT_TRUE(unknown->messageText()->text().startsWith(
        "Erreur inconnue\u00A0!!\n\nRessource introuvable\n\n"));
    answer(unknown, ModalDialogActionResults::no);
    // One request for each OK: the answer "yes" reopens the dialog and sends nothing by itself.
    EXPECT_EQ(server->requests(Endpoint::customer).size(), 2);
    EXPECT_EQ(localCustomerOf(durand).UseName, stored.UseName) << "nothing stored";
}

TEST_F(RegistrationRoadTest, anAcceptedRegistrationWhoseLocalWriteFailsIsToldWithItsReference)
{
    // Holding the answer opens a gap between the arrival of the request and the storing of its
    // result. The database is made unwritable inside that gap, so the failure hits the store and
    // not an earlier step.
    server->holdAnswers(Endpoint::customer);
    server->enqueue(Endpoint::customer, {.body = R"({"idClient":"kept-reference"})"});
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    // Once the registration left, the own database refuses every write, as a full disk does.
    ASSERT_TRUE(waitFor([&] { return server->requests(Endpoint::customer).size() == 1; }));
    // SQLite keeps query_only for one connection, so this refuses the road's writes as long as
    // they go through `own`. Reads still work.
    own->execute("PRAGMA query_only = 1");
    server->releaseAnswers(Endpoint::customer);

    ZuDialogButtons *incomplete = message(CustomerRegistration::incompleteTitle());
    ASSERT_NE(incomplete, nullptr);
    const QString text = incomplete->messageText()->text();
    EXPECT_TRUE(text.contains("kept-reference"));
    EXPECT_TRUE(text.contains("disque plein ou écriture refusée")) << "why, in French";
    EXPECT_FALSE(text.contains("readonly")) << "never SQLite's own text";
    // The two stores do not depend on each other: the failed local write neither prevents nor
    // undoes the accounting one.
    EXPECT_TRUE(accountingSnapshot(durand).contains("UrssafApiIdClient=text:kept-reference"))
        << "the write that could be made was made";
    EXPECT_TRUE(list->dataSet().rowOfId(durand)->UrssafApiRegistration);
    answer(incomplete, ModalDialogActionResults::close);
    // The setting lasts as long as the connection does, so it is lifted before anything else needs
    // to write there.
    own->execute("PRAGMA query_only = 0");
}

TEST_F(RegistrationRoadTest, aRegistrationStoredInPartIsToldAlsoWhenTheListHasBeenClosed)
{
    server->holdAnswers(Endpoint::customer);
    server->enqueue(Endpoint::customer, {.body = R"({"idClient":"told-anyway"})"});
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    // OK, then the list closed before the road goes on.
    click(topFrame()->buttonsRow()->button(R::ok));
    // Takes the list away with whatever lies above it, so `list` is not used from here on. The
    // road has to finish and tell its result without the page that started it.
    Pages::popUntilRoot(&mainWindow());
    // Once the registration left, the own database refuses every write, as a full disk does.
    ASSERT_TRUE(waitFor([&] { return server->requests(Endpoint::customer).size() == 1; }));
    own->execute("PRAGMA query_only = 1");
    server->releaseAnswers(Endpoint::customer);

    ZuDialogButtons *incomplete = message(CustomerRegistration::incompleteTitle());
    ASSERT_NE(incomplete, nullptr);
    EXPECT_TRUE(incomplete->messageText()->text().contains("told-anyway"));
    EXPECT_TRUE(accountingSnapshot(durand).contains("UrssafApiIdClient=text:told-anyway"));
    answer(incomplete, ModalDialogActionResults::close);
    own->execute("PRAGMA query_only = 0");
}

// The list closes while URSSAF's answer is on its way: whatever it answered is told over the
// application's window.
TEST_F(RegistrationRoadTest, everyAnswerIsToldAlsoWhenTheListHasBeenClosed)
{
    struct Case
    {
        const char *what;
        UrssafTestServer::Reply reply;
        QString title;
        QString text;
    };
    // With the list closed, the refusal ends after URSSAF's text. The question whether to correct
    // the entry, seen when the list is open, is left out, and the full comparison below would
    // catch it.
    const Case cases[] = {
        {"a refusal", durandRefused(), CustomerRegistration::failureTitle(),
         QStringLiteral("Code erreur: ERR_NOM\n\nNom erroné\nNom erroné")},
        {"a refused token", UrssafTestServer::unauthorized(), CustomerRegistration::failureTitle(),
         CustomerRegistration::tokenRefusedText()},
        // Last: Durand is registered then.
        {"an acceptance stored everywhere",
         {.body = R"({"idClient":"told-anyway"})"},
         CustomerRegistration::successTitle(),
         CustomerRegistration::successText(stored, QStringLiteral("told-anyway"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Held anew in each round, because the release further down lets the answers through
        // again.
        server->holdAnswers(Endpoint::customer);
        server->enqueue(Endpoint::customer, c.reply);
        QuarvoComptaCustomerList *list = open();
        ASSERT_NE(list, nullptr);
        const int before = server->posts(Endpoint::customer);
        pressRegistrationPart(list, durand, 0);
        ASSERT_NE(customerDialog(), nullptr);
        pressOk();
        ASSERT_TRUE(waitFor([&] { return server->posts(Endpoint::customer) == before + 1; }));
        // A QPointer turns null when its object is destroyed. Closing a page may delete it later,
        // so the answer is released once the list is really gone; otherwise the case could pass
        // with the list still alive.
        const QPointer<QuarvoComptaCustomerList> closing(list);
        Pages::popUntilRoot(&mainWindow());
        ASSERT_TRUE(waitFor([&] { return closing.isNull(); }));
        server->releaseAnswers(Endpoint::customer);

        ZuDialogButtons *told = message(c.title);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->messageText()->text(), c.text);
        answer(told, ModalDialogActionResults::close);
        // The application's own window is not counted as a route: 0 means it stands alone, 1 the
        // list, 2 the list with a dialog.
        EXPECT_EQ(Pages::routes().size(), 0) << "nothing else opened";
        // The next round opens the list again, so its entry must have been given up first.
        ASSERT_TRUE(waitFor([] { return !entryOpen(QStringLiteral("customer_list")); }));
        // Gives the next round a connected access, whatever the refused token did to this one.
        connectApiAccess(*server);
    }
}

TEST_F(RegistrationRoadTest, aCustomerIsRegisteredOnceWhileItsCallRuns)
{
    // The reply hangs, so this limit is what ends the call. The checks made while it runs have to
    // fit into these 1.5 seconds, and the message expected afterwards comes when they are over.
    ApiAccess.transferTimeout = std::chrono::milliseconds(1500);
    server->enqueue(Endpoint::customer, {.behaviour = UrssafTestServer::Behaviour::hang});
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ASSERT_NE(customerDialog(), nullptr);
    pressOk();
    // The call runs once its body reached URSSAF (the linked file was judged before).
    ASSERT_TRUE(waitFor([&] {
        return list->isCalling(durand) && server->requests(Endpoint::customer).size() == 1;
    }));
    EXPECT_EQ(InFlightWork::count(), 1) << "closing the application waits for the call";

    // The row shows the call; its button and menu entry do nothing meanwhile.
    const ListRow row = list->controller().rowChild(list->dataSet().indexOfId(durand));
    EXPECT_EQ(std::get<CellText>(row.cells[3].child->parts[1]).text,
              CustomersListController::runningText());
    list->actions("registration", *list->dataSet().rowOfId(durand));
    settle();
    EXPECT_EQ(topBody<CustomerEditCustomForm>(), nullptr) << "no second dialog";
    EXPECT_EQ(Pages::routes().size(), 1);

    // No answer in time after the body was sent: URSSAF may hold it, which is said.
    ZuDialogButtons *failed = message(CustomerRegistration::unconfirmedTitle());
    ASSERT_NE(failed, nullptr);
    // The call is over by the time the message is up, although the message has not been answered
    // yet; the in-flight count drops with it, so the application can close again.
    EXPECT_FALSE(list->isCalling(durand));
    EXPECT_EQ(InFlightWork::count(), 0);
    answer(failed, ModalDialogActionResults::close);
    EXPECT_FALSE(list->isRegistering(durand));
    // A registration in doubt is not sent again by itself, since URSSAF may already hold it and a
    // second post could register the customer twice.
    EXPECT_EQ(server->requests(Endpoint::customer).size(), 1);
}

// "Inscrire" while no token is held: the row shows the wait for the token as it shows the call,
// a second press does nothing, and the one token that comes opens one dialog.
TEST_F(RegistrationRoadTest, aPressWaitingForItsTokenShowsItWaitsAndOpensOneDialog)
{
    // Without a token the press has to ask for one first, and holding that answer keeps the road
    // in the waiting state checked below.
    ApiAccess.accessToken.clear();
    server->holdAnswers(Endpoint::token);
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ASSERT_TRUE(waitFor([&] { return server->requests(Endpoint::token).size() == 1; }));
    EXPECT_TRUE(list->isCalling(durand));
    const ListRow row = list->controller().rowChild(list->dataSet().indexOfId(durand));
    EXPECT_EQ(std::get<CellText>(row.cells[3].child->parts[1]).text,
              CustomersListController::runningText());
    // Both ways in are tried during the wait, the row's button and the menu entry, because either
    // could start a second road.
    pressRegistrationPart(list, durand, 0);
    list->actions("registration", *list->dataSet().rowOfId(durand));

    server->releaseAnswers(Endpoint::token);
    ASSERT_NE(customerDialog(), nullptr);
    EXPECT_FALSE(list->isCalling(durand));
    EXPECT_EQ(Pages::routes().size(), 2) << "the list and one dialog";
    // Three presses, one token request: the later two were dropped, not queued behind the first.
    EXPECT_EQ(server->requests(Endpoint::token).size(), 1);
}

TEST_F(RegistrationRoadTest, withoutConnectionNothingIsOpenedOrSent)
{
    disconnectUrssaf();
    // The press still tries to get a token. The 503 makes that attempt fail, which is what leads
    // to the message instead of the dialog.
    server->enqueue(Endpoint::token, {.status = 503, .body = "{}"});
    QuarvoComptaCustomerList *list = open();
    pressRegistrationPart(list, durand, 0);
    ZuDialogButtons *notConnected = message("Pas de connexion");
    ASSERT_NE(notConnected, nullptr);
    EXPECT_TRUE(notConnected->messageText()->text().startsWith(
        "Pour inscrire un client, vous devez être connecté au serveur de L'urssaf."));
    answer(notConnected, ModalDialogActionResults::close);
    // Counted over all endpoints, so a call to any other one would show here as well.
    EXPECT_EQ(server->requests().size(), 1) << "the token request alone";
    EXPECT_TRUE(server->requests(Endpoint::customer).isEmpty());
    EXPECT_EQ(topBody<CustomerEditCustomForm>(), nullptr);
}

TEST_F(RegistrationRoadTest, theEditRoadStoresLocallyOnly)
{
    // Bernard must have no local customer, so that the counts below go from 0 to 1 through this
    // road alone.
    own->execute("DELETE FROM [CUSTOMER]");
    QuarvoComptaCustomerList *list = open();
    const QStringList before = accountingSnapshot(bernard);

    // "Modifier" of the row menu; cancel writes nothing.
    const QPointF row = list->grid()->rowRect(list->dataSet().indexOfId(bernard)).center();
    QTest::mousePress(list->grid(), Qt::RightButton, {}, row.toPoint());
    settle();
    ZuMenuPopup *menu = list->grid()->rowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->list()->options().items[0].text, "Modifier");
    EXPECT_EQ(menu->list()->options().items[1].text, "Inscrire");
    // Home selects the first entry whatever was current before, and Return runs it: "Modifier", as
    // checked above.
    QTest::keyClick(menu->list(), Qt::Key_Home);
    QTest::keyClick(menu->list(), Qt::Key_Return);
    ASSERT_NE(customerDialog(), nullptr);
    click(topFrame()->buttonsRow()->button(R::cancel));
    settle();
    EXPECT_EQ(localCustomerCount(), 0);

    // "Modifier" on a customer never edited creates the local customer from the accounting data.
    const QPointF at = list->grid()->rowRect(list->dataSet().indexOfId(bernard)).center();
    // A double-click on the row leads to the same edit as the menu entry.
    QTest::mouseDClick(list->grid(), Qt::LeftButton, {}, at.toPoint());
    CustomerEditCustomForm *form = customerDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->textField("lastname")->value(), "Bernard");
    type(form->textField("email"), "alice@example.fr");
    pressOk();
    // The edit road ends without a message, so there is no dialog to wait for; the row appearing
    // in the database is the sign that the store is done.
    ASSERT_TRUE(waitFor([&] { return localCustomerCount() == 1; }));
    const CustomerModel local = localCustomerOf(bernard);
    EXPECT_EQ(local.Email, "alice@example.fr");
    EXPECT_EQ(local.AtpIdClient, "");
    // No request at all, not even for a token: editing works without URSSAF.
    EXPECT_TRUE(server->requests().isEmpty());
    EXPECT_EQ(accountingSnapshot(bernard), before);

    // The eye of a registered row opens the same dialog for its local customer.
    CustomerModel martinLocal = validCustomer();
    // The link to the accounting id is what lets the eye find this local customer from Martin's
    // row.
    martinLocal.IdCustomerQVO = martin;
    martinLocal.AtpIdClient = "urssaf-m";
    CustomerUtils::insertAsync(martinLocal);
    // Part 2 is the eye; part 0, used in the other tests, is the registration button.
    pressRegistrationPart(list, martin, 2);
    form = customerDialog();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(list->selectedId(), martin);
    EXPECT_EQ(form->model().AtpIdClient, "urssaf-m");
    click(topFrame()->buttonsRow()->button(R::cancel));
    settle();
}
