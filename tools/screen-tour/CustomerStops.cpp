// The customer registration road: the accounting customer list (each registration filter and
// the select mode), the customer dialog (blank, prefilled, in error, complete, registered with
// its identity locked) and each message of the road (registered, stored in part, refused,
// not connected). Runs after the shell's stops, once the URSSAF connection is made.

#include "Tour.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/edit/ShowCustomerEdit.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "app/screens/json_viewer/JsonDatasCustomForm.h"
#include "app/shell/MainWindow.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/sliding/ZuSlidingSegmentedControl.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/app/AppHarness.h"

#include <QTest>

namespace {

using Endpoint = UrssafTestServer::Endpoint;
using States = CustomersListRegistrationStates;

template <typename T> T *topBody()
{
    ModalRoute *route = ModalRoute::top();
    auto *frame = route ? qobject_cast<CustomModalDialog *>(route->content()) : nullptr;
    return frame ? qobject_cast<T *>(frame->body()) : nullptr;
}

CustomModalDialog *topFrame()
{
    ModalRoute *route = ModalRoute::top();
    return route ? qobject_cast<CustomModalDialog *>(route->content()) : nullptr;
}

ZuDialogButtons *topMessage()
{
    ModalRoute *route = ModalRoute::top();
    return route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
}

bool messageTitled(const QString &title)
{
    ZuDialogButtons *message = topMessage();
    return message && message->titleText() && message->titleText()->text() == title;
}

// The list opened by the first stop (below any dialog opened over it).
QuarvoComptaCustomerList *customerList()
{
    for (ModalRoute *route : ModalRoute::stack()) {
        auto *frame = qobject_cast<CustomModalDialog *>(route->content());
        if (auto *list = frame ? qobject_cast<QuarvoComptaCustomerList *>(frame->body()) : nullptr)
            return list;
    }
    return nullptr;
}

const QuarvoComptaCustomerModel *rowOfName(const QString &name)
{
    QuarvoComptaCustomerList *list = customerList();
    if (!list)
        return nullptr;
    for (const QuarvoComptaCustomerModel &row : list->dataSet().unfilteredRows()) {
        if (row.Name == name)
            return list->dataSet().rowOfId(row.Id);
    }
    return nullptr;
}

void pressFrameButton(ModalDialogActionResults result)
{
    if (CustomModalDialog *frame = topFrame())
        if (QWidget *button = frame->buttonsRow()->button(result))
            QTest::mouseClick(button, Qt::LeftButton);
}

void answerMessage(ModalDialogActionResults result)
{
    if (ZuDialogButtons *message = topMessage())
        if (QWidget *button = message->button(result))
            QTest::mouseClick(button, Qt::LeftButton);
}

void chooseFilter(States state)
{
    QuarvoComptaCustomerList *list = customerList();
    if (!list || !list->registrationFilter())
        return;
    ZuSlidingSegmentedControl *filter = list->registrationFilter();
    QTest::mouseClick(filter, Qt::LeftButton, {},
                      filter->segmentRect(int(state)).center().toPoint());
}

bool filterShows(States state)
{
    QuarvoComptaCustomerList *list = customerList();
    return list && list->dataSet().registrationState == state && !topBody<CustomerEditCustomForm>();
}

// Starts the registration of the accounting customer `name` from the list.
void registerRow(const QString &name)
{
    QuarvoComptaCustomerList *list = customerList();
    if (const QuarvoComptaCustomerModel *row = rowOfName(name))
        list->actions(QStringLiteral("registration"), *row);
}

// The customer dialog of a registration opened by `enter`: OK once it shows, then the message
// titled `title`.
std::function<bool(TourScene &)> okThenMessage(const QString &title)
{
    return [title](TourScene &) {
        if (topBody<CustomerEditCustomForm>()) {
            pressFrameButton(ModalDialogActionResults::ok);
            return false;
        }
        return messageTitled(title);
    };
}

// Antoine LEROY as URSSAF wants him: the local customer of the sample's CL002.
void storeCompleteLeroy()
{
    const QuarvoComptaCustomerModel *row = rowOfName(QStringLiteral("LEROY"));
    if (!row || CustomerUtils::getAsync({.idCustomerQVO = row->Id}).isNotEmpty())
        return;
    CustomerModel c = CustomerHelper::New();
    c.IdCustomerQVO = row->Id;
    c.CivilityCode = 1;
    c.Civility = QStringLiteral("Monsieur");
    c.LastName = QStringLiteral("LEROY");
    c.UseName = QStringLiteral("LEROY");
    c.FirstName = QStringLiteral("Antoine Paul");
    c.DateOfBirth = QDateTime(QDate(1953, 2, 10), QTime(0, 0));
    c.CityPostCodeOfBirth = QStringLiteral("69003");
    c.CityOfBirth = QStringLiteral("Lyon 3e Arrondissement");
    c.CityCodeOfBirth = QStringLiteral("383");
    c.DepartmentCodeOfBirth = QStringLiteral("069");
    c.Phone = QStringLiteral("0612345602");
    c.Email = QStringLiteral("antoine.leroy@example.fr");
    c.AddressNo = QStringLiteral("3");
    c.AddressTypeCode = QStringLiteral("AV");
    c.AddressType = QStringLiteral("Avenue");
    c.Address = QStringLiteral("Jean Jaurès");
    c.PostCode = QStringLiteral("69007");
    c.City = QStringLiteral("Lyon");
    c.CityCode = QStringLiteral("69123");
    c.BankHolder = QStringLiteral("Monsieur Antoine LEROY");
    c.BankIBAN = QStringLiteral("FR7630006000011234567890189");
    c.BankBIC = QStringLiteral("BNPAFRPPXXX");
    CustomerUtils::insertAsync(c);
}

TourStop closeMessageAfter(TourStop stop,
                           ModalDialogActionResults button = ModalDialogActionResults::close)
{
    const auto leave = stop.leave;
    stop.leave = [leave, button](TourScene &scene) {
        answerMessage(button);
        if (leave)
            leave(scene);
    };
    return stop;
}

} // namespace

