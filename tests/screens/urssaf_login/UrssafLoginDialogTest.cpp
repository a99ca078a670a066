// The URSSAF credentials dialog against the local URSSAF stand-in, with the keychain fake.

#include "tests/screens/urssaf_login/UrssafLoginTestSupport.h"

#include "app/screens/urssaf_login/StoredSecretFormatter.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/kit/Glyphs.h"
#include "tests/support/PersonTyping.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

using R = ModalDialogActionResults;
using Endpoint = UrssafTestServer::Endpoint;

const QString serverId = QStringLiteral("test-client-id");
const QString serverSecret = QStringLiteral("test-client-secret");

// Adds to the base fixture the steps made around a test of the credentials. A test usually opens
// the dialog, types into the two fields, runs `test(form)`, then compares three places: the form,
// the keychain fake in `store` and the global `ApiAccess`. `ApiAccess` outlives the dialog, so a
// test that opens the dialog again starts from whatever the previous round left there, unless it
// puts a fresh `ApiAccessDatas` in place.
class UrssafLoginDialogTest : public UrssafLoginTest
{
protected:
    // The message shown over the dialog, closed after its title was read; "" when none.
    QString closeMessage()
    {
        // When the top route holds something other than a message, the empty string comes back, so
        // a caller comparing with an expected title fails there instead of crashing on a null
        // pointer.
        auto *message = topContent<ZuDialogButtons>();
        if (!message)
            return {};
        // The title is copied before the tap, because the message's widgets may be gone once its
        // button has closed it.
        const QString title = message->titleText()->text();
        tap(message->buttons().value(0));
        settle();
        // The dialog's window becomes the active one again, as the platform makes it.
        activateTopRoute();
        return title;
    }

    // Clicks one of the dialog's own buttons and returns when the click has had a visible outcome.
    // It does not tell which one: callers look at `answer` or at the top message.
    void press(R result)
    {
        click(dialog.frame->buttonsRow()->button(result));
        // Two outcomes end the wait: the dialog has closed, or a message has opened over it. The
        // dialog alone counts for one route, so more than one means a message. Waiting only for
        // the close would run to the time limit when "Ok" brings up a keychain error.
        waitUntil([this] { return !dialog.isOpen() || Pages::routes().size() > 1; });
        settle();
    }

    int tokenRequests() const { return static_cast<int>(server->requests(Endpoint::token).size()); }
};

// The whole successful path: an empty, editable form, a token obtained, then the read-only view.
// The visible parts swap together: the test button goes, while the line of success and the edit
// button appear.
TEST_F(UrssafLoginDialogTest, theRightSecretIsStoredAndGivesTheConnectedView)
{
    UrssafLoginEditCustomForm *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(dialog.frame->titleText()->text(),
              QStringLiteral("Connexion à l'API tiers de prestation"));
    EXPECT_TRUE(registryOpen());
    EXPECT_TRUE(form->inputEntryClientId()->options().enabled);
    EXPECT_TRUE(form->inputEntryClientId()->editor()->hasFocus()) << "the identifier first";
    EXPECT_TRUE(form->testButton()->isVisible());
    EXPECT_FALSE(form->validLine()->isVisible());
    EXPECT_FALSE(form->editButton()->isVisible());

    type(form->inputEntryClientId(), serverId);
    type(form->inputEntryClientSecret(), serverSecret);
    // Typing in the second field must move the focus flag of both: the flag in `options()` has to
    // follow the editor's real focus, not stay on the first field.
    EXPECT_TRUE(form->inputEntryClientSecret()->options().hasFocus);
    EXPECT_FALSE(form->inputEntryClientId()->options().hasFocus);
    test(form);

    EXPECT_EQ(store->entries.value(QStringLiteral("client-id")), serverId);
    EXPECT_EQ(store->entries.value(QStringLiteral("client-secret")), serverSecret);
    EXPECT_TRUE(ApiAccess.checkConnexion());
    EXPECT_EQ(networkChecks, 0) << "a token came: the network is not asked about";
    EXPECT_EQ(Pages::routes().size(), 1) << "no message";
    EXPECT_FALSE(form->inputEntryClientId()->options().enabled);
    EXPECT_FALSE(form->inputEntryClientSecret()->options().enabled);
    EXPECT_FALSE(form->testButton()->isVisible());
    EXPECT_TRUE(form->validLine()->isVisible());
    EXPECT_TRUE(visibleTexts(form).contains(QStringLiteral("Vos identifiants sont valides")));
    EXPECT_TRUE(form->editButton()->isVisible());

    // "Ok" while connected changes nothing more.
    press(R::ok);
    // The dialog answers `R::close` even though "Ok" was pressed, so callers of the dialog cannot
    // tell the buttons apart by the result. The token count still being 1 shows that this "Ok" did
    // not connect a second time.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, R::close);
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_FALSE(registryOpen());
}

