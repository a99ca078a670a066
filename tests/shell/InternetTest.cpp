// Connectivity and the links the application opens: which connections count, the URLs, and the
// "nointernet" dialog when the desktop cannot open a link.

#include "app/shell/Internet.h"
#include "app/shell/AppServices.h"
#include "common/core/globals/AppIdentity.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "tests/shell/ShellTestPrinters.h"
#include "tests/support/fakes/FakeConnectivityProbe.h"
#include "tests/support/fakes/FakeUrlLauncher.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class InternetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppIdentity::set(AppIdentity::forVersion(QStringLiteral("1.2.2.31")));
        AppServices::install({.connectivity = &network, .urlLauncher = &urls});
        navigatorKey.attach(&window);
        window.resize(800, 600);
        window.show();
    }
    void TearDown() override
    {
        Pages::popUntilRoot(&window);
        navigatorKey.attach(nullptr);
        AppServices::install({});
        AppIdentity::set({});
    }

    // The title of the message dialog on top, once one is open.
    QString openDialogTitle()
    {
        if (!QTest::qWaitFor([] { return ModalRoute::top() != nullptr; }, 20000))
            return {};
        auto *body = qobject_cast<ZuDialogButtons *>(ModalRoute::top()->content());
        return body && body->titleText() ? body->titleText()->text() : QString();
    }

    QWidget window;
    FakeConnectivityProbe network;
    FakeUrlLauncher urls;
};

} // namespace

TEST_F(InternetTest, wifiEthernetOrMobileDataCountAsConnected)
{
    using K = ConnectionKind;
    const struct
    {
        std::optional<QList<K>> kinds;
        bool connected;
    } cases[] = {
        {QList{K::Wifi}, true},       {QList{K::Ethernet}, true},
        {QList{K::Mobile}, true},     {QList{K::Bluetooth, K::Mobile}, true},
        {QList{K::Bluetooth}, false}, {QList{K::Vpn, K::Other}, false},
        {QList<K>{}, false},          {std::nullopt, false},
    };
    for (const auto &c : cases) {
        network.connections = c.kinds;
        EXPECT_EQ(QCoro::waitFor(Internet::checkDatasConnectionAsync()), c.connected);
    }
    EXPECT_EQ(ModalRoute::top(), nullptr) << "the timers' test never shows a dialog";
}

TEST_F(InternetTest, opensTheWebSiteAndTheManualOnThePublishersHosts)
{
    QCoro::waitFor(Internet::launchWebsite(&window));
    QCoro::waitFor(Internet::launchManual(&window));
    EXPECT_EQ(urls.opened,
              (QList<QUrl>{QUrl(QStringLiteral("https://www.halvern.fr/")),
                           QUrl(QStringLiteral("https://www.halvern.fr/download/usermanual/"
                                               "quarvo_desk_desktop_manual-fr.pdf"))}));
    EXPECT_EQ(ModalRoute::top(), nullptr);
}

TEST_F(InternetTest, aLinkTheDesktopCannotOpenShowsTheNoInternetDialog)
{
    urls.succeeds = false;
    QCoro::Task<void> launch = Internet::launchUrl(QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(openDialogTitle(), QStringLiteral("Pas de connexion internet"));
    EXPECT_FALSE(launch.isReady()) << "the launcher waits for the dialog";
    Pages::popUntilRoot(&window);
    QCoro::waitFor(launch);
    EXPECT_EQ(urls.opened.size(), 1);
}

TEST_F(InternetTest, aFailedConnectivityCheckShowsTheDialogOfTheKindAsked)
{
    network.connections = QList<ConnectionKind>{};
    QCoro::Task<bool> check =
        Internet::checkConnectivityAsync(&window, dialogInformations::nointernet);
    EXPECT_EQ(openDialogTitle(), QStringLiteral("Pas de connexion internet"));
    Pages::popUntilRoot(&window);
    EXPECT_FALSE(QCoro::waitFor(check));

    network.connections = QList{ConnectionKind::Wifi};
    EXPECT_TRUE(
        QCoro::waitFor(Internet::checkConnectivityAsync(&window, dialogInformations::nointernet)));
    EXPECT_EQ(ModalRoute::top(), nullptr);
}
