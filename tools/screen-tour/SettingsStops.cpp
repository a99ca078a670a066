// The settings dialog, the URSSAF credentials dialog (empty, refused, connected), the question
// about the credentials for other numbers and the refusal of another provider, the JSON viewer
// and the not-connected message.

#include "Tour.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerModel.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/screens/json_viewer/JsonDatasCustomForm.h"
#include "app/screens/json_viewer/JsonDatasText.h"
#include "app/screens/json_viewer/ShowJsonDatasDialog.h"
#include "app/screens/settings/CredentialsQuestion.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/screens/urssaf_login/UrssafLoginEditCustomForm.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"

#include <QApplication>
#include <QTest>

namespace {

// Searches only the topmost modal route, and only beneath its content widget, for the first
// descendant of type T. It gives null when no route is open or when another dialog covers the
// form, so a message on top hides the form from this lookup until it is dismissed. Callers test
// the result before using it.
template <typename T> T *topForm()
{
    ModalRoute *route = ModalRoute::top();
    return route ? route->content()->findChild<T *>() : nullptr;
}

// Unlike topForm, this casts the route's content itself: a message is a ZuDialogButtons as the
// content, not a form nested inside one. Null therefore means either that nothing is open or that
// the top dialog is of another kind, which is what lets the ready tests use it as a yes or no.
ZuDialogButtons *topMessage()
{
    ModalRoute *route = ModalRoute::top();
    return route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
}

// Takes the scene so that it can be given by name as a stop's leave step. It unwinds every route
// above the root, so it also clears a message stacked on a dialog.
void closeAll(TourScene &scene)
{
    Pages::popUntilRoot(&scene.window);
}

// Types `text` into a field in place of what it holds, as a user does.
void typeInto(ZuInputText *field, const QString &text)
{
    if (!field)
        return;
    // The dialog's window is the active one, as the platform makes it after a message closed.
    QApplication::setActiveWindow(field->window());
    field->editor()->setFocus();
    // With everything selected, the first key typed replaces the old content; without this the
    // text would be inserted into what an earlier stop left. An empty `text` sends no key and so
    // leaves the field as it was.
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), text);
}

// Clicks the middle of the widget, in its own coordinates. Null is ignored, so callers can pass
// the result of a button lookup directly.
void press(QWidget *widget)
{
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// Callers do not count on the dialog being there on return: they look for its form afterwards, in
// a ready test or a wait.
void openScreen(TourScene &scene, ScreenAction action)
{
    ScreenActions::open(action, &scene.window);
}

} // namespace