TEST_F(UrssafLoginDialogTest, aWrongSecretIsRefusedWithAMessageAndStaysEditable)
{
    // A refusal must leave the user able to correct the secret: both the field and the test button
    // stay usable, and the success line stays hidden.
    UrssafLoginEditCustomForm *form = open();
    type(form->inputEntryClientId(), serverId);
    type(form->inputEntryClientSecret(), QStringLiteral("wrong-secret"));
    test(form);
    EXPECT_EQ(closeMessage(), QStringLiteral("Connexion impossible\u00A0!!"));
    // The end of the test is waited for, not read at once, since the form may still be finishing
    // when its message has just closed.
    EXPECT_TRUE(waitUntil([form] { return !form->isTesting(); }));
    EXPECT_FALSE(ApiAccess.checkConnexion());
    // Stored before the test, as typed.
    EXPECT_EQ(store->entries.value(QStringLiteral("client-secret")),
              QStringLiteral("wrong-secret"));
    EXPECT_TRUE(form->inputEntryClientSecret()->options().enabled);
    EXPECT_TRUE(form->testButton()->isVisible());
    EXPECT_FALSE(form->validLine()->isVisible());
}

// Credentials pasted as they come from a mail or a web page: the blanks and line ends around
// them are dropped, so the test against URSSAF passes with the values trimmed and the keychain
// keeps them so; a character credentials never hold, inside, is refused under its field, and
// nothing is stored or tested.
TEST_F(UrssafLoginDialogTest, pastedCredentialsAreTrimmedOrTheFieldNamesTheRefusedCharacter)
{
    // Blanks, tabs, line ends and non-breaking spaces are dropped at the edges only. U+200B is
    // different: it is refused even at the end, so "test-client-id" followed by it gives an error
    // where the same text followed by U+00A0 would pass. The error gives the code point, as the
    // character itself may be invisible.
    const struct
    {
        const char *what;
        QString id;
        QString secret;
        // The error under each field; both empty: the test passes.
        QString idError;
        QString secretError;
    } cases[] = {
        {"line ends and blanks around",
         serverId + QStringLiteral("\r\n"),
         QStringLiteral("  ") + serverSecret + QStringLiteral(" \n"),
         {},
         {}},
        {"non-breaking spaces and a tab around",
         QStringLiteral("\u00A0") + serverId + u'\t',
         serverSecret + QStringLiteral("\u00A0\u00A0"),
         {},
         {}},
        {"a zero-width space inside",
         QStringLiteral("test-client\u200B-id"),
         serverSecret,
         QStringLiteral("Caractère interdit (U+200B)"),
         {}},
        {"a zero-width space at the end",
         serverId + QStringLiteral("\u200B"),
         serverSecret,
         QStringLiteral("Caractère interdit (U+200B)"),
         {}},
        {"a non-breaking space inside",
         serverId,
         QStringLiteral("test-client\u00A0secret"),
         {},
         QStringLiteral("Caractère interdit (U+00A0)")},
        {"a line end inside",
         serverId,
         QStringLiteral("test-client\nsecret"),
         {},
         QStringLiteral("Caractère interdit (U+000A)")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Both records are emptied for each case, otherwise the entries and the token request of a
        // case that passed would make the "nothing stored" and "nothing tested" checks of a later
        // one fail.
        store->entries.clear();
        server->clearRequests();
        UrssafLoginEditCustomForm *form = open();
        ASSERT_NE(form, nullptr);
        PersonTyping typing(clock());
        for (const auto &[field, value] : {std::pair{form->inputEntryClientId(), c.id},
                                           std::pair{form->inputEntryClientSecret(), c.secret}}) {
            // Each value goes through the clipboard and Ctrl+V, the way a user brings it in. The
            // target is asserted before the paste because the keys go to whatever holds the focus:
            // a paste landing in the other field would check the wrong value.
            click(field->editor(), field->editor()->rect().center());
            typing.wait(300);
            ASSERT_EQ(PersonTyping::target(), field->editor());
            QGuiApplication::clipboard()->setText(value);
            typing.press(Qt::Key_V, Qt::ControlModifier);
        }
        test(form);
        settle();
        EXPECT_EQ(form->inputEntryClientId()->shownError(), c.idError);
        EXPECT_EQ(form->inputEntryClientSecret()->shownError(), c.secretError);
        // Two empty errors mark a case that must connect. In the others a single bad field blocks
        // everything: with a valid identifier and a refused secret, the identifier is not stored
        // either.
        if (c.idError.isEmpty() && c.secretError.isEmpty()) {
            EXPECT_TRUE(ApiAccess.checkConnexion());
            EXPECT_EQ(store->entries.value(QStringLiteral("client-id")), serverId);
            EXPECT_EQ(store->entries.value(QStringLiteral("client-secret")), serverSecret);
        } else {
            EXPECT_FALSE(ApiAccess.checkConnexion());
            EXPECT_TRUE(store->entries.isEmpty()) << "nothing stored";
            EXPECT_EQ(tokenRequests(), 0) << "nothing tested";
            EXPECT_TRUE(form->testButton()->isVisible());
        }
        press(R::cancel);
        ASSERT_TRUE(answer);
        ApiAccess = ApiAccessDatas();
        ApiAccess.apiBaseUrl = server->baseUrl();
        ApiAccess.secureStore = store;
    }
}

TEST_F(UrssafLoginDialogTest, theFailureMessageTexts)
{
    // Covers the text and the icon of the refusal; its title is checked with the wrong secret
    // above.
    UrssafLoginEditCustomForm *form = open();
    type(form->inputEntryClientId(), serverId);
    type(form->inputEntryClientSecret(), QStringLiteral("wrong"));
    test(form);
    auto *message = topContent<ZuDialogButtons>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(),
              QStringLiteral("Vos identifiants ne sont pas valides"));
    EXPECT_EQ(message->messageIcon()->currentGlyph(), Glyphs::cancel);
}

