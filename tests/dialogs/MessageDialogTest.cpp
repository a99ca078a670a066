/*
 * Tests the message boxes: their preset texts and icons, their answers, the taps that guard a
 * destructive choice, and their sizes. The open functions return the route and body at once and
 * answer through a callback, while the show functions return a task whose answer arrives from the
 * event loop; this decides where a test must settle before it reads the answer. Countdown,
 * captions, check options and warnings are followed through the body's accessors. The last tests
 * measure real layouts, so that long texts neither cut the buttons nor bring up a needless scroll
 * bar.
 */
#include "DialogTestSupport.h"

#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/DialogCheckRows.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/dialogs/vellCheckImage.h"
#include "common/widgets/display/ImageButton.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/kit/KitTheme.h"

#include <QScrollArea>
#include <QScrollBar>

#include <optional>
#include <vector>

namespace {

using D = ModalDialogActionResults;
using I = dialogInformations;

// Lists the captions in the order of buttons(), which the expected lists below write from left to
// right.
std::vector<QString> captions(const ZuDialogButtons *body)
{
    std::vector<QString> texts;
    for (const DialogButton *button : body->buttons())
        texts.push_back(button->caption());
    return texts;
}

class MessageDialogTest : public DialogTest
{
protected:
    // The answer of a dialog opened by the keyboard tests: it outlives a failed test's dialog,
    // which the fixture closes afterwards.
    std::optional<dialogReturn> keyAnswer;