// The order of the stops matters. A stop without a leave step keeps its dialog open for the next
// one: 01 opens the settings that 02 fills in, and 03 opens the credentials dialog that 03b, 04
// and 05 go on using. Moving or removing one of these means moving its opening and closing too.
void addSettingsStops(Tour &tour)
{
    tour.add({.name = QStringLiteral("settings-01-parametres"),
              .enter = [](TourScene &scene) { openScreen(scene, ScreenAction::settings); },
              .ready = [](TourScene &) { return topForm<SettingCustomForm>() != nullptr; }});
    tour.add({.name = QStringLiteral("settings-02-parametres-saisis"),
              .enter =
                  [](TourScene &) {
                      SettingCustomForm *form = topForm<SettingCustomForm>();
                      if (!form)
                          return;
                      typeInto(form->novaField(), QStringLiteral("123456789"));
                      typeInto(form->sirenField(), QStringLiteral("987654321"));
                      typeInto(form->establishmentField(), QStringLiteral("00012"));
                      // The ready test below wants the switch on, so this single click relies on
                      // it being off when the dialog opens.
                      press(form->useSiretSwitch());
                  },
              .ready =
                  [](TourScene &) {
                      SettingCustomForm *form = topForm<SettingCustomForm>();
                      return form && form->useSiretSwitch()->value();
                  },
              .leave = closeAll});

    // The credentials: none held, then a refused secret, then the right one.
    tour.add({.name = QStringLiteral("settings-03-identifiants-vides"),
              .enter =
                  [](TourScene &scene) {
                      // ApiAccess is shared by the whole program, so it is emptied before the
                      // dialog opens; otherwise the form could start from credentials held
                      // earlier.
                      ApiAccess.clientId.clear();
                      ApiAccess.clientSecret.clear();
                      ApiAccess.logout();
                      openScreen(scene, ScreenAction::urssafLogin);
                  },
              .ready =
                  [](TourScene &) {
                      UrssafLoginEditCustomForm *form = topForm<UrssafLoginEditCustomForm>();
                      return form && form->testButton()->isVisible();
                  }});
    // A blank that credentials never hold, inside: refused under its field.
    tour.add({.name = QStringLiteral("settings-03b-caractere-interdit"),
              .enter =
                  [](TourScene &) {
                      UrssafLoginEditCustomForm *form = topForm<UrssafLoginEditCustomForm>();
                      if (form)
                          typeInto(form->inputEntryClientId(),
                                   QStringLiteral("test-client\u00A0id"));
                  },
              .ready =
                  [](TourScene &) {
                      UrssafLoginEditCustomForm *form = topForm<UrssafLoginEditCustomForm>();
                      return form && form->hasRefusedCharacter();
                  }});
    // Works in the dialog left open by the previous stop. The refusal message then covers the
    // form, and the leave step must dismiss it, or topForm would find nothing in the next stop.
    tour.add({.name = QStringLiteral("settings-04-identifiants-refuses"),
              .enter =
                  [](TourScene &) {
                      UrssafLoginEditCustomForm *form = topForm<UrssafLoginEditCustomForm>();
                      if (!form)
                          return;
                      // Replaces the identifier with the no-break space typed by the previous
                      // stop, so that only the secret is wrong in this test.
                      typeInto(form->inputEntryClientId(), QStringLiteral("test-client-id"));
                      typeInto(form->inputEntryClientSecret(), QStringLiteral("mauvais-secret"));
                      press(form->testButton());
                  },
              .ready = [](TourScene &) { return topMessage() != nullptr; },
              .leave =
                  [](TourScene &) {
                      // value(0) gives null for an empty list instead of failing, and press
                      // ignores null.
                      if (ZuDialogButtons *message = topMessage())
                          press(message->buttons().value(0));
                  }});
    tour.add({.name = QStringLiteral("settings-05-identifiants-valides"),
              .enter =
                  [](TourScene &) {
                      UrssafLoginEditCustomForm *form = topForm<UrssafLoginEditCustomForm>();
                      if (!form)
                          return;
                      // Only the secret is retyped: the field for the identifier still holds
                      // "test-client-id" from the previous stop.
                      typeInto(form->inputEntryClientSecret(),
                               QStringLiteral("test-client-secret"));
                      press(form->testButton());
                  },
              .ready =
                  [](TourScene &scene) {
                      // The status bar follows the accepted test at the shell's next tick.
                      UrssafLoginEditCustomForm *form = topForm<UrssafLoginEditCustomForm>();
                      // The null check comes first, as the later conditions use the form.
                      // Requiring the test to be over as well as the line visible keeps a test
                      // still running from counting as accepted.
                      return form && !form->isTesting() && form->validLine()->isVisible() &&
                             scene.app.statusBar()->connectionText() ==
                                 QStringLiteral("Connecté à l'Urssaf");
                  },
              .leave = closeAll});

    // Another provider's numbers typed while the credentials serve the sample's: asked about,
    // and the refusal shown when the folder holds the first provider's requests.
    tour.add({.name = QStringLiteral("settings-05b-identifiants-autres-numeros"),
              .enter =
                  [](TourScene &scene) {
                      openScreen(scene, ScreenAction::settings);
                      SettingCustomForm *form = nullptr;
                      // Opening and typing happen in one step here, so the form must be waited
                      // for. qWaitFor keeps events running while it polls, and the assignment
                      // inside the condition keeps the pointer found. If the wait runs out,
                      // nothing is typed and the question never appears.
                      if (!QTest::qWaitFor([&] { return (form = topForm<SettingCustomForm>()); }))
                          return;
                      typeInto(form->novaField(), QStringLiteral("912345678"));
                      typeInto(form->sirenField(), QStringLiteral("912345678"));
                      press(form->buttons()->row()->button(ModalDialogActionResults::ok));
                  },
              .ready =
                  [](TourScene &) {
                      // The title is compared because a message of another kind would also satisfy
                      // topMessage.
                      return topMessage() && topMessage()->titleText()->text() ==
                                                 QStringLiteral("Identifiants Urssaf");
                  },
              .leave =
                  [](TourScene &) {
                      // Answers the question with cancel, so the new numbers are not confirmed
                      // from here.
                      if (ZuDialogButtons *question = topMessage())
                          press(question->button(ModalDialogActionResults::cancel));
                  }});
    tour.add({.name = QStringLiteral("settings-05c-un-seul-prestataire"),
              .enter =
                  [](TourScene &scene) {
                      // The refusal is opened directly from made-up records and company data, so
                      // this stop needs no folder holding another provider's requests.
                      SettingCompanyData other;
                      other.numnova = QStringLiteral("912345678");
                      other.numsiren = QStringLiteral("912345678");
                      other.companyname = QStringLiteral("Aide Plus");
                      Dialogs::openInformation(
                          &scene.window,
                          CredentialsQuestion::refusal(ProviderRecords{3, 12}, other, true));
                  },
              .ready =
                  [](TourScene &) {
                      return topMessage() && topMessage()->titleText()->text() ==
                                                 CredentialsQuestion::refusalTitle();
                  },
              .leave = closeAll});

    // The customer is built in a local variable and passed on as text: it is turned into the API's
    // JSON, laid out for reading, then shown with a file name derived from the customer's
    // description. No line here saves it.
    tour.add({.name = QStringLiteral("settings-06-donnees-json"),
              .enter =
                  [](TourScene &scene) {
                      CustomerModel customer = CustomerHelper::New();
                      customer.Civility = QStringLiteral("Madame");
                      customer.LastName = QStringLiteral("D'Arc");
                      customer.FirstName = QStringLiteral("Jeanne");
                      customer.Email = QStringLiteral("jeanne.darc@example.fr");
                      openJsonDatasDialog(
                          &scene.window,
                          JsonDatasText::layOut(CustomerHelper::toAPIJsonString(customer)),
                          JsonDatasText::fileNameOf(customer.NameDesc()));
                  },
              .ready = [](TourScene &) { return topForm<JsonDatasCustomForm>() != nullptr; },
              .leave = closeAll});
    // Any message on top satisfies this ready test, so it depends on the earlier stops having
    // closed theirs.
    tour.add({.name = QStringLiteral("settings-07-pas-de-connexion"),
              .enter =
                  [](TourScene &scene) {
                      ApiUtils::openNotLoginMsg(&scene.window,
                                                QStringLiteral("Pour inscrire un client"));
                  },
              .ready = [](TourScene &) { return topMessage() != nullptr; },
              .leave = closeAll});
}
