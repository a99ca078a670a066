// The whole road of a provider through the real application, started through its composition
// root in a temporary folder and driven only through its user interface: menu entries, buttons,
// keys typed into the real fields and the real dialogs, against the URSSAF stand-in.

#include "tests/e2e/WholeRoad.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Once every road has run: each road's folder still holds the bodies and pictures it left,
// whatever road ran after it.
class RoadArtifactsStayCheck : public ::testing::Environment
{
public:
    void TearDown() override
    {
        for (const QString &path : RoadArtifacts::writtenInThisRun())
            EXPECT_TRUE(QFileInfo::exists(path)) << "gone after the roads: " << path.toStdString();
    }
};

[[maybe_unused]] ::testing::Environment *const roadArtifactsStayCheck =
    ::testing::AddGlobalTestEnvironment(new RoadArtifactsStayCheck);

} // namespace

// The guard of the road: the faults of the widget tree fail it, the platform's notes do not.
TEST(WidgetTreeWarningsTest, catchesTheFaultsOfTheWidgetTreeOnly)
{
    const struct
    {
        QtMsgType type;
        const char *text;
        bool fault;
    } cases[] = {
        {QtWarningMsg,
         "QLayout: Attempting to add QLayout \"\" to QWidget \"\", which already has a layout",
         true},
        {QtWarningMsg,
         "QWidget::setLayout: Attempting to set QLayout \"\" on QWidget \"\", which already has a "
         "layout",
         true},
        {QtWarningMsg, "QObject::connect: No such slot QWidget::missing()", true},
        {QtWarningMsg,
         "QObject: Cannot create children for a parent that is in a different thread.", true},
        {QtWarningMsg,
         "QPainter::begin: A paint device can only be painted by one painter at a time.", true},
        {QtWarningMsg, "This plugin does not support raise()", false},
        {QtWarningMsg, "This plugin does not support propagateSizeHints()", false},
        {QtDebugMsg, "QWidget: a debug line", false},
        {QtWarningMsg, "**ERROR (PaymentRequestList.load) => no such table", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WidgetTreeWarnings::isFault(c.type, QString::fromUtf8(c.text)), c.fault)
            << c.text;

    // A real one, as Qt says it.
    WidgetTreeWarnings warnings;
    QWidget widget;
    new QVBoxLayout(&widget);
    new QHBoxLayout(&widget);
    const QStringList faults = warnings.take();
    ASSERT_EQ(faults.size(), 1);
    EXPECT_TRUE(faults.first().startsWith(QStringLiteral("QLayout")))
        << faults.first().toStdString();
    EXPECT_TRUE(warnings.take().isEmpty());
}

TEST_F(WholeRoad, aProviderWalksFromTheFirstStartToQuit)
{
    ASSERT_NO_FATAL_FAILURE(startOnTheNotConnectedPanel());
    ASSERT_NO_FATAL_FAILURE(linkTheAccountingFile());
    ASSERT_NO_FATAL_FAILURE(changeTheSettings());
    ASSERT_NO_FATAL_FAILURE(connectToUrssaf());
    ASSERT_NO_FATAL_FAILURE(registerTheCustomer());
    ASSERT_NO_FATAL_FAILURE(prepareThePaymentRequest());
    ASSERT_NO_FATAL_FAILURE(sendThePaymentRequest());
    ASSERT_NO_FATAL_FAILURE(updateTheStatuses());
    ASSERT_NO_FATAL_FAILURE(readTheDashboard());
    ASSERT_NO_FATAL_FAILURE(backUpAndRestoreIntoAFreshFolder());
    ASSERT_NO_FATAL_FAILURE(aboutBoxThenQuit());
}