    // Settles first, so that a dialog opened by a task is on the stack before it is looked up. The
    // result is null when the top route holds another kind of content.
    ZuDialogButtons *topBody()
    {
        settle();
        return qobject_cast<ZuDialogButtons *>(topRoute()->content());
    }
};

TEST_F(MessageDialogTest, informationPresets)
{
    struct Case
    {
        const char *name;
        ShowInformationOptions given;
        QString title;
        Glyph icon;
        QRgb color;
        QString message;
        std::vector<QString> buttons;
    };
    // The kind decides what happens to the given texts: nointernet replaces both, nowifi keeps a
    // given title and fills what is empty, and no kind at all leaves them as they are. It may also
    // decide the buttons: successfull shows Fermer although ok was asked, while successok shows
    // Ok.
    const Case cases[] = {
        {"none keeps the arguments",
         {.messageText = "Texte", .title = "Titre"},
         "Titre",
         Glyphs::warning,
         0xFFF44336,
         "Texte",
         {"Fermer"}},
        {"information", {.type = I::information}, "", Glyphs::info, 0xFF448AFF, "", {"Fermer"}},
        {"error", {.type = I::error}, "", Glyphs::cancel, 0xFFF44336, "", {"Fermer"}},
        {"no internet: its translated texts",
         {.messageText = "ignoré", .title = "ignoré", .type = I::nointernet},
         "Pas de connexion internet",
         Glyphs::networkCheck,
         0xFFF44336,
         "Vérifiez votre connexion à internet puis réessayez.",
         {"Fermer"}},
        {"kind 5 keeps a given title, fills the empty message",
         {.title = "Mon titre", .type = I::nowifi},
         "Mon titre",
         Glyphs::networkCheck,
         0xFFF44336,
         "Vous devez activer le wifi.",
         {"Fermer"}},
        {"kind 5 with nothing given",
         {.type = I::nowifi},
         "Connexion impossible\u00A0!!",
         Glyphs::networkCheck,
         0xFFF44336,
         "Vous devez activer le wifi.",
         {"Fermer"}},
        {"kind 11, typos kept",
         {.type = I::unavailable},
         "Service indiponible\u00A0!!",
         Glyphs::faBan,
         0xFFF44336,
         "Ce service est actuellement indiponible.",
         {"Fermer"}},
        {"successfull: one Fermer even when ok was asked",
         {.buttons = dialogButtons::ok, .type = I::successfull},
         "",
         Glyphs::checkCircle,
         0xFF4CAF50,
         "",
         {"Fermer"}},
        {"index 13: Ok", {.type = I::successok}, "", Glyphs::checkCircle, 0xFF4CAF50, "", {"Ok"}},
        {"okcancel given",
         {.buttons = dialogButtons::okcancel},
         "",
         Glyphs::warning,
         0xFFF44336,
         "",
         {"Annuler", "Ok"}},
    };
    for (const Case &c : cases) {
        // The open form gives access to the body without waiting for an answer, which none of
        // these cases needs.
        const MessageDialog dialog = Dialogs::openInformation(&mainWindow(), c.given);
        ZuDialogButtons *body = dialog.body;
        settle();
        // An empty title removes the whole row, so titleText() is null and must be tested before
        // its text is read.
        EXPECT_EQ(body->titleText() != nullptr, !c.title.isEmpty()) << c.name << ": title row";
        if (body->titleText()) {
            EXPECT_EQ(body->titleText()->text(), c.title) << c.name;
        }
        EXPECT_EQ(body->messageIcon()->currentGlyph(), c.icon) << c.name;
        EXPECT_EQ(body->messageIcon()->currentColor(), c.color) << c.name;
        EXPECT_EQ(body->messageText()->text(), c.message) << c.name;
        EXPECT_EQ(captions(body), c.buttons) << c.name;
        EXPECT_TRUE(dialog.route->options().barrierDismissible) << c.name;
        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}

TEST_F(MessageDialogTest, barrierClickAnswersClose)
{
    std::optional<dialogReturn> answer;
    // The show form returns a task; the answer is stored when that task completes, not during the
    // click.
    auto task = Dialogs::showInformation(&mainWindow(), {.type = I::successfull})
                    .then([&answer](dialogReturn r) { answer = r; });
    ZuDialogButtons *body = topBody();
    ASSERT_NE(body, nullptr);
    // The box leaves at least 30 at the left, so the click at (5, 5) below lands on the barrier
    // and not on the box.
    EXPECT_GE(body->geometry().left(), 30);
    click(topRoute(), QPoint(5, 5));
    settle();
    ASSERT_TRUE(answer);
    // A click outside counts as an answer: the waiting caller receives close, which ok() does not
    // take as agreement.
    EXPECT_EQ(answer->result, D::close);
    EXPECT_TRUE(answer->visibility);
    EXPECT_FALSE(answer->ok());
    EXPECT_FALSE(Pages::canPop());
}

TEST_F(MessageDialogTest, confirmAnswersOkOnlyAfterOui)
{
    struct Case
    {
        const char *name;
        D tap;
        bool ok;
    };
    for (const Case c : {Case{"Oui", D::yes, true}, Case{"Non", D::no, false}}) {
        std::optional<dialogReturn> answer;
        auto task = Dialogs::showConfirm(&mainWindow(), "Envoyer la demande\u00A0?", "Envoi")
                        .then([&answer](dialogReturn r) { answer = r; });
        ZuDialogButtons *body = topBody();
        EXPECT_EQ(captions(body), (std::vector<QString>{"Non", "Oui"})) << c.name;
        EXPECT_EQ(body->messageIcon()->currentGlyph(), Glyphs::warning);
        EXPECT_EQ(body->messageIcon()->currentColor(), 0xFFF44336u);
        EXPECT_EQ(body->messageText()->text(), "Envoyer la demande\u00A0?");
        click(body->button(c.tap));
        // The click alone must leave the answer empty, as the task resumes from the event loop.
        // The callbacks of the open functions differ: further down they are read right after the
        // click.
        EXPECT_FALSE(answer) << c.name << ": answered from the event loop";
        settle();
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->result, c.tap) << c.name;
        EXPECT_EQ(answer->ok(), c.ok) << c.name;
    }
    // Other sets are shown as given.
    const MessageDialog closeOnly =
        Dialogs::openConfirm(&mainWindow(), "m", "t", {.buttons = dialogButtons::close});
    EXPECT_EQ(captions(closeOnly.body), std::vector<QString>{"Fermer"});
}

TEST_F(MessageDialogTest, threeTapsOnTheDeleteAllConfirmation)
{
    // The title is shared by the dialogs and becomes part of the message checked below. It is
    // cleared at the end of the test so that later ones do not inherit it.
    Dialogs::setApplicationTitle("Quarvo Urssaf - Avance Immédiate");
    std::optional<dialogReturn> answer;
    const MessageDialog dialog = Dialogs::openConfirmDeleteAllDatas(
        &mainWindow(), [&answer](const dialogReturn &r) { answer = r; });
    ZuDialogButtons *body = dialog.body;
    // A destructive question must not be answered by a stray click, so the barrier is switched off
    // here, unlike in the information boxes.
    EXPECT_FALSE(dialog.route->options().barrierDismissible);
    EXPECT_EQ(body->titleText()->text(), "Supprimer toutes les données");
    EXPECT_EQ(body->messageText()->text(),
              "Toutes les données de Quarvo Urssaf - Avance Immédiate enregistrées sur ce PC vont "
              "être supprimées. Voulez-vous continuer\u00A0?");
    ASSERT_NE(body->warning(), nullptr);

    DialogButton *yes = body->button(D::yes);
    struct Step
    {
        QString caption;
        bool enabled;
    };
    // Each step checks the caption and then taps: the taps on Oui(3), Oui(2) and Oui(1) count
    // down, and the one on plain Oui answers. "Not enabled" is thus a state and a colour: the
    // button still takes the taps that arm it.
    const Step steps[] = {{"Oui(3)", false}, {"Oui(2)", false}, {"Oui(1)", false}, {"Oui", true}};
    for (const Step &step : steps) {
        EXPECT_EQ(yes->caption(), step.caption);
        EXPECT_EQ(yes->isButtonEnabled(), step.enabled) << step.caption.toStdString();
        EXPECT_EQ(yes->captionColor(), step.enabled ? 0xFF448AFFu : 0xFFC8C8C8u);
        // Non stays enabled during the whole countdown; refusing needs no confirmation.
        EXPECT_TRUE(body->button(D::no)->isButtonEnabled());
        click(yes);
        settle();
    }
    ASSERT_TRUE(answer) << "the fourth tap answers";
    EXPECT_EQ(answer->result, D::yes);
    EXPECT_FALSE(Pages::canPop());

    // "Non" answers at once; a click outside does nothing.
    answer.reset();
    const MessageDialog again = Dialogs::openConfirmDeleteAllDatas(
        &mainWindow(), [&answer](const dialogReturn &r) { answer = r; });
    click(again.route, QPoint(5, 5));
    EXPECT_TRUE(Pages::canPop()) << "not dismissible";
    click(again.body->button(D::no));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, D::no);
    Dialogs::setApplicationTitle(QString());
}