// "Vos identifiants ne sont pas valides" only when URSSAF refused the credentials: the other
// causes are told as what they are, a refused certificate as the secure connection.
TEST_F(UrssafLoginDialogTest, theFailureMessageTellsTheCause)
{
    const QUrl closedPort = UrssafTestServer::closedAddress();
    // Lives as long as the test, since the first case's lambda refers to it. Its certificate is
    // self-signed, so the client is expected to give up during the handshake.
    UrssafTestServer tlsServer(UrssafTestServer::Security::selfSignedTls);
    struct Case
    {
        const char *what;
        // Sets up the failure just before the credentials are tested, either by pointing
        // `ApiAccess` elsewhere or by queuing one answer on the token endpoint.
        std::function<void()> arrange;
        QString shown;
    };
    const Case cases[] = {
        {"a certificate nobody trusts", [&] { ApiAccess.apiBaseUrl = tlsServer.baseUrl(); },
         QStringLiteral("La connexion sécurisée au serveur de l'Urssaf a été refusée\u00A0: son "
                        "certificat n'a pas pu être vérifié (certificat expiré, d'un autre "
                        "serveur ou d'une autorité inconnue).")},
        {"nobody listening", [&] { ApiAccess.apiBaseUrl = closedPort; },
         QStringLiteral("Le serveur de l'Urssaf n'a pas pu être joint. Vérifiez votre connexion "
                        "internet.")},
        {"no answer in time",
         [this] {
             // The queued answer hangs, so only the client's own time limit ends the request. 300
             // ms keeps the case short compared with the 10 seconds restored after it.
             ApiAccess.transferTimeout = std::chrono::milliseconds(300);
             server->enqueue(Endpoint::token, {.behaviour = UrssafTestServer::Behaviour::hang});
         },
         QStringLiteral("Le serveur de l'Urssaf n'a pas répondu à temps.")},
        {"a gateway's error page",
         [this] { server->enqueue(Endpoint::token, UrssafTestServer::htmlBadGateway()); },
         QStringLiteral("Le serveur de l'Urssaf est indisponible (erreur 502). Réessayez plus "
                        "tard.")},
    };
    // One dialog serves the four cases: a failed test leaves the typed values in place, so each
    // round only has to run the test again. The credentials are the right ones, which leaves the
    // arranged cause as the only reason to fail.
    UrssafLoginEditCustomForm *form = open();
    type(form->inputEntryClientId(), serverId);
    type(form->inputEntryClientSecret(), serverSecret);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        test(form);
        auto *message = topContent<ZuDialogButtons>();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->messageText()->text(), c.shown);
        // Whatever the wording, none of these messages may blame the credentials, or the user
        // would go and change a pair that is valid.
        EXPECT_FALSE(message->messageText()->text().contains(QStringLiteral("identifiants")));
        EXPECT_EQ(closeMessage(), QStringLiteral("Connexion impossible\u00A0!!"));
        EXPECT_TRUE(waitUntil([form] { return !form->isTesting(); }));
        // Undoes what `arrange` may have changed in `ApiAccess`, so that the next case meets its
        // own failure and not the previous one.
        ApiAccess.apiBaseUrl = server->baseUrl();
        ApiAccess.transferTimeout = std::chrono::seconds(10);
    }
    // No request got through to the server with the untrusted certificate, hence no credentials
    // either: the refusal came before anything was sent.
    EXPECT_TRUE(tlsServer.requests().isEmpty());
}

