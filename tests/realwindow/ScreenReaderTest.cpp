// What a screen reader reads of the application over the accessibility bus: every button with
// its role and French name (the panel's, the buttons bar's, the dialogs'), a list's rows and
// their buttons, the text fields by their captions; a menu entry that does nothing under a
// dialog is told disabled; the message of a start held by another program is told with the
// button that has the keyboard.

#include "tests/realwindow/RealWindowTest.h"

#include "common/core/sql/SqliteConnection.h"

#include <QDir>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString button = QStringLiteral("push button");

class ScreenReader : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }

    // The object of that role and name shown in the top-level object `within`, once it is.
    QJsonObject shown(const QString &role, const QString &name, const QString &within)
    {
        QJsonObject found;
        RealDesktop::waitUntil([&] {
            found = app().find(role, name, within);
            return !found.isEmpty();
        });
        return found;
    }
    // Presses `name`'s button as a screen reader does, and waits for the window it opens.
    bool opens(const QString &name, const QString &window)
    {
        return app().act(button, name, QStringLiteral("Press")) &&
               RealDesktop::waitUntil([&] { return hasWindow(window); });
    }

    static std::string shape(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
    }
};

} // namespace

TEST_F(ScreenReader, theButtonsListsAndFieldsReadWithTheirRolesAndNames)
{
    start();
    // The first link, from the panel's button pressed as a screen reader presses it.
    ASSERT_TRUE(opens(
        QStringLiteral("Sélectionner le fichier de la base de données du logiciel Quarvo Compta"),
        QStringLiteral("Ouvrir")));
    desktop().type(accountingFile());
    desktop().keys({QStringLiteral("Return")});
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return !hasWindow(QStringLiteral("Ouvrir")); }));

    for (const char *name : {"Connexion", "Clients", "Demandes", "Recherche"}) {
        SCOPED_TRACE(name);
        const QJsonObject found = shown(button, QString::fromUtf8(name), mainTitle);
        ASSERT_FALSE(found.isEmpty()) << "no button of that name in the buttons bar";
        EXPECT_TRUE(
            found.value(QStringLiteral("states")).toArray().contains(QStringLiteral("enabled")))
            << shape(found);
    }

    // The customers' list: each row an item named by what it shows, with its "Inscrire".
    ASSERT_TRUE(opens(QStringLiteral("Clients"), customersWindow));
    EXPECT_FALSE(
        shown(QStringLiteral("list item"),
              QStringLiteral("CL001, Mme DUBOIS Camille, 69002 Lyon (FRANCE), non inscrit"),
              customersWindow)
            .isEmpty());
    EXPECT_FALSE(shown(button, QStringLiteral("Inscrire"), customersWindow).isEmpty());
    ASSERT_TRUE(app().act(button, QStringLiteral("Fermer"), QStringLiteral("Press")));
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return !hasWindow(customersWindow); }));

    // The credentials dialog: its fields by their captions, its buttons by their names.
    ASSERT_TRUE(app().act(QStringLiteral("menu item"), QStringLiteral("Connexion à l'Urssaf"),
                          QStringLiteral("Press")));
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return hasWindow(credentialsWindow); }));
    EXPECT_FALSE(
        shown(QStringLiteral("text"), QStringLiteral("client-id"), credentialsWindow).isEmpty());
    EXPECT_FALSE(
        shown(QStringLiteral("password text"), QStringLiteral("client-secret"), credentialsWindow)
            .isEmpty());
    for (const char *name : {"Tester la connexion", "Annuler", "Ok"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(shown(button, QString::fromUtf8(name), credentialsWindow).isEmpty());
    }
    // The keyboard's place reads as the field it is in.
    const QJsonObject focus = someFocus();
    EXPECT_EQ(focus.value(QStringLiteral("name")).toString(), QStringLiteral("client-id"))
        << shape(focus);
    ASSERT_TRUE(app().act(button, QStringLiteral("Annuler"), QStringLiteral("Press")));
    EXPECT_TRUE(RealDesktop::waitUntil([this] { return !hasWindow(credentialsWindow); }));
}

// "Paramètres" does nothing under a dialog: a screen reader is told it is disabled there, and
// enabled again once the dialog has closed.
TEST_F(ScreenReader, aMenuEntryThatDoesNothingUnderADialogIsToldDisabled)
{
    start();
    const QString settings = QStringLiteral("Paramètres");
    const QString menuItem = QStringLiteral("menu item");
    ASSERT_TRUE(app().states(menuItem, settings).contains(QStringLiteral("enabled")));
    ASSERT_TRUE(app().act(menuItem, settings, QStringLiteral("Press")));
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return hasWindow(settingsTitle); }));

    const QStringList under = app().states(menuItem, settings);
    EXPECT_FALSE(under.contains(QStringLiteral("enabled"))) << under.join(u' ').toStdString();
    EXPECT_FALSE(under.contains(QStringLiteral("sensitive")));

    ASSERT_TRUE(app().act(button, QStringLiteral("Annuler"), QStringLiteral("Press")));
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return !hasWindow(settingsTitle); }));
    EXPECT_TRUE(RealDesktop::waitUntil(
        [&] { return app().states(menuItem, settings).contains(QStringLiteral("enabled")); }));
}

// Another program holds the application's own database as it starts: the keyboard is on
// "Réessayer", whose focus event tells the message that asks to press it.
TEST_F(ScreenReader, aStartHeldByAnotherProgramPutsTheKeyboardOnRetryAndTellsWhy)
{
    const QDir application(folder() + QStringLiteral("/application"));
    ASSERT_TRUE(application.mkpath(QStringLiteral("appdatas/data/sqlite")));
    const std::shared_ptr<SqliteConnection> other = SqliteConnection::open(
        application.filePath(QStringLiteral("appdatas/data/sqlite/quarvo_desk.db")));
    other->execute(QStringLiteral("CREATE TABLE [HELD] ([Id] INTEGER)"));
    other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    start({}, false);

    const QString retry = QStringLiteral("Réessayer");
    const QJsonObject told = lastFocusSettledOn(retry);
    EXPECT_EQ(nameOf(told), retry) << shape(told);
    EXPECT_TRUE(descriptionOf(told).startsWith(
        QStringLiteral("La base de données de l'application est utilisée par un autre programme")))
        << shape(told);
    EXPECT_EQ(nameOf(app().focus()), retry) << shape(app().focus());
    other->execute(QStringLiteral("ROLLBACK"));
}