TEST_F(MessageDialogTest, restoreOptionArmsTheTaps)
{
    std::optional<dialogReturn> answer;
    const QDateTime date(QDate(2024, 3, 5), QTime(14, 7));
    const MessageDialog dialog =
        Dialogs::openConfirmRestoreBackup(&mainWindow(), "Quarvo Urssaf", date, 1250, 1.22,
                                          [&answer](const dialogReturn &r) { answer = r; });
    ZuDialogButtons *body = dialog.body;
    settle();
    ASSERT_NE(body->checkRows(), nullptr);
    ASSERT_EQ(body->checkRows()->rows().size(), 1);
    const DialogCheckRows::Row &row = body->checkRows()->rows()[0];
    EXPECT_EQ(row.option->name, "deleteall");
    EXPECT_FALSE(row.option->value);
    DialogButton *yes = body->button(D::yes);
    EXPECT_EQ(yes->caption(), "Oui");
    EXPECT_TRUE(yes->isButtonEnabled()) << "no validation while the option is off";
    EXPECT_FALSE(row.warning->isVisible());

    // Gathers the texts of the whole body, so the lines are found by their content and a change in
    // their order breaks nothing.
    const QStringList lines = [&] {
        QStringList texts;
        for (const ZuText *t : body->findChildren<ZuText *>())
            texts << t->text();
        return texts;
    }();
    EXPECT_TRUE(lines.contains("Application: Quarvo Urssaf"));
    EXPECT_TRUE(lines.contains("Version: 1.22"));
    // 14:07 passes in either form, on a 12-hour clock as 02:07 or on a 24-hour one.
    EXPECT_TRUE(lines.contains("Date: 05/03/2024 02:07") ||
                lines.contains("Date: 05/03/2024 14:07"))
        << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("Nombre de lignes: 1250") || lines.contains("Rows count: 1250"));

    // Builds the tap line expected for a count of 3 by putting 3 in place of the current count in
    // the body's own text. This avoids a second copy of the sentence in the test.
    const QString tapLine = [&](int n) {
        return body->tapCountText().replace(QString::number(body->validationCount()),
                                            QString::number(n));
    }(3);
    // Switching the option on arms the validation: the warning appears with the tap line under it,
    // and Oui, plain until now, asks for three taps.
    click(row.control);
    EXPECT_TRUE(row.option->value);
    EXPECT_TRUE(row.warning->isVisible());
    EXPECT_EQ(row.warning->text(), row.option->onCheckWarning + "\n" + tapLine);
    EXPECT_TRUE(tapLine.contains("3"));
    EXPECT_EQ(yes->caption(), "Oui(3)");
    EXPECT_FALSE(yes->isButtonEnabled());

    // Two taps take the count from 3 to 1. The line under the warning must keep step with the
    // caption of the button.
    click(yes);
    click(yes);
    EXPECT_EQ(yes->caption(), "Oui(1)");
    EXPECT_TRUE(row.warning->text().endsWith(body->tapCountText()));
    EXPECT_TRUE(body->tapCountText().contains("1"));

    // Switching the option off drops the countdown half way: the button is ready again although
    // one tap was still due.
    click(row.control);
    EXPECT_FALSE(row.warning->isVisible()) << "off hides the warning";
    EXPECT_EQ(yes->caption(), "Oui");
    EXPECT_TRUE(yes->isButtonEnabled());

    click(row.control);
    EXPECT_EQ(yes->caption(), "Oui(3)") << "on again restarts at 3";
    // Three taps bring the count from 3 to nothing. The button is armed but has not answered yet;
    // that takes the fourth tap below.
    for (int i = 0; i < 3; ++i)
        click(yes);
    EXPECT_EQ(row.warning->text(), row.option->onCheckWarning) << "no tap line once armed";
    EXPECT_TRUE(yes->isButtonEnabled());

    click(yes);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, D::yes);
    ASSERT_EQ(answer->checkOptions.size(), 1);
    EXPECT_TRUE(answer->checkOptions[0]->value) << "the option carries its final value";
    // Compares the pointers: the answer shares the record that the row was editing, so the caller
    // sees its final state and not a copy made on opening.
    EXPECT_EQ(answer->checkOptions[0], row.option) << "the same record";
}