TEST_F(UrssafLoginDialogTest, reopenedWhileConnectedTheFieldsAreReadOnlyAndTheSecretNeverShows)
{
    // An unusual value, so that finding it among the visible texts can only mean the secret itself
    // is shown.
    const QString secret = QStringLiteral("S3cr3t-Qx7");
    connectWith(serverId, secret);
    UrssafLoginEditCustomForm *form = open();
    ZuInputText *idField = form->inputEntryClientId();
    ZuInputText *secretField = form->inputEntryClientSecret();

    EXPECT_FALSE(idField->options().enabled);
    EXPECT_FALSE(secretField->options().enabled);
    ASSERT_NE(idField->readOnlyText(), nullptr);
    EXPECT_EQ(idField->readOnlyText()->text(), serverId);
    ASSERT_NE(secretField->readOnlyText(), nullptr);
    // One bullet (U+2022) per character: the 10 characters of this secret show as 10 bullets.
    EXPECT_EQ(secretField->readOnlyText()->text(), QString(secret.size(), QChar(0x2022)));
    EXPECT_FALSE(secretField->eyeToggle()->isVisible());
    EXPECT_TRUE(form->validLine()->isVisible());
    for (const QString &text : visibleTexts(dialog.frame))
        EXPECT_FALSE(text.contains(secret)) << text.toStdString();

    // Edit mode: the secret is held masked, with no way to reveal it.
    tap(form->editButton());
    // Edit mode makes the field editable without making its content readable. The toggle is hidden
    // and `secretRevealable()` is false as long as the text is the stored secret and not something
    // typed.
    EXPECT_TRUE(form->editMode());
    EXPECT_TRUE(secretField->options().enabled);
    EXPECT_TRUE(form->testButton()->isVisible());
    EXPECT_FALSE(form->validLine()->isVisible());
    EXPECT_TRUE(secretField->isObscured());
    EXPECT_EQ(secretField->editor()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(secretField->eyeToggle()->isVisible());
    EXPECT_FALSE(form->secretRevealable());
    for (const QString &text : visibleTexts(dialog.frame))
        EXPECT_FALSE(text.contains(secret)) << text.toStdString();

    // Only the identifier edited: the test keeps the stored secret.
    server->setCredentials(QStringLiteral("other-id"), secret);
    idField->editor()->setFocus();
    // The field still holds the old identifier; selecting it all makes the typed text replace it
    // instead of adding to it.
    idField->editor()->selectAll();
    QTest::keyClicks(idField->editor(), QStringLiteral("other-id"));
    test(form);
    EXPECT_EQ(store->entries.value(QStringLiteral("client-id")), QStringLiteral("other-id"));
    EXPECT_EQ(store->entries.value(QStringLiteral("client-secret")), secret);
    EXPECT_TRUE(ApiAccess.checkConnexion());
    EXPECT_FALSE(form->editMode());
    EXPECT_TRUE(form->validLine()->isVisible());
}

TEST_F(UrssafLoginDialogTest, anEditReplacesTheStoredSecretAndOnlyATypedOneMayBeRevealed)
{
    // The credentials are known but no token was asked: the form holds a stored secret while not
    // connected. This is the state in which the secret can be typed over without pressing the edit
    // button first.
    store->entries.insert(QStringLiteral("client-secret"), QStringLiteral("stored-secret"));
    ApiAccess.clientId = serverId;
    ApiAccess.clientSecret = QStringLiteral("stored-secret");
    UrssafLoginEditCustomForm *form = open();
    ZuInputText *secretField = form->inputEntryClientSecret();
    EXPECT_TRUE(form->holdsStoredSecret());
    EXPECT_TRUE(secretField->options().enabled) << "not connected";
    EXPECT_FALSE(secretField->eyeToggle()->isVisible());

    // Typing at the end of the stored secret keeps only what was typed.
    type(secretField, QStringLiteral("n"));
    settle(); // the field's rebuild
    EXPECT_EQ(secretField->editor()->text(), QStringLiteral("n"));
    // One key is enough to drop the stored secret: "stored-secret" followed by "n" becomes "n".
    // From then on the text is the user's own, which is why the toggle appears now and was hidden
    // before.
    EXPECT_FALSE(form->holdsStoredSecret());
    EXPECT_TRUE(secretField->eyeToggle()->isVisible());
    // The next keys are added normally, giving "new": the replacement happens once, on the first
    // edit of the stored secret, not on each key.
    QTest::keyClicks(secretField->editor(), QStringLiteral("ew"));
    tap(secretField->eyeToggle());
    EXPECT_FALSE(secretField->isObscured());
    EXPECT_EQ(secretField->editor()->displayText(), QStringLiteral("new"));
    for (const QString &text : visibleTexts(dialog.frame))
        EXPECT_FALSE(text.contains(QStringLiteral("stored-secret"))) << text.toStdString();
}

// Keys typed quickly over the stored secret, the clock running between them as a person
// types: every key counts, the first one too, however soon the second one follows.
TEST_F(UrssafLoginDialogTest, aSecretTypedQuicklyOverTheStoredOneKeepsEveryKey)
{
    store->entries.insert(QStringLiteral("client-secret"), QStringLiteral("stored-secret"));
    ApiAccess.clientId = serverId;
    ApiAccess.clientSecret = QStringLiteral("stored-secret");
    const struct
    {
        const char *how;
        bool reachedByTab;
        // Time the clock runs between two keys; 0 sends them back to back, leaving the field no
        // time to rebuild between them.
        int intervalMs;
    } ways[] = {
        {"Tab from the identifier, quick keys", true, 0},
        {"Tab from the identifier, a person's pace", true, PersonTyping::keyIntervalMs},
        {"a click, quick keys", false, 0},
        {"a click, a person's pace", false, PersonTyping::keyIntervalMs},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        UrssafLoginEditCustomForm *form = open();
        ZuInputText *secretField = form->inputEntryClientSecret();
        // Guards the start of each round. The rounds share `ApiAccess` and the keychain fake, and
        // each leaves with "Annuler" without having tested, so the stored secret has to be back in
        // the field here.
        ASSERT_TRUE(form->holdsStoredSecret());
        PersonTyping typing(clock(), way.intervalMs);
        if (way.reachedByTab) {
            ASSERT_EQ(PersonTyping::target(), form->inputEntryClientId()->editor());
            typing.press(Qt::Key_Tab);
        } else {
            click(secretField->editor(), secretField->editor()->rect().center());
        }
        ASSERT_EQ(PersonTyping::target(), secretField->editor());
        // The first two keys come together, as the window system hands over a quick typist's
        // keys before the field has rebuilt; the next ones at the pace of the way.
        QTest::keyClicks(secretField->editor(), QStringLiteral("ne"));
        typing.type(QStringLiteral("w-secret"));
        typing.wait(500);
        EXPECT_EQ(secretField->editor()->text(), QStringLiteral("new-secret"));
        // Leaving the field checks its `value()` too, which must agree with the text seen in the
        // editor.
        typing.press(Qt::Key_Tab);
        EXPECT_EQ(secretField->value(), QStringLiteral("new-secret"));
        press(R::cancel);
        ASSERT_TRUE(answer);
    }
}

TEST_F(UrssafLoginDialogTest, theStoredSecretFormatterKeepsOnlyTheTypedPart)
{
    struct Case
    {
        const char *oldText;
        const char *newText;
        const char *typed;
    };
    // While the old text is the stored secret, only what was added is kept, wherever it was put:
    // "seABCret" gives "ABC". Removing a character adds nothing, so "secre" clears the field
    // rather than leave most of the secret in it. A repeated letter counts as typed: "secrett"
    // gives "t".
    const Case cases[] = {{"secret", "secretx", "x"},
                          {"secret", "xsecret", "x"},
                          {"secret", "secxret", "x"},
                          {"secret", "secre", ""},
                          {"secret", "y", "y"},
                          {"secret", "secrett", "t"},
                          {"secret", "ssecret", "s"},
                          {"secret", "", ""},
                          {"secret", "seABCret", "ABC"},
                          // What replaced the stored secret is edited as typed.
                          {"n", "ne", "ne"},
                          {"", "e", "e"}};
    const StoredSecretFormatter formatter(QStringLiteral("secret"));
    for (const Case &c : cases) {
        // The caret is at 0 in the old value and at the end of the new one whatever the edit was.
        // For "xsecret" it stands after the last "t" although "x" was put in front, so the typed
        // part has to be found from the texts and not from the caret.
        const TextEditingValue kept = formatter.formatEditUpdate(
            TextEditingValue::collapsed(QString::fromLatin1(c.oldText), 0),
            TextEditingValue::collapsed(QString::fromLatin1(c.newText),
                                        static_cast<int>(qstrlen(c.newText))));
        EXPECT_EQ(kept.text, QString::fromLatin1(c.typed)) << c.oldText << " -> " << c.newText;
        // The caret must end up after the kept text, or the next key would be inserted before what
        // was just typed.
        EXPECT_EQ(kept.selectionStart, static_cast<int>(kept.text.size()));
    }
}

TEST_F(UrssafLoginDialogTest, okSavesAndConnectsOnlyWhenNotConnectedAndBothFieldsWereTyped)
{
    struct Case
    {
        const char *name;
        bool connected;
        const char *typedId;
        const char *typedSecret;
        bool expectSaved;
    };
    // One case saves; each of the others lacks one condition. The last has both fields typed but a
    // connection already made: there "Ok" only closes, and the new pair is dropped since it was
    // not tested.
    const Case cases[] = {
        {"typed while not connected", false, "test-client-id", "test-client-secret", true},
        {"nothing typed", false, "", "", false},
        {"only the identifier typed", false, "test-client-id", "", false},
        {"typed while connected", true, "x", "y", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ApiAccess = ApiAccessDatas();
        ApiAccess.apiBaseUrl = server->baseUrl();
        ApiAccess.secureStore = store;
        store->entries.clear();
        store->writeCount = 0;
        if (c.connected)
            connectWith(serverId, serverSecret);
        // Taken after `connectWith()`, which may write to the store itself. Comparing with this
        // count, and clearing the requests next, leaves only what the dialog does to be measured.
        const int writes = store->writeCount;
        server->clearRequests();

        UrssafLoginEditCustomForm *form = open();
        if (c.connected)
            tap(form->editButton());
        // Tests the first character: an empty string means the field is left alone.
        if (*c.typedId) {
            form->inputEntryClientId()->editor()->setFocus();
            // In the connected case the field already holds the identifier, which the typed text
            // must replace.
            form->inputEntryClientId()->editor()->selectAll();
            QTest::keyClicks(form->inputEntryClientId()->editor(), QString::fromLatin1(c.typedId));
        }
        if (*c.typedSecret)
            type(form->inputEntryClientSecret(), QString::fromLatin1(c.typedSecret));
        press(R::ok);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result, R::close);
        EXPECT_FALSE(registryOpen());
        // Both effects are expected together: a saved pair is written to the keychain and also
        // used at once for one token request, without the test button being pressed.
        EXPECT_EQ(store->writeCount > writes, c.expectSaved);
        EXPECT_EQ(tokenRequests() == 1, c.expectSaved);
        if (c.expectSaved) {
            EXPECT_EQ(store->entries.value(QStringLiteral("client-secret")), serverSecret);
            EXPECT_TRUE(ApiAccess.checkConnexion());
        }
    }
}

// A keyboard user types both credentials, Tabs to "Ok" and presses Enter: they are stored and
// the connection is made; reopened, Tab reaches "Annuler", whose Space leaves.
TEST_F(UrssafLoginDialogTest, theKeyboardAloneStoresTheCredentialsAndLeaves)
{
    UrssafLoginEditCustomForm *form = open();
    activateTopRoute();
    QLineEdit *id = form->inputEntryClientId()->editor();
    id->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(id, serverId);
    QTest::keyClick(id, Qt::Key_Tab);
    QWidget *secret = focused();
    ASSERT_EQ(secret, form->inputEntryClientSecret()->editor());
    QTest::keyClicks(secret, serverSecret);
    ModalButton *ok = dialog.frame->buttonsRow()->button(R::ok);
    // The bound makes a button that Tab cannot reach fail at the assertion below instead of
    // looping for ever. It is not the number of stops, so adding a control before "Ok" does not
    // break the test.
    for (int tabs = 0; tabs < 10 && focused() != ok; ++tabs)
        pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), ok) << "Ok is reached by Tab";
    pressKey(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return answer.has_value(); }));
    EXPECT_EQ(store->entries.value(QStringLiteral("client-secret")), serverSecret);
    EXPECT_TRUE(ApiAccess.checkConnexion());

    // Without this reset the wait at the end would be satisfied by the first dialog's answer,
    // before Space had any effect.
    answer.reset();
    open();
    activateTopRoute();
    // Looked up again after `open()`: buttons fetched from the frame before the dialog closed must
    // not be reused.
    ModalButton *cancel = dialog.frame->buttonsRow()->button(R::cancel);
    for (int tabs = 0; tabs < 10 && focused() != cancel; ++tabs)
        pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), cancel) << "Annuler is reached by Tab";
    pressKey(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([this] { return answer.has_value(); }));
    EXPECT_FALSE(dialog.isOpen());
}