void addCustomerStops(Tour &tour)
{
    tour.add({.name = QStringLiteral("customer-01-list-all"),
              .enter =
                  [](TourScene &scene) {
                      ScreenActions::open(ScreenAction::customerList, &scene.window);
                  },
              .ready =
                  [](TourScene &) {
                      QuarvoComptaCustomerList *list = customerList();
                      return list && list->dataSet().isNotEmpty();
                  }});
    tour.add({.name = QStringLiteral("customer-02-edit-prefilled"),
              .enter = [](TourScene &) { registerRow(QStringLiteral("DUBOIS")); },
              .ready = [](TourScene &) { return topBody<CustomerEditCustomForm>() != nullptr; }});
    tour.add({.name = QStringLiteral("customer-03-edit-in-error"),
              .enter = [](TourScene &) { pressFrameButton(ModalDialogActionResults::ok); },
              .ready =
                  [](TourScene &) {
                      auto *form = topBody<CustomerEditCustomForm>();
                      return form && form->textField(QStringLiteral("bankiban"))->options().error;
                  },
              .leave = [](TourScene &) { pressFrameButton(ModalDialogActionResults::cancel); }});
    tour.add(
        {.name = QStringLiteral("customer-04-edit-empty"),
         .enter = [](TourScene &) { ShowCustomerEdit(customerList(), std::nullopt, std::nullopt); },
         .ready = [](TourScene &) { return topBody<CustomerEditCustomForm>() != nullptr; },
         .leave = [](TourScene &) { pressFrameButton(ModalDialogActionResults::cancel); }});
    tour.add({.name = QStringLiteral("customer-05-edit-complete"),
              .enter =
                  [](TourScene &) {
                      storeCompleteLeroy();
                      registerRow(QStringLiteral("LEROY"));
                  },
              .ready = [](TourScene &) { return topBody<CustomerEditCustomForm>() != nullptr; }});
    tour.add({.name = QStringLiteral("customer-06-json-viewer"),
              .enter =
                  [](TourScene &) {
                      if (CustomModalDialog *frame = topFrame())
                          if (QWidget *json = frame->toolbar()->itemWidgets().value(0))
                              QTest::mouseClick(json, Qt::LeftButton);
                  },
              .ready = [](TourScene &) { return topBody<JsonDatasCustomForm>() != nullptr; },
              .leave = [](TourScene &) { pressFrameButton(ModalDialogActionResults::close); }});
    tour.add(closeMessageAfter(
        {.name = QStringLiteral("customer-07-registration-done"),
         .ready = okThenMessage(QStringLiteral("Inscription effectuée\u00A0!!"))}));
    tour.add({.name = QStringLiteral("customer-08-list-registered"),
              .enter = [](TourScene &) { chooseFilter(States::registered); },
              .ready = [](TourScene &) { return filterShows(States::registered); }});
    tour.add({.name = QStringLiteral("customer-09-list-not-registered"),
              .enter = [](TourScene &) { chooseFilter(States::noregistered); },
              .ready = [](TourScene &) { return filterShows(States::noregistered); },
              .leave = [](TourScene &) { chooseFilter(States::all); }});
    tour.add({.name = QStringLiteral("customer-10-edit-registered-locked"),
              .enter =
                  [](TourScene &) {
                      if (const QuarvoComptaCustomerModel *row = rowOfName("LEROY"))
                          customerList()->actions(QStringLiteral("edit"), *row);
                  },
              .ready = [](TourScene &) { return topBody<CustomerEditCustomForm>() != nullptr; },
              .leave = [](TourScene &) { pressFrameButton(ModalDialogActionResults::cancel); }});
    tour.add(closeMessageAfter(
        {.name = QStringLiteral("customer-11-registration-refused"),
         .enter =
             [](TourScene &scene) {
                 scene.harness.server().enqueue(
                     Endpoint::customer,
                     {.status = 400,
                      .body = R"({"code":"ERR_IBAN_INVALIDE","message":"L'IBAN est erroné",)"
                              R"("description":"Vérifiez la clé de contrôle du numéro IBAN"})"});
                 registerRow(QStringLiteral("LEROY"));
             },
         .ready = okThenMessage(QStringLiteral("Echec de l'inscription"))},
        ModalDialogActionResults::no));
    tour.add(closeMessageAfter(
        {.name = QStringLiteral("customer-12-registration-stored-in-part"),
         .enter =
             [](TourScene &scene) {
                 scene.harness.server().enqueue(
                     Endpoint::customer,
                     {.body = R"({"idClient":"0a1b2c3d-0000-4000-8000-0000000000a7"})"});
                 // The doubt is stored before the call; the client id after it is refused.
                 sqlite::database->execute(
                     QStringLiteral("CREATE TRIGGER tour_refuse BEFORE UPDATE ON [CUSTOMER] WHEN "
                                    "NEW.[AtpIdClient] IS NOT OLD.[AtpIdClient] BEGIN SELECT "
                                    "RAISE(ABORT, 'disque plein'); END"));
                 registerRow(QStringLiteral("LEROY"));
             },
         .ready = okThenMessage(QStringLiteral("Inscription effectuée, enregistrement incomplet")),
         .leave =
             [](TourScene &) {
                 sqlite::database->execute(QStringLiteral("DROP TRIGGER tour_refuse"));
             }}));
    // Without credentials no token comes back while the message shows.
    static QString clientId;
    static QString clientSecret;
    tour.add(closeMessageAfter(
        {.name = QStringLiteral("customer-13-not-connected"),
         .enter =
             [](TourScene &) {
                 clientId = std::exchange(ApiAccess.clientId, QString());
                 clientSecret = std::exchange(ApiAccess.clientSecret, QString());
                 ApiAccess.accessToken.clear();
                 ApiAccess.expiration.reset();
                 registerRow(QStringLiteral("DUBOIS"));
             },
         .ready = [](TourScene &) { return messageTitled(QStringLiteral("Pas de connexion")); },
         .leave =
             [](TourScene &) {
                 ApiAccess.clientId = clientId;
                 ApiAccess.clientSecret = clientSecret;
             }}));
    tour.add({.name = QStringLiteral("customer-14-list-select"),
              .enter =
                  [](TourScene &scene) {
                      Pages::popUntilRoot(&scene.window);
                      ShowQuarvoComptaCustomerListDialog(
                          &scene.window,
                          {.initialRegistrationState = States::registered,
                           .selectDialog = true,
                           .title = QStringLiteral(
                               "Sélectionnez un client inscrit au service de l'Urssaf"),
                           .width = 800});
                  },
              .ready =
                  [](TourScene &) {
                      QuarvoComptaCustomerList *list = customerList();
                      return list && list->options().selectDialog && list->isLoaded();
                  },
              .leave = [](TourScene &scene) { Pages::popUntilRoot(&scene.window); }});
}