TEST_F(MessageDialogTest, restoreWithNonAnswersNo)
{
    std::optional<dialogReturn> answer;
    const MessageDialog dialog =
        Dialogs::openConfirmRestoreBackup(&mainWindow(), "Quarvo", QDateTime::currentDateTime(), 3,
                                          1.0, [&answer](const dialogReturn &r) { answer = r; });
    // The option is on and the countdown runs at 3, yet a single click on Non has to answer.
    click(dialog.body->checkRows()->rows()[0].control);
    click(dialog.body->button(D::no));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, D::no);
    EXPECT_FALSE(dialog.route->options().barrierDismissible);
}

TEST_F(MessageDialogTest, checkOptionRules)
{
    // The test keeps its own share of both records, which lets it read what the rows have written
    // into them.
    auto quiet = std::make_shared<dialogCheckOption>(dialogCheckOption{.title = "Sans alerte"});
    auto loud = std::make_shared<dialogCheckOption>(
        dialogCheckOption{.title = "Avec alerte", .value = true, .onCheckWarning = "Danger"});
    std::optional<dialogReturn> answer;
    // actionValidation is off, so the countdown can come from the options alone; loud starts
    // switched on and arms it from the beginning.
    auto *body = new ZuDialogButtons(
        dialogButtons::yesno, Glyphs::warning, 0xFFF44336, "m", "t",
        [&answer](const dialogReturn &r) { answer = r; },
        {.actionValidation = false, .checkOptions = dialogCheckOptionList{quiet, loud}});
    ModalRoute::push(body);
    settle();
    const auto &rows = body->checkRows()->rows();
    EXPECT_TRUE(body->validation()) << "one option on arms the validation";
    EXPECT_EQ(body->button(D::yes)->caption(), "Oui(3)");
    click(body->button(D::yes));
    click(body->button(D::yes));
    EXPECT_EQ(body->validationCount(), 1);

    // The count stood at 1 after two taps. Switching on a second option sets it back to 3, so the
    // taps made for the first do not count for both.
    click(rows[0].control);
    EXPECT_EQ(body->validationCount(), 3) << "switching another on restarts the count";
    EXPECT_FALSE(rows[0].warning->isVisible()) << "an empty warning shows nothing";

    // Switches loud off while quiet stays on. An empty warning text does not make an option
    // harmless: one option on, whichever it is, keeps the taps.
    click(rows[1].control);
    EXPECT_TRUE(body->validation()) << "the option without warning still arms the taps";
    EXPECT_EQ(body->button(D::yes)->caption(), "Oui(3)");

    // The last click wrote through to the shared record, so its text now says value=false although
    // it was created as true.
    EXPECT_EQ(loud->toString(), "title=Avec alerte; name=; value=false; onCheckAction=false; "
                                "onCheckInfo=; onCheckWarning=Danger; linkedStateResult=null; ");
}

