// The settings dialog over a real own database (attribute store), preference file and
// accounting files, driven by pointer and key events.

#include "tests/screens/support/ScreenTest.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/screens/settings/ShowSettingDialog.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/platform/QtFileDialogService.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/RouteBarrier.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/filepicker/InputFilePicker.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

#include <optional>

namespace {

using R = ModalDialogActionResults;

// The stored settings, read into a record of their own.
SettingData stored()
{
    // Loading into a fresh local record leaves setting::data and setting::temp alone, so a test
    // can tell a value that was really saved from one that only changed in memory.
    SettingData values;
    values.load();
    return values;
}

// Fixture that drives one settings dialog at a time. A test calls open() first, then types,
// presses or picks files through the helpers, which act on the form passed in or on `dialog`.
// `answer` stays empty while the dialog is open and is filled by the continuation on its result,
// so an empty value means "not closed yet".
class SettingDialogTest : public ScreenTest
{
protected:
    // Opens the dialog and waits for its first frame.
    SettingCustomForm *open()
    {
        // `answer` is not cleared here: a test that opens the dialog a second time and looks at
        // the answer must reset it first, or it reads the one from the previous round.
        dialog = openSettingDialog(&mainWindow(), &fileDialogs);
        task = resultOf(dialog).then([this](ModalDialogReturn r) { answer = r; });
        settle();
        activateTopRoute();
        return dialog.form;
    }

    static void type(ZuInputText *field, const QString &text)
    {
        field->editor()->setFocus();
        // The cursor goes to the end so that the keys add to what the field already holds: "2"
        // typed into "111 111" gives "111 111 2". To replace a value, empty the field first.
        field->editor()->setCursorPosition(static_cast<int>(field->editor()->text().size()));
        QTest::keyClicks(field->editor(), text);
    }

    void press(SettingCustomForm *form, R result)
    {
        // The press does not guarantee that the dialog closes: "Ok" leaves it open when the store
        // refuses the values. Callers check `answer` to know which happened.
        click(form->buttons()->row()->button(result));
        settle();
    }

    void pressCross()
    {
        click(dialog.frame->closeCross()->icon());
        // The test clock moves just past the platform's double-click interval, so this click can
        // no longer count as the first half of a double click.
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        settle();
    }

    void pickFile(SettingCustomForm *form, std::optional<QString> choice)
    {
        // The choice must be queued before the click, because the fake service answers from this
        // list when the picker asks for a file. An empty optional stands for a cancelled file
        // dialog.
        fileDialogs.choices.append(std::move(choice));
        InputFilePicker *picker = form->databasePicker();
        click(picker->button());
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        settle();
    }