TEST_F(UrssafLoginDialogTest, cancelAfterASuccessfulTestKeepsTheTestedCredentials)
{
    UrssafLoginEditCustomForm *form = open();
    type(form->inputEntryClientId(), serverId);
    type(form->inputEntryClientSecret(), serverSecret);
    test(form);
    // Testing has already stored the pair and obtained the token, so "Annuler" closes the dialog
    // without undoing either.
    press(R::cancel);
    ASSERT_TRUE(answer);
    EXPECT_EQ(ApiAccess.clientId, serverId);
    EXPECT_EQ(store->entries.value(QStringLiteral("client-secret")), serverSecret);
    EXPECT_TRUE(ApiAccess.checkConnexion());
}

// The system's report of no network may be out of date: the token is asked anyway, and the
// network is checked (its message shown) only when URSSAF could not be reached.
TEST_F(UrssafLoginDialogTest,
       withoutANetworkReportedTheTokenIsAskedAndOnlyAnUnreachableUrssafChecks)
{
    network = false;
    UrssafLoginEditCustomForm *form = open();
    type(form->inputEntryClientId(), serverId);
    type(form->inputEntryClientSecret(), serverSecret);
    test(form);
    EXPECT_EQ(tokenRequests(), 1);
    EXPECT_EQ(networkChecks, 0);
    EXPECT_TRUE(ApiAccess.checkConnexion());
    EXPECT_EQ(Pages::routes().size(), 1) << "no message";
    EXPECT_FALSE(form->testButton()->isVisible());
    press(R::cancel);
    ASSERT_TRUE(answer);

    // URSSAF out of reach: the network check's message alone, the credentials stored.
    ApiAccess = ApiAccessDatas();
    ApiAccess.apiBaseUrl = UrssafTestServer::closedAddress();
    ApiAccess.transferTimeout = std::chrono::seconds(10);
    ApiAccess.secureStore = store;
    form = open();
    type(form->inputEntryClientId(), serverId);
    type(form->inputEntryClientSecret(), serverSecret);
    test(form);
    EXPECT_EQ(networkChecks, 1);
    EXPECT_FALSE(ApiAccess.checkConnexion());
    EXPECT_EQ(store->entries.value(QStringLiteral("client-id")), serverId);
    // Only the dialog is left on the stack: the network check takes the place of the usual failure
    // message, so the user is not told twice about one problem.
    EXPECT_EQ(Pages::routes().size(), 1) << "no \"Connexion impossible\u00A0!!\"";
    EXPECT_FALSE(form->isTesting());
    EXPECT_TRUE(form->testButton()->isVisible());
}

