// What a screen reader reads of the date fields over the accessibility bus: each digit box named
// by its field and its part. (The customer and payment request forms, which need a connection
// to URSSAF, are walked in ConnectedWalkTest.)

#include "tests/realwindow/RealWindowTest.h"

namespace {

const QString pushButton = QStringLiteral("push button");

class DateBoxesRead : public RealWindowTest
{
protected:
    static void SetUpTestSuite() { startDesktop(screenSize()); }
    static void TearDownTestSuite() { stopDesktop(); }

    bool pressButton(const QString &name)
    {
        return app().act(pushButton, name, QStringLiteral("Press"));
    }
};

} // namespace

// The search's period: its two dates, without labels, are told by the texts before them.
TEST_F(DateBoxesRead, theBoxesOfTheSearchPeriodAreNamedByTheTextsBeforeThem)
{
    start();
    ASSERT_NO_FATAL_FAILURE(linkSampleFile());
    const QString search = QStringLiteral("Recherche d'informations sur les demandes de paiements");
    ASSERT_TRUE(pressButton(QStringLiteral("Recherche")));
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return hasWindow(search); }));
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