TEST_F(MessageDialogTest, counterOnlyOnTheSetsThatShowIt)
{
    struct Case
    {
        dialogButtons set;
        std::vector<QString> captions;
    };
    // The countdown is asked for in each case, yet the number appears only on ok, yes, confirm and
    // select here. Renew, back and close keep their plain caption, and so do the Annuler and Non
    // beside a counted button.
    const Case cases[] = {
        {dialogButtons::renewcancel, {"Annuler", "Recommencer"}},
        {dialogButtons::backcancel, {"Annuler", "Retour"}},
        {dialogButtons::close, {"Fermer"}},
        {dialogButtons::ok, {"Ok(3)"}},
        {dialogButtons::yesnocancel, {"Annuler", "Non", "Oui(3)"}},
        {dialogButtons::confirmbackcancel, {"Annuler", "Retour", "Confirmer(3)"}},
        {dialogButtons::selectcancel, {"Annuler", "Sélectionner(3)"}},
    };
    for (const Case &c : cases) {
        // The captions are set by the constructor, so the body can live on the stack without being
        // shown or pushed as a route.
        ZuDialogButtons body(c.set, Glyphs::warning, 0xFFF44336, "m", "t", {},
                             {.actionValidation = true});
        EXPECT_EQ(captions(&body), c.captions) << enumText(c.set).toStdString();
    }
    ZuDialogButtons none(dialogButtons::none, Glyphs::warning, 0xFFF44336, "m", "t", {});
    EXPECT_TRUE(none.buttons().isEmpty());
}

TEST_F(MessageDialogTest, visibilityToggle)
{
    std::optional<dialogReturn> answer;
    const MessageDialog dialog = Dialogs::openInformation(
        &mainWindow(), {.buttons = dialogButtons::ok, .visibilityOption = true},
        [&answer](const dialogReturn &r) { answer = r; });
    vellCheckImage *toggle = dialog.body->visibilityToggle();
    ASSERT_NE(toggle, nullptr);
    settle();
    EXPECT_EQ(toggle->text(), "Ne plus voir ce message");
    EXPECT_EQ(toggle->icon(), Glyphs::faEye);
    EXPECT_EQ(toggle->color(), 0x61000000u);
    // width() - 1 is the last column of the body, and right() the last one of the toggle; 5
    // columns remain free between them.
    EXPECT_EQ(toggle->geometry().right(), dialog.body->width() - 1 - 5) << "top right, inset 5";

    // Text and icon change with the state: "Ne plus voir" stands there while the message is to be
    // shown again, "Toujours voir" once it is not.
    click(toggle->button());
    EXPECT_EQ(toggle->text(), "Toujours voir ce message");
    EXPECT_EQ(toggle->icon(), Glyphs::faEyeSlash);
    EXPECT_FALSE(dialog.body->visibility());
    click(toggle->button());
    EXPECT_TRUE(dialog.body->visibility()) << "a second tap restores it";
    // The third tap ends on false, true having been restored by the second, so the answer below
    // carries a value that differs from the default.
    click(toggle->button());

    // Hiding the message and agreeing are separate: the answer has visibility false and is still
    // ok().
    click(dialog.body->button(D::ok));
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->visibility) << "asked not to see the message again";
    EXPECT_TRUE(answer->ok());
}