    // Declared before `dialog`, which is opened with its address: members are destroyed in reverse
    // order, so the service outlives the dialog that refers to it.
    FakeFileDialogService fileDialogs;
    ScreenDialog<SettingCustomForm> dialog;
    QCoro::Task<void> task;
    std::optional<ModalDialogReturn> answer;
};

TEST_F(SettingDialogTest, showsTheSettingsInForceInItsSections)
{
    // These values are set in memory only and never saved, so finding them in the form shows that
    // it is filled from the settings in force and not from the attribute store.
    setting::data->company.numnova = QStringLiteral("111 222 333");
    setting::data->company.numsiren = QStringLiteral("123 456 789");
    setting::data->company.numsiret = QStringLiteral("00012");
    setting::data->company.usenova = true;
    setting::data->customer.showAll = false;
    SettingCustomForm *form = open();
    ASSERT_NE(form, nullptr);

    EXPECT_EQ(dialog.frame->titleText()->text(), QStringLiteral("Paramètres de l'application"));
    EXPECT_EQ(dialog.frame->actionButtons(), ModalDialogActionButtons::none);
    EXPECT_EQ(form->novaField()->editor()->text(), QStringLiteral("111 222 333"));
    EXPECT_EQ(form->sirenField()->editor()->text(), QStringLiteral("123 456 789"));
    EXPECT_EQ(form->establishmentField()->editor()->text(), QStringLiteral("00012"));
    EXPECT_EQ(form->siretLine()->text(), QStringLiteral("123 456 789 00012"));
    EXPECT_EQ(form->siretLine()->options().textAbove, QStringLiteral("SIRET (Etablissement)"));
    EXPECT_FALSE(form->unreadNotice()->isVisibleTo(form)) << "the stored values were read";
    EXPECT_FALSE(form->showAllCustomersSwitch()->value());
    // The switch is the inverse of company.usenova: true in the record reads as off here, and
    // turning the switch on stores false.
    EXPECT_FALSE(form->useSiretSwitch()->value()) << "NOVA in use: the SIRET switch is off";
    EXPECT_EQ(form->buttons()->row()->button(R::ok)->caption(), QStringLiteral("Ok"));
    EXPECT_EQ(form->buttons()->row()->button(R::cancel)->caption(), QStringLiteral("Annuler"));
    // The working copy is a copy: nothing reaches the settings in force before "Ok".
    EXPECT_NE(setting::temp, setting::data);
    // The settings dialog has no registry entry.
    EXPECT_FALSE(WindowsManager::instance().asOpeningWindows());

    // The list is searched for whole strings, so each expected text has to match exactly,
    // including the leading space of " Clients".
    const QStringList texts = visibleTexts(form);
    for (const QString &expected :
         {QStringLiteral("Base de données"), QStringLiteral(" Clients"),
          QStringLiteral("Immatriculation entreprise"),
          QStringLiteral("Voir tous les clients de Quarvo Compta pour l'inscription"),
          QStringLiteral("Utilisation du n° de SIRET pour l'authentification des demandes")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
}

TEST_F(SettingDialogTest, okStoresWhatWasTypedAndSwitchedAndReopeningShowsIt)
{
    SettingCustomForm *form = open();
    // Both flags must start as true, because a click only toggles a switch: the expectations of
    // false after "Ok" hold only from this starting point.
    ASSERT_TRUE(setting::data->company.usenova);
    ASSERT_TRUE(setting::data->customer.showAll);

    type(form->novaField(), QStringLiteral("123456789"));
    type(form->sirenField(), QStringLiteral("987654321"));
    type(form->establishmentField(), QStringLiteral("12345"));
    // The line is built from both fields: the grouped SIREN "987 654 321", a space, then the
    // establishment code "12345".
    EXPECT_EQ(form->siretLine()->text(), QStringLiteral("987 654 321 12345"));
    click(form->showAllCustomersSwitch());
    click(form->useSiretSwitch());
    settle();
    EXPECT_TRUE(form->useSiretSwitch()->value());
    EXPECT_EQ(setting::data->company.numnova, QString()) << "not in force before Ok";

    press(form, R::ok);
    ASSERT_TRUE(answer);
    // "Annuler" and the cross give this same result, so the answer only says that the dialog has
    // closed. Whether the values were kept has to be read from the settings themselves.
    EXPECT_EQ(answer->result, R::close) << "the dialog's record never changes";
    EXPECT_EQ(answer->id, -1);
    EXPECT_FALSE(Pages::canPop());

    // The store and the settings in force are checked separately: "Ok" has to write the values and
    // also make them current, and either could fail alone.
    const SettingData values = stored();
    EXPECT_EQ(values.company.numnova, QStringLiteral("123 456 789"));
    EXPECT_EQ(values.company.numsiren, QStringLiteral("987 654 321"));
    EXPECT_EQ(values.company.numsiret, QStringLiteral("12345"));
    EXPECT_FALSE(values.company.usenova);
    EXPECT_FALSE(values.customer.showAll);
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("123 456 789"));
    EXPECT_FALSE(setting::data->company.usenova);

    answer.reset();
    form = open();
    EXPECT_EQ(form->novaField()->editor()->text(), QStringLiteral("123 456 789"));
    EXPECT_EQ(form->siretLine()->text(), QStringLiteral("987 654 321 12345"));
    EXPECT_FALSE(form->showAllCustomersSwitch()->value());
    EXPECT_TRUE(form->useSiretSwitch()->value());
}

TEST_F(SettingDialogTest, cancelAndTheCrossStoreNothing)
{
    // Saved before the dialog opens, so that the store and the settings in force agree on a value
    // that is not the default, and a loss or a change in either one shows.
    setting::data->company.numnova = QStringLiteral("111 111");
    ASSERT_TRUE(setting::data->save());
    // Both ways out run in the same test, so the second round starts from what the first left
    // behind; an edit that leaked from "Annuler" would also spoil the round with the cross.
    for (const bool cross : {false, true}) {
        SCOPED_TRACE(cross ? "cross" : "Annuler");
        answer.reset();
        SettingCustomForm *form = open();
        type(form->novaField(), QStringLiteral("2"));
        click(form->showAllCustomersSwitch());
        // Proves that the edit did reach the working copy. Without this, the unchanged values
        // below could simply mean that the key was never received.
        EXPECT_EQ(setting::temp->company.numnova, QStringLiteral("111 111 2"));
        if (cross)
            pressCross();
        else
            press(form, R::cancel);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result, R::close);
        EXPECT_FALSE(Pages::canPop());
        EXPECT_EQ(setting::data->company.numnova, QStringLiteral("111 111"));
        EXPECT_TRUE(setting::data->customer.showAll);
        EXPECT_EQ(stored().company.numnova, QStringLiteral("111 111"));
        EXPECT_TRUE(stored().customer.showAll);
    }
    // A third opening shows that the abandoned working copy is not reused: the form starts again
    // from the settings in force.
    SettingCustomForm *form = open();
    EXPECT_EQ(form->novaField()->editor()->text(), QStringLiteral("111 111"));
}

TEST_F(SettingDialogTest, theSiretLineFollowsTheTwoFields)
{
    // One pair of typed numbers and the line expected from them. A number appears only with nine
    // SIREN digits and four or five establishment digits: "123456789" with "1234" gives "123 456
    // 789 1234", while "123", or a SIREN of eight digits, gives the pending text.
    struct Case
    {
        const char *siren;
        const char *establishment;
        const char *siret;
    };
    const QString pending = QStringLiteral("en cours d’attribution");
    const Case cases[] = {{"123456789", "1234", "123 456 789 1234"},
                          {"123456789", "12345", "123 456 789 12345"},
                          {"123456789", "123", "en cours d’attribution"},
                          {"12345678", "12345", "en cours d’attribution"},
                          {"", "", "en cours d’attribution"}};
    SettingCustomForm *form = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.siren) + " / " + c.establishment);
        // Both fields are emptied between cases because type() appends; otherwise the digits of
        // the previous case would stay in front of the new ones.
        for (ZuInputText *field : {form->sirenField(), form->establishmentField()}) {
            field->editor()->setFocus();
            field->editor()->selectAll();
            QTest::keyClick(field->editor(), Qt::Key_Delete);
        }
        EXPECT_EQ(form->siretLine()->text(), pending);
        type(form->sirenField(), QString::fromLatin1(c.siren));
        type(form->establishmentField(), QString::fromLatin1(c.establishment));
        EXPECT_EQ(form->siretLine()->text(), QString::fromUtf8(c.siret));
    }
}

