// What a screen reader reads of the date fields over the accessibility bus: each digit box named
// by its field and its part. (The customer and payment request forms, which need a connection
// to URSSAF, are walked in ConnectedWalkTest.) What the middle button pastes into a box, text
// selected in another program, is read whole.

#include "tests/realwindow/RealWindowTest.h"

#include <QFile>

namespace {

const QString pushButton = QStringLiteral("push button");
const QString searchWindow =
    QStringLiteral("Recherche d'informations sur les demandes de paiements");

class DateBoxesRead : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }

    void TearDown() override { desktop().endOthers(); }

    bool pressButton(const QString &name)
    {
        return app().act(pushButton, name, QStringLiteral("Press"));
    }
    // Another program selects `text`; true once it holds the selection.
    bool selectElsewhere(const QString &text)
    {
        desktop().endOthers();
        const QString ready = folder() + QStringLiteral("/selected");
        QFile::remove(ready);
        return desktop().startOther(QStringLiteral(SELECTION_HOLDER_PATH), {text, ready}) &&
               RealDesktop::waitUntil([&] { return QFile::exists(ready); });
    }
};

} // namespace

// The search's period: its two dates, without labels, are told by the texts before them.
TEST_F(DateBoxesRead, theBoxesOfTheSearchPeriodAreNamedByTheTextsBeforeThem)
{
    start();
    ASSERT_NO_FATAL_FAILURE(linkSampleFile());
    ASSERT_TRUE(pressButton(QStringLiteral("Recherche")));
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return hasWindow(searchWindow); }));
    for (const char *half : {"du", "au"}) {
        for (const char *part : {"jour", "mois", "année"}) {
            const QString name =
                QString::fromUtf8(half) + QStringLiteral(", ") + QString::fromUtf8(part);
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(RealDesktop::waitUntil([&] {
                return !app().states(QStringLiteral("text"), name).isEmpty();
            })) << "no box of that name";
        }
    }
}

// Text selected in another program, pasted into a box of the search's period with the middle
// button: a date with its time is that date, typed from the day box; anything else is no date,
// never the date before kept, and "Rechercher" says so, naming what was pasted.
TEST_F(DateBoxesRead, theMiddleButtonPastesTheSelectionWholeOrNone)
{
    start();
    ASSERT_NO_FATAL_FAILURE(linkSampleFile());
    ASSERT_TRUE(pressButton(QStringLiteral("Recherche")));
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return hasWindow(searchWindow); }));
    struct Case
    {
        const char *half;
        const char *selected;
        QStringList boxes; // day, month, year
    };
    const Case cases[] = {
        {"du", "12/04/1958 00:00", {"12", "04", "1958"}},
        {"au", "le 12/04/1958", {"", "", ""}},
    };
    const QString text = QStringLiteral("text");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selected);
        const QString field = QString::fromUtf8(c.half) + QStringLiteral(", ");
        const QString day = field + QStringLiteral("jour");
        ASSERT_TRUE(selectElsewhere(QString::fromUtf8(c.selected)));
        // The keyboard on the field's day box, its boxes shown.
        QJsonObject focus = app().focus();
        for (int tabs = 0; tabs < 20 && nameOf(focus) != day; ++tabs)
            focus = focusAfter(QStringLiteral("Tab"));
        ASSERT_EQ(nameOf(focus), day) << shape(focus);
        const QPoint box = app().centreOf(text, day, searchWindow);
        ASSERT_FALSE(box.isNull());
        desktop().tool(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QString::number(box.x()),
                        QString::number(box.y()), QStringLiteral("click"), QStringLiteral("2")});
        const QStringList parts{QStringLiteral("jour"), QStringLiteral("mois"),
                                QStringLiteral("année")};
        QStringList shown;
        EXPECT_TRUE(RealDesktop::waitUntil(
            [&] {
                shown.clear();
                for (const QString &part : parts)
                    shown << app().text(text, field + part);
                return shown == c.boxes;
            },
            5000))
            << shown.join(u'/').toStdString();
    }
    const QString refused = QStringLiteral("Période non valide");
    ASSERT_TRUE(pressButton(QStringLiteral("Rechercher")));
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return hasWindow(refused); }));
    EXPECT_FALSE(app()
                     .find({},
                           QStringLiteral("prefix:La date de fin de la période n'est pas une "
                                          "date\u00A0: le 12/04/1958."),
                           refused)
                     .isEmpty());
}