TEST_F(MessageDialogTest, theButtonsAnswerTheKeyboard)
{
    // A message opens with the focus on its first button; Tab reaches the others, the default
    // (rightmost) one included, and the toggle; Space or Enter answer as a tap does.
    struct Case
    {
        const char *name;
        dialogButtons set;
        // Tabs from the first button, then the key that answers.
        int tabs;
        Qt::Key key;
        D answer;
    };
    // Tabs count from the first button, which holds the focus on opening: 0 answers with the
    // leftmost, 1 with the one to its right. Main Enter, keypad Enter and Space are spread over
    // the cases.
    const Case cases[] = {
        {"Fermer with Enter", dialogButtons::close, 0, Qt::Key_Return, D::close},
        {"Annuler with Space", dialogButtons::okcancel, 0, Qt::Key_Space, D::cancel},
        {"Ok with Enter", dialogButtons::okcancel, 1, Qt::Key_Enter, D::ok},
        {"Oui with Space", dialogButtons::yesno, 1, Qt::Key_Space, D::yes},
    };
    for (const Case &c : cases) {
        keyAnswer.reset();
        const MessageDialog dialog = Dialogs::openInformation(
            &mainWindow(), {.buttons = c.set, .messageText = "m", .visibilityOption = true},
            [this](const dialogReturn &r) { keyAnswer = r; });
        settle();
        // The keys go to whichever widget has the focus, so a wrong start must stop the test
        // before a key answers something else.
        ASSERT_EQ(focused(), dialog.body->buttons().first()) << c.name;
        for (int i = 0; i < c.tabs; ++i)
            pressKey(Qt::Key_Tab);
        ASSERT_EQ(focused(), dialog.body->buttons()[c.tabs]) << c.name;
        pressKey(c.key);
        ASSERT_TRUE(keyAnswer) << c.name;
        EXPECT_EQ(keyAnswer->result, c.answer) << c.name;
        EXPECT_TRUE(keyAnswer->visibility) << c.name;
        // Read without settling: the key press both answers and takes the route off the stack.
        EXPECT_FALSE(Pages::canPop()) << c.name;
    }

    // The toggle after the buttons; its Space flips it.
    keyAnswer.reset();
    const MessageDialog dialog = Dialogs::openInformation(
        &mainWindow(), {.buttons = dialogButtons::ok, .visibilityOption = true},
        [this](const dialogReturn &r) { keyAnswer = r; });
    settle();
    // The box has one button, so a single Tab reaches the toggle and the next one wraps round to
    // Ok.
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), dialog.body->visibilityToggle()->button());
    pressKey(Qt::Key_Space);
    EXPECT_FALSE(dialog.body->visibility());
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), dialog.body->button(D::ok)) << "the cycle comes back";
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(keyAnswer) << "Escape answers nothing";
    // The visibility switched off with Space must survive the Tab and the Escape in between and
    // arrive with the answer.
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(keyAnswer);
    EXPECT_FALSE(keyAnswer->visibility);
}

TEST_F(MessageDialogTest, theKeyboardAnswersTheBackupConfirmations)
{
    // "Créer une sauvegarde" answers from the keyboard; the delete-all confirmation counts its
    // three taps down under Enter as under the pointer.
    keyAnswer.reset();
    const MessageDialog save = Dialogs::openConfirmSaveBackup(
        &mainWindow(), [this](const dialogReturn &r) { keyAnswer = r; });
    settle();
    ASSERT_EQ(focused(), save.body->buttons().first());
    // The refusing button comes first and holds the focus, so one Tab is needed to reach the
    // agreement.
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), save.body->button(D::yes));
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(keyAnswer) << "Créer une sauvegarde";
    EXPECT_TRUE(keyAnswer->ok());

    keyAnswer.reset();
    const MessageDialog deleteAll = Dialogs::openConfirmDeleteAllDatas(
        &mainWindow(), [this](const dialogReturn &r) { keyAnswer = r; });
    settle();
    DialogButton *yes = deleteAll.body->button(D::yes);
    ASSERT_EQ(focused(), deleteAll.body->button(D::no));
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), yes);
    // Enter is released as well as pressed each time, so each round counts one tap. The answer has
    // to stay empty during the three of them.
    for (const char *caption : {"Oui(3)", "Oui(2)", "Oui(1)"}) {
        EXPECT_EQ(yes->caption(), caption);
        pressKey(Qt::Key_Return);
        EXPECT_FALSE(keyAnswer) << caption;
    }
    EXPECT_EQ(yes->caption(), "Oui");
    // Space after three Enters: the countdown belongs to the button, not to the key that moved it.
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(keyAnswer) << "the fourth press answers";
    EXPECT_EQ(keyAnswer->result, D::yes);
}

TEST_F(MessageDialogTest, textScaleIsCappedInside)
{
    for (const double scale : {2.0, 0.8}) {
        TextScaleScope scope(scale);
        const MessageDialog dialog = Dialogs::openInformation(&mainWindow(), {.messageText = "m"});
        // 2.0 is held at 1.3, whereas 0.8 passes unchanged. The box stays within 400 at both
        // scales, unlike the modal frame, which grows to 520.
        EXPECT_DOUBLE_EQ(kit::textScaleOf(dialog.body->messageText()), std::min(scale, 1.3));
        EXPECT_LE(dialog.body->width(), 400);
        Pages::popUntilRoot(&mainWindow());
        settle();
    }
}