TEST_F(SettingDialogTest, identifierFieldsKeepDigitsInGroupsAndDropOtherCharacters)
{
    SettingCustomForm *form = open();
    FieldLineEdit *nova = form->novaField()->editor();
    nova->setFocus();
    // Text expected after each key. The space comes with the first digit of the next group, not at
    // the end of the full one: the third key gives "123", the fourth "123 4".
    const char *shown[] = {"1",       "12",        "123",        "123 4",      "123 45",
                           "123 456", "123 456 7", "123 456 78", "123 456 789"};
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(nova, static_cast<char>('1' + i));
        EXPECT_EQ(nova->text(), QString::fromLatin1(shown[i]));
        EXPECT_EQ(setting::temp->company.numnova, QString::fromLatin1(shown[i]));
    }
    // Two refusals in one go: "0" would be a tenth digit and "a" is not a digit, so the text stays
    // as it was.
    QTest::keyClicks(nova, QStringLiteral("0a"));
    EXPECT_EQ(nova->text(), QStringLiteral("123 456 789")) << "a tenth digit is refused";

    // A letter typed among the digits is dropped; the digits after it stay.
    FieldLineEdit *siren = form->sirenField()->editor();
    type(form->sirenField(), QStringLiteral("123 456"));
    // Position 2 lies between the 2 and the 3. The dropped X must not move the cursor, since the 9
    // goes in at that place: the digits become 1293456, regrouped as "129 345 6".
    siren->setCursorPosition(2);
    QTest::keyClick(siren, Qt::Key_X);
    EXPECT_EQ(siren->text(), QStringLiteral("123 456"));
    EXPECT_EQ(siren->cursorPosition(), 2);
    QTest::keyClick(siren, Qt::Key_9);
    EXPECT_EQ(siren->text(), QStringLiteral("129 345 6"));

    FieldLineEdit *establishment = form->establishmentField()->editor();
    // The letter and the space are dropped, leaving 1234567, and the field stops at five digits.
    // Unlike the other two fields, it puts no spaces between them.
    type(form->establishmentField(), QStringLiteral("12a3 4567"));
    EXPECT_EQ(establishment->text(), QStringLiteral("12345"));
    EXPECT_EQ(setting::temp->company.numsiret, QStringLiteral("12345"));
}

