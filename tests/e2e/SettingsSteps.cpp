// Steps 3 and 4: the settings (NOVA and the SIRET switch) and the URSSAF credentials.

#include "tests/e2e/WholeRoad.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/screens/urssaf_login/UrssafLoginEditCustomForm.h"
#include "app/shell/MyApp.h"
#include "app/shell/bars/DesktopStatusBar.h"
#include "common/core/database/DataFolderIdentity.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/e2e/RoadDriver.h"
#include "tests/support/app/HarnessSecureStore.h"

using R = ModalDialogActionResults;

// Needs accountingFile, set by the first step, and the file linked by the second. It leaves the
// SIRET in use, with the numbers saved in their grouped form.
void WholeRoad::changeTheSettings()
{
    using namespace RoadDriver;
    SCOPED_TRACE("3. settings");
    ASSERT_TRUE(choose(app(), {QStringLiteral("Fichier"), QStringLiteral("Paramètres")}));
    SettingCustomForm *form = waitForBody<SettingCustomForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->databasePath(), accountingFile) << "the file linked from the panel";
    // The file was linked from the panel after the start-up: the numbers were taken from the
    // accounting company (spaces and "SAP" left out), as the start-up takes them from a file it
    // finds.
    EXPECT_EQ(form->novaField()->editor()->text(), QStringLiteral("812345678"));
    // numsiret holds just the five digits of the establishment; the nine of the SIREN are kept
    // apart in numsiren. Together they make the 14-digit SIRET.
    EXPECT_EQ(setting::data->company.numsiret, QStringLiteral("00015"));
    EXPECT_FALSE(form->useSiretSwitch()->value()) << "NOVA in use at first";

    // The provider's numbers typed again as digits, shown grouped; then the SIRET put to use.
    typeInto(form->novaField(), QStringLiteral("812345678"));
    // typeInto replaces what the field holds, so typing a number that is already there does not
    // double it.
    typeInto(form->sirenField(), QString::fromLatin1(RoadAccounting::siren));
    typeInto(form->establishmentField(), QStringLiteral("00015"));
    EXPECT_EQ(form->novaField()->editor()->text(), QString::fromLatin1(RoadAccounting::nova));
    // The line joins the two fields as they are typed, before "Ok": 812 345 678, then 00015.
    EXPECT_EQ(form->siretLine()->text(), QStringLiteral("812 345 678 00015"));
    click(form->useSiretSwitch());
    // Awaited before the click on "Ok", so that the dialog is not confirmed with NOVA still in
    // use.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return form->useSiretSwitch()->value(); }));
    shoot(QStringLiteral("03-settings"));
    click(form->buttons()->row()->button(R::ok));
    // The saved settings are read once the dialog has closed. `form` belongs to that dialog, so it
    // is not used again until the reopened one is assigned to it.
    ASSERT_TRUE(closed(form));
    EXPECT_EQ(setting::data->company.numnova, QString::fromLatin1(RoadAccounting::nova));
    EXPECT_EQ(setting::data->company.numsiren, QStringLiteral("812 345 678"));
    EXPECT_EQ(setting::data->company.numsiret, QStringLiteral("00015"));
    // usenova is the inverse of the switch: switch on, usenova false.
    EXPECT_FALSE(setting::data->company.usenova);

    // Reopened: the values kept.
    ASSERT_TRUE(choose(app(), {QStringLiteral("Fichier"), QStringLiteral("Paramètres")}));
    form = waitForBody<SettingCustomForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->novaField()->editor()->text(), QString::fromLatin1(RoadAccounting::nova));
    EXPECT_EQ(form->siretLine()->text(), QStringLiteral("812 345 678 00015"));
    EXPECT_TRUE(form->useSiretSwitch()->value());
    shoot(QStringLiteral("03-settings-reopened"));
    // This second visit just reads the fields, so it leaves by cancel and saves nothing.
    click(form->buttons()->row()->button(R::cancel));
    ASSERT_TRUE(closed(form));
    expectNoWidgetTreeFault();
}

// The credentials are tested from the form first, looked up in the keychain while the dialog is
// still open, then confirmed with "Ok", after which the status bar must change.
void WholeRoad::connectToUrssaf()
{
    using namespace RoadDriver;
    SCOPED_TRACE("4. credentials");
    // The starting state is checked so that the wait for the connected text at the end proves a
    // change.
    EXPECT_EQ(app().statusBar()->connectionText(), QStringLiteral("Déconnecté"));
    ASSERT_TRUE(choose(app(), {QStringLiteral("Fichier"), QStringLiteral("Connexion à l'Urssaf")}));
    UrssafLoginEditCustomForm *login = waitForBody<UrssafLoginEditCustomForm>();
    ASSERT_NE(login, nullptr);
    typeInto(login->inputEntryClientId(), clientId);
    typeInto(login->inputEntryClientSecret(), clientSecret);
    click(login->testButton());
    // When the test fails, the title of any message dialog on top is printed as the reason.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return login->validLine()->isVisible(); }))
        << topMessageTitle().toStdString();
    // Kept for this data folder.
    EXPECT_EQ(
        harness->keychain().entries.value(ApiAccess.credentialKey(QStringLiteral("client-id"))),
        clientId);
    // Both entries are read before "Ok" is clicked: a successful test is enough to store them.
    EXPECT_EQ(
        harness->keychain().entries.value(ApiAccess.credentialKey(QStringLiteral("client-secret"))),
        clientSecret);
    // Named after the folder's identity, not its path.
    EXPECT_EQ(ApiAccess.credentialKey(QStringLiteral("client-id")),
              QStringLiteral("client-id@") + DataFolderIdentity::inForce());
    // With an empty identity the comparison above would still hold, on a bare "client-id@" that
    // every folder would share.
    EXPECT_FALSE(DataFolderIdentity::inForce().isEmpty());
    shoot(QStringLiteral("04-credentials"));

    // "Ok" is in the button row of the frame around the form. topFrame() gives null when the top
    // dialog is no such frame, hence the check.
    CustomModalDialog *frame = topFrame();
    ASSERT_NE(frame, nullptr);
    click(frame->buttonsRow()->button(R::ok));
    ASSERT_TRUE(closed(login));
    // The closing of the dialog does not by itself mean that the status bar has changed, so its
    // text is awaited.
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return app().statusBar()->connectionText() == QStringLiteral("Connecté à l'Urssaf");
    }));
    shoot(QStringLiteral("04-connected"));
    expectNoWidgetTreeFault();
}