TEST_F(MessageDialogTest, widthKeepsThirtyFromTheSides)
{
    // In a window of 300, margins of 30 on both sides leave 300 - 2 × 30 = 240, less than the
    // width the box would otherwise take.
    mainWindow().resize(300, 700);
    settle();
    const MessageDialog dialog = Dialogs::openInformation(&mainWindow(), {.messageText = "m"});
    settle();
    EXPECT_EQ(dialog.body->width(), 240);
    EXPECT_EQ(dialog.body->geometry().left(), 30);
}

TEST_F(MessageDialogTest, rowsTakeTheHeightTheirTextNeeds)
{
    Dialogs::setApplicationTitle("Quarvo Urssaf - Avance Immédiate");
    const MessageDialog dialog = Dialogs::openConfirmDeleteAllDatas(&mainWindow());
    settle();
    ZuText *message = dialog.body->messageText();
    // heightForWidth() gives what the wrapped text needs at the width it really has; a smaller
    // height would cut its last line.
    EXPECT_EQ(message->height(), message->heightForWidth(message->width()))
        << "a message of several lines is not cut";
    // 3 × 14 = 42: a message taller than that has wrapped, so the check above was made on several
    // lines.
    EXPECT_GT(message->height(), 3 * 14) << "three lines at 400 wide";
    const QRect messageRow = message->parentWidget()->geometry();
    // bottom() is the last row covered, so one more is the row right after it: the warning follows
    // the message without a gap.
    EXPECT_EQ(dialog.body->warning()->geometry().top(), messageRow.bottom() + 1);
    EXPECT_EQ(message->parentWidget()->height(), message->height() + 20) << "20 below the row";
    // Resets the shared title, which would otherwise show up in the messages of later tests.
    Dialogs::setApplicationTitle(QString());
}

TEST_F(MessageDialogTest, aMessageThatFitsShowsNoScrollBar)
{
    // Texts whose last line only just fits at the full width: with a scroll bar beside them
    // they would take one more line.
    const QString reference = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001");
    for (const QString &text :
         {QStringLiteral("Le client LEROY Antoine Paul a bien été inscrit sur la platforme de "
                         "l'urssaf sous la référence\u00A0: \n\n ") +
              reference,
          QStringLiteral("Notez la référence ") + reference +
              QStringLiteral("\u00A0: le client est "
                             "inscrit.")}) {
        const MessageDialog dialog =
            Dialogs::openInformation(&mainWindow(), {.messageText = text,
                                                     .title = "Inscription effectuée\u00A0!!",
                                                     .type = I::successfull});
        settle();
        auto *scroll = dialog.body->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        // The box has the full height its content asks for at this width. With that height no
        // scroll bar is due, which the next check confirms.
        EXPECT_EQ(dialog.body->height(), dialog.body->heightForWidth(dialog.body->width()));
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << text.toStdString();
        ZuText *message = dialog.body->messageText();
        EXPECT_EQ(message->height(), message->heightForWidth(message->width()));
        Pages::popUntilRoot(&mainWindow());
        settle();
    }

    // A message taller than the window still scrolls.
    mainWindow().resize(600, 260);
    settle();
    // Twenty lines cannot fit in a window 260 high. This shows that the bar still appears when
    // needed, so its absence above is not because it was switched off.
    const MessageDialog tall = Dialogs::openInformation(
        &mainWindow(), {.messageText = QString("Une ligne de message.\n").repeated(20)});
    settle();
    EXPECT_TRUE(tall.body->findChild<QScrollArea *>()->verticalScrollBar()->isVisible());
}