// The platform's file dialog asked for by the settings dialog (itself a window of its own)
// belongs to that dialog's route: the window managers keep it above the route, and it is the
// active window, with the keyboard, modal by the routes' barrier (the toolkit's modality would
// drop the main window's close button). Cancelled, the settings dialog is there as it was.
TEST_F(SettingDialogTest, theFileDialogOpensAboveTheSettingsDialogWithTheKeyboard)
{
    // This test needs a real file dialog window, so it passes the platform service instead of the
    // fake and repeats the steps of open(), which always uses the fake.
    QtFileDialogService platform(&mainWindow());
    dialog = openSettingDialog(&mainWindow(), &platform);
    task = resultOf(dialog).then([this](ModalDialogReturn r) { answer = r; });
    settle();
    activateTopRoute();
    ModalRoute *route = topRoute();
    ASSERT_NE(route, nullptr);
    ASSERT_NE(dialog.form, nullptr);

    click(dialog.form->databasePicker()->button());
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    QFileDialog *files = nullptr;
    // The file dialog appears only once events have been processed, so the test polls; the cast
    // gives null as long as the top of the barrier is something else.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        files = qobject_cast<QFileDialog *>(RouteBarrier::top());
        return files != nullptr;
    }));
    EXPECT_EQ(files->parentWidget(), route) << "owned by the dialog that asked";
    ASSERT_NE(files->windowHandle(), nullptr);
    // The parent widget checked above is ownership within Qt; the transient parent is what the
    // window system goes by to keep one window above another.
    EXPECT_EQ(files->windowHandle()->transientParent(), route->windowHandle());
    EXPECT_EQ(files->windowModality(), Qt::NonModal);
    EXPECT_TRUE(RouteBarrier::isBlocked(route)) << "the settings wait for it";
    // Activation goes through the platform's event queue.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == files; }));
    EXPECT_TRUE(files->isAncestorOf(QApplication::focusWidget())) << "it has the keyboard";
    EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);

    // Rejecting is what cancelling does. The settings route must then be on top again and accept
    // clicks, which the press of "Annuler" below relies on.
    files->reject();
    settle();
    EXPECT_EQ(topRoute(), route);
    press(dialog.form, R::cancel);
    EXPECT_TRUE(answer.has_value());
}

TEST_F(SettingDialogTest, aChosenAccountingFileIsConnectedAtOnceAndARefusedOneChangesNothing)
{
    const QString first = path(QStringLiteral("first.db"));
    const QString second = path(QStringLiteral("second.db"));
    const QString notes = path(QStringLiteral("notes.db"));
    makeAccountingFile(first);
    makeAccountingFile(second);
    makeAccountingFile(notes, false);
    // A first file is connected beforehand so that there is a working link to lose: the refused
    // choices below must leave exactly this one in place.
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(first)));

    SettingCustomForm *form = open();
    EXPECT_EQ(form->databasePath(), first) << "the remembered path, read before the dialog shows";
    EXPECT_EQ(form->databasePicker()->path(), first);

    // Cancelled, or a file that does not exist: nothing happens.
    pickFile(form, std::nullopt);
    // This file is never created. The single route counted next is the settings dialog itself, so
    // no message was opened for it.
    pickFile(form, path(QStringLiteral("missing.db")));
    EXPECT_EQ(Pages::routes().size(), 1);
    EXPECT_EQ(QuarvoCompta::dbPath, first);

    // A SQLite file without the accounting tables: the message, and the first file in use.
    pickFile(form, notes);
    // The file is checked off the interface thread, so the message comes some time after
    // pickFile() returns. The top route is tested for null before its content is read.
    ASSERT_TRUE(QTest::qWaitFor([] {
        return ModalRoute::top() && qobject_cast<ZuDialogButtons *>(ModalRoute::top()->content());
    }));
    auto *message = topContent<ZuDialogButtons>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Fichier non valide\u00A0!"));
    EXPECT_EQ(message->messageText()->text(),
              QStringLiteral("Le fichier que vous avez sélectionné ne correspond pas à un "
                             "fichier de la base de données du logiciel Quarvo Compta."));
    // A refusal must leave four things alone: the live connection, the path in use, the remembered
    // path and the path shown in the form.
    EXPECT_TRUE(QuarvoCompta::connected);
    EXPECT_EQ(QuarvoCompta::dbPath, first);
    EXPECT_EQ(QuarvoCompta::loadPath(), first);
    EXPECT_EQ(form->databasePath(), first);
    click(message->button(ModalDialogActionResults::close));
    settle();
    EXPECT_EQ(Pages::routes().size(), 1);

    // An accounting file: connected once checked off the interface thread, remembered,
    // shown; "Annuler" keeps it.
    pickFile(form, second);
    // The picker shows the new path only after the check has succeeded, which makes it the signal
    // to wait for before the connection is looked at.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->databasePicker()->path() == second; }));
    EXPECT_EQ(Pages::routes().size(), 1);
    EXPECT_TRUE(QuarvoCompta::connected);
    EXPECT_EQ(QuarvoCompta::dbPath, second);
    EXPECT_EQ(QuarvoCompta::loadPath(), second);
    EXPECT_EQ(form->databasePicker()->path(), second);
    press(form, R::cancel);
    EXPECT_EQ(QuarvoCompta::loadPath(), second);
    EXPECT_EQ(QuarvoCompta::dbPath, second);
}