TEST_F(UrssafLoginDialogTest, aKeychainWithoutBackendShowsAnErrorAndKeepsNoCredentials)
{
    // Each access to store the pair now fails. As storing comes before asking for a token, the
    // test must stop there: no request, no network check, and `ApiAccess` left without the values.
    store->failing = true;
    UrssafLoginEditCustomForm *form = open();
    type(form->inputEntryClientId(), QStringLiteral("ID-5b2c9e"));
    type(form->inputEntryClientSecret(), QStringLiteral("SECRET-8d41f0"));
    test(form);
    auto *message = topContent<ZuDialogButtons>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Trousseau sécurisé indisponible"));
    EXPECT_TRUE(message->messageText()->text().contains(QStringLiteral("trousseau sécurisé")));
    tap(message->buttons().value(0));
    EXPECT_TRUE(waitUntil([form] { return !form->isTesting(); }));
    EXPECT_TRUE(ApiAccess.clientId.isEmpty());
    EXPECT_TRUE(ApiAccess.clientSecret.isEmpty());
    EXPECT_EQ(tokenRequests(), 0);
    EXPECT_EQ(networkChecks, 0);

    // "Ok" with typed values: the same message, nothing kept, the dialog closes.
    press(R::ok);
    message = topContent<ZuDialogButtons>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Trousseau sécurisé indisponible"));
    tap(message->buttons().value(0));
    EXPECT_TRUE(waitUntil([this] { return answer.has_value(); }));
    EXPECT_TRUE(ApiAccess.clientSecret.isEmpty());
    // A failing keychain must not make the secret fall back to the plain preference file.
    EXPECT_FALSE(preferenceFileText().contains(QStringLiteral("SECRET-8d41f0")));
}