// Every message's buttons are shown whole, at the sizes the tour takes the window at: a sub-text
// under the message (the failed backup's cause), a message with an empty line (a failed
// maintenance script's error) leave the buttons inside the box.
TEST_F(MessageDialogTest, theButtonsAreNeverCut)
{
    struct Case
    {
        QString title;
        QString message;
        QString subText;
        dialogButtons buttons;
    };
    const Case cases[] = {
        {"Sauvegarde impossible\u00A0!!",
         "La tentative d'enregistrement du fichier de sauvegarde a échoué.", "",
         dialogButtons::close},
        {"Sauvegarde impossible\u00A0!!",
         "La tentative d'enregistrement du fichier de sauvegarde a échoué.",
         "le dossier n'existe pas", dialogButtons::close},
        {"Erreur de mise à jour",
         "Une erreur est survenue lors de la mise à jour de votre base de données.\n\nERREUR: "
         "no such table: TABLE_ABSENTE",
         "", dialogButtons::ok},
    };
    // Both sizes are run through with the same cases, and the box is opened anew each time,
    // because its height depends on the window it opens in.
    for (const QSize window : {QSize(1024, 768), QSize(1366, 768)}) {
        mainWindow().resize(window);
        settle();
        for (const Case &c : cases) {
            const MessageDialog dialog =
                Dialogs::openInformation(&mainWindow(), {.buttons = c.buttons,
                                                         .messageText = c.message,
                                                         .subText = c.subText,
                                                         .title = c.title,
                                                         .type = I::error});
            settle();
            for (DialogButton *button : dialog.body->findChildren<DialogButton *>()) {
                // visibleRegion() leaves out what the parents clip, so it equals the button's own
                // rectangle only when no edge is hidden.
                EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect())
                    << window.width() << " " << c.message.toStdString() << ": "
                    << button->caption().toStdString() << " is cut";
                // A button squeezed by the layout would still be wholly visible, so its height is
                // checked against the hint as well.
                EXPECT_GE(button->height(), button->sizeHint().height());
            }
            Pages::popUntilRoot(&mainWindow());
            settle();
        }
    }
}

TEST_F(MessageDialogTest, lineFeedsInCheckTitlesBreakTheLine)
{
    const vellText oneLine("Supprimer", 12, {.singleLine = false});
    // The first part has to fit on one line at 300 wide; only then does the line feed alone
    // account for the second line, and the height come to exactly twice that of the single line.
    const vellText twoLines("Supprimer toutes les données\nle fichier", 12, {.singleLine = false});
    EXPECT_EQ(twoLines.heightForWidth(300), 2 * oneLine.heightForWidth(300));
}

TEST(DialogRecordsTest, textForms)
{
    dialogReturn answer;
    // Unlike the frame's record, this one ends with a single value in place of id and datas;
    // unset, it prints as null.
    EXPECT_EQ(answer.toString(),
              "result=ModalDialogActionResults.close; visibility=true; checkOptions=[]; "
              "text=; value=null; ");
    // The options are held by pointer, yet the text must show their contents. Each one closes with
    // "; " and a ", " joins them, hence the "; , " between the two.
    answer.checkOptions = {std::make_shared<dialogCheckOption>(dialogCheckOption{
                               .title = "A", .name = "a", .value = true, .onCheckAction = true}),
                           std::make_shared<dialogCheckOption>(dialogCheckOption{.name = "b"})};
    answer.value = 5;
    EXPECT_EQ(
        answer.toString(),
        "result=ModalDialogActionResults.close; visibility=true; checkOptions=[title=A; name=a; "
        "value=true; onCheckAction=true; onCheckInfo=; onCheckWarning=; "
        "linkedStateResult=null; , title=; name=b; value=false; onCheckAction=false; "
        "onCheckInfo=; onCheckWarning=; linkedStateResult=null; ]; text=; value=5; ");
    // Agreement means the same five results as in the frame's record: yes, ok, confirm, validate
    // and select. The options and the value set above stay in place and do not influence it.
    const std::pair<D, bool> cases[] = {{D::yes, true},      {D::ok, true},     {D::confirm, true},
                                        {D::validate, true}, {D::select, true}, {D::no, false},
                                        {D::cancel, false},  {D::close, false}, {D::renew, false}};
    for (const auto &[result, ok] : cases) {
        answer.result = result;
        EXPECT_EQ(answer.ok(), ok) << enumText(result).toStdString();
    }
    EXPECT_EQ(enumText(dialogInformations::successfull), "dialogInformations.successfull");
    // Fixes the position as well as the name, so an enumerator added before this one is noticed.
    EXPECT_EQ(static_cast<int>(dialogInformations::successfull), 12);
    EXPECT_EQ(static_cast<int>(dialogInformations::nointernet), 4);
    EXPECT_EQ(enumText(DialogCheckOptionWidget::switchwidget),
              "DialogCheckOptionWidget.switchwidget");
    EXPECT_EQ(enumText(dialogButtons::validatebackcancel), "dialogButtons.validatebackcancel");
}

} // namespace