// A keyboard user reaches the path picker's button with Tab and opens the file dialog with
// Enter or Space; the file chosen is connected as after a click.
TEST_F(SettingDialogTest, thePathPickerIsReachedAndPressedFromTheKeyboard)
{
    const QString file = path(QStringLiteral("compta.db"));
    makeAccountingFile(file);
    SettingCustomForm *form = open();
    QWidget *button = form->databasePicker()->button();
    // The limit of 40 keeps the loop from running forever if the button cannot be reached by Tab;
    // the assertion after it then fails.
    for (int tabs = 0; tabs < 40 && focused() != button; ++tabs)
        pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), button) << "reached by Tab";
    fileDialogs.choices.append(file);
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->databasePicker()->path() == file; }));
    EXPECT_EQ(QuarvoCompta::dbPath, file);
    // Space goes to whichever widget has the focus, so the button gets it back first. No new
    // choice is queued, as only the number of requests matters here: one from Return, one from
    // Space.
    button->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Space);
    EXPECT_EQ(fileDialogs.requests.size(), 2) << "Space opens it too";
}

TEST_F(SettingDialogTest, okRemembersTheShownPathAndReadsTheSettingsBack)
{
    const QString file = path(QStringLiteral("compta.db"));
    makeAccountingFile(file);
    SettingCustomForm *form = open();
    pickFile(form, file);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->databasePicker()->path() == file; }));
    press(form, R::ok);
    EXPECT_EQ(QuarvoCompta::loadPath(), file);
    // The path was never written to this record by the test, so it can only be here because "Ok"
    // refreshed the settings after storing them.
    EXPECT_EQ(setting::data->database.dbPath, file) << "read back from the preference store";
    // Once "Ok" has gone through, the two names stand for the same settings again, whereas they
    // differ while the dialog is open.
    EXPECT_EQ(setting::data, setting::temp);
}

TEST_F(SettingDialogTest, aStoreThatRefusesTheSettingsKeepsTheDialogOpenWithAnError)
{
    SettingCustomForm *form = open();
    type(form->novaField(), QStringLiteral("123456789"));
    sqlite::execute(QStringLiteral("PRAGMA query_only = ON"));
    press(form, R::ok);
    auto *message = topContent<ZuDialogButtons>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Enregistrement impossible\u00A0!!"));
    click(message->button(ModalDialogActionResults::close));
    settle();
    sqlite::execute(QStringLiteral("PRAGMA query_only = OFF"));

    EXPECT_TRUE(dialog.isOpen()) << "the typed values stay on screen";
    EXPECT_FALSE(answer);
    // The failed save must not put the typed number in force either: it stays empty here, while
    // the form still shows it.
    EXPECT_EQ(setting::data->company.numnova, QString());
    EXPECT_EQ(form->novaField()->editor()->text(), QStringLiteral("123 456 789"));
    // The store answers again: "Ok" now stores and closes.
    press(form, R::ok);
    // Nothing is typed again before this second "Ok": what gets stored is the text the form kept
    // through the failure.
    EXPECT_TRUE(answer);
    EXPECT_EQ(stored().company.numnova, QStringLiteral("123 456 789"));
}

} // namespace