TEST_F(UrssafLoginDialogTest, theRegistryEntryClosesWhicheverWayTheDialogEnds)
{
    // The three ways are the cross, the "Annuler" button and the routes being popped from outside,
    // where no button of the dialog takes part. The entry must close in the last one too, so its
    // closing cannot hang on a button's handler alone.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        open();
        EXPECT_TRUE(registryOpen());
        if (way == 0) {
            tap(dialog.frame->closeCross()->icon());
        } else if (way == 1) {
            press(R::cancel);
        } else {
            Pages::popUntilRoot(&mainWindow());
        }
        settle();
        EXPECT_FALSE(registryOpen());
        EXPECT_TRUE(waitUntil([this] { return answer.has_value(); }));
        EXPECT_EQ(answer->result, R::close);
    }
}

TEST_F(UrssafLoginDialogTest, neitherCredentialReachesThePreferenceFileOrTheDebugOutput)
{
    // Values unlikely to occur by chance, so that a match in the file or in the output can only be
    // a leak.
    const QString id = QStringLiteral("ID-4f1c2e9a");
    const QString secret = QStringLiteral("SECRET-7d3b8e61");
    server->setCredentials(id, secret);
    UrssafLoginEditCustomForm *form = open();
    type(form->inputEntryClientId(), id);
    // A refusal comes first, so the messages logged on the failure path are searched as well as
    // those of the success.
    type(form->inputEntryClientSecret(), QStringLiteral("wrong"));
    test(form);
    closeMessage();
    EXPECT_TRUE(waitUntil([form] { return !form->isTesting(); }));
    form->inputEntryClientSecret()->editor()->setFocus();
    form->inputEntryClientSecret()->editor()->selectAll();
    QTest::keyClicks(form->inputEntryClientSecret()->editor(), secret);
    test(form);
    ASSERT_TRUE(ApiAccess.checkConnexion());
    press(R::ok);

    // Reopened: read-only, then edited and tested again.
    form = open();
    tap(form->editButton());
    test(form);
    press(R::cancel);

    const QString preferences = preferenceFileText();
    EXPECT_FALSE(preferences.contains(id));
    EXPECT_FALSE(preferences.contains(secret));
    // Searched at the end, over the lines captured through all the steps above: refusal, success,
    // "Ok", reopening, new test and cancel.
    for (const QString &line : messages->lines()) {
        EXPECT_FALSE(line.contains(id)) << line.toStdString();
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

} // namespace

namespace {

// The result of "Tester la connexion" reaches a screen reader: the line that tells it is a
// notification named by its text, which screen readers read as it shows.
TEST_F(UrssafLoginDialogTest, aPassedTestIsToldToScreenReadersAsANotification)
{
    UrssafLoginEditCustomForm *form = open();
    ASSERT_NE(form, nullptr);
    type(form->inputEntryClientId(), serverId);
    type(form->inputEntryClientSecret(), serverSecret);
    test(form);
    // The line is checked once it shows, since its appearing is what gives a screen reader
    // something to announce.
    ASSERT_TRUE(form->validLine()->isVisible());
    // The interface belongs to Qt, which keeps it for the widget, so the test must not delete it.
    QAccessibleInterface *line = QAccessible::queryAccessibleInterface(form->validLine());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->role(), QAccessible::Notification);
    EXPECT_EQ(line->text(QAccessible::Name), QStringLiteral("Vos identifiants sont valides"));
}

} // namespace
