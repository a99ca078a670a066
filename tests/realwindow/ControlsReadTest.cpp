// What a screen reader is told of the controls over the accessibility bus: the list's row
// holds the keyboard's place when the list opens, the search box has a name, a choice in a
// segment filter is told, a combo box gives its value and a suggestion list its rows.

#include "tests/realwindow/RealWindowTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

class ControlsRead : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }

    static std::string shape(const QJsonValue &value)
    {
        return value.isArray()
                   ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString()
                   : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
    static QString roleOf(const QJsonObject &object)
    {
        return object.value(QStringLiteral("role")).toString();
    }

    // The application linked to the sample accounting file, its main window showing.
    void startLinked()
    {
        start();
        ASSERT_NO_FATAL_FAILURE(linkSampleFile());
    }
    // Opens the customer list from the buttons bar, as a screen reader presses it.
    void openCustomerList()
    {
        ASSERT_TRUE(app().act(QStringLiteral("push button"), QStringLiteral("Clients"),
                              QStringLiteral("Press")));
        ASSERT_TRUE(RealDesktop::waitUntil([this] { return hasWindow(customersWindow); }));
        ASSERT_TRUE(RealDesktop::waitUntil([this] {
            return !app()
                        .find(QStringLiteral("list item"), sampleFirstRow, customersWindow)
                        .isEmpty();
        }));
    }
    // The last focus event once it names `name` (what it named when it never did).
    QJsonObject lastFocusOn(const QString &name)
    {
        QJsonObject last;
        RealDesktop::waitUntil([&] {
            last = app().lastFocusEvent();
            return nameOf(last) == name;
        });
        return last;
    }
    // The last focus event once it is a list's row that holds the focus.
    QJsonObject lastFocusOnARow()
    {
        QJsonObject last;
        RealDesktop::waitUntil([&] {
            last = app().lastFocusEvent();
            return roleOf(last) == QStringLiteral("list item") && rowIsFocused(nameOf(last));
        });
        return last;
    }
    bool rowIsFocused(const QString &name)
    {
        return app()
            .find(QStringLiteral("list item"), name)
            .value(QStringLiteral("states"))
            .toArray()
            .contains(QStringLiteral("focused"));
    }
};

} // namespace

// Opening the customer list puts the keyboard on its selected row: the last focus event is that
// row, not the list around it, and so it is again when Shift+Tab comes back to the list. The search
// box and the filter read by their names, and a choice in the filter is told as its radio button
// checked.
TEST_F(ControlsRead, theCustomerListsRowSearchBoxAndFilterAreTold)
{
    startLinked();
    openCustomerList();
    const QJsonObject opened = lastFocusOnARow();
    EXPECT_EQ(roleOf(opened), QStringLiteral("list item")) << shape(opened);
    EXPECT_TRUE(rowIsFocused(nameOf(opened))) << shape(opened);
    // Tab leaves the list, Shift+Tab comes back to it: its row again.
    desktop().keys({QStringLiteral("Tab")});
    ASSERT_TRUE(RealDesktop::waitUntil(
        [&] { return roleOf(app().lastFocusEvent()) != QStringLiteral("list item"); }));
    desktop().keys({QStringLiteral("shift+Tab")});
    const QJsonObject back = lastFocusOnARow();
    EXPECT_EQ(roleOf(back), QStringLiteral("list item")) << shape(back);
    EXPECT_EQ(nameOf(back), nameOf(opened)) << shape(back);

    EXPECT_FALSE(
        app()
            .find(QStringLiteral("text"), QStringLiteral("Rechercher un client"), customersWindow)
            .isEmpty());

    const QString registered = QStringLiteral("Inscrits");
    const QString radio = QStringLiteral("radio button");
    ASSERT_FALSE(app().find(radio, registered, customersWindow).isEmpty())
        << "the filter's segments are radio buttons";
    EXPECT_FALSE(app().states(radio, registered).contains(QStringLiteral("checked")));
    app().events();
    ASSERT_TRUE(app().act(radio, registered, QStringLiteral("Press")));
    EXPECT_TRUE(RealDesktop::waitUntil(
        [&] { return app().states(radio, registered).contains(QStringLiteral("checked")); }));
    bool told = false;
    RealDesktop::waitUntil([&] {
        for (const QJsonValue &event : app().events()) {
            const QJsonObject seen = event.toObject();
            told = told || (seen.value(QStringLiteral("type")).toString() ==
                                QStringLiteral("object:state-changed:checked") &&
                            seen.value(QStringLiteral("detail")).toInt() == 1 &&
                            nameOf(seen) == registered);
        }
        return told;
    });
    EXPECT_TRUE(told) << "the choice sends its event";
}

// The customer form (Enter on the selected row of the list): "Civilité" gives the text it shows;
// typing a postal code opens a list of communes whose rows a screen reader reads, the highlighted
// one told as the keyboard's place.
TEST_F(ControlsRead, aComboGivesItsValueAndASuggestionListItsRows)
{
    startLinked();
    openCustomerList();
    const QString row = nameOf(lastFocusOnARow());
    const QRegularExpressionMatch postal =
        QRegularExpression(QStringLiteral("\\b(\\d{5})\\b")).match(row);
    ASSERT_TRUE(postal.hasMatch())
        << "the selected row shows no postal code: " << row.toStdString();
    desktop().keys({QStringLiteral("Return")});
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return hasWindow(registrationWindow); }));
    const QString combo = QStringLiteral("combo box");
    ASSERT_TRUE(RealDesktop::waitUntil([&] {
        return !app().find(combo, QStringLiteral("Civilité"), registrationWindow).isEmpty();
    }));
    EXPECT_EQ(app().text(combo, QStringLiteral("Civilité")), QStringLiteral("Madame"));

    // The address's postal code box, by the code it holds.
    const QPoint postcode = app().centreOf(
        QStringLiteral("text"), QStringLiteral("text:") + postal.captured(1), registrationWindow);
    ASSERT_FALSE(postcode.isNull()) << "no box holds the address's postal code";
    desktop().click(postcode);
    desktop().keys({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    desktop().type(QStringLiteral("6900"));
    QJsonObject commune;
    ASSERT_TRUE(RealDesktop::waitUntil([&] {
        commune = app().find(QStringLiteral("list item"), QStringLiteral("prefix:6900"),
                             registrationWindow);
        return !commune.isEmpty();
    })) << "no row of communes";
    const QJsonObject place = lastFocusOn(nameOf(commune));
    EXPECT_EQ(roleOf(place), QStringLiteral("list item")) << shape(place);
    desktop().keys({QStringLiteral("Down")});
    QJsonObject moved;
    EXPECT_TRUE(RealDesktop::waitUntil([&] {
        moved = app().lastFocusEvent();
        return roleOf(moved) == QStringLiteral("list item") && nameOf(moved) != nameOf(commune);
    })) << shape(moved);
    EXPECT_TRUE(nameOf(moved).startsWith(QStringLiteral("6900"))) << shape(moved);
    desktop().keys({QStringLiteral("Escape")});
}
