// Another provider's accounting file whose company row a hostile or broken program filled
// with texts of a megabyte: the home page names it in a few words, the window answering all
// along.

#include "app/data/settings/SettingData.h"
#include "app/screens/dashboard/MainView.h"
#include "app/shell/MyApp.h"
#include "common/widgets/display/ZuText.h"
#include "tests/screens/support/PrintQString.h"
#include "tests/support/StallProbe.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingSample.h"
#include "tests/support/app/AppHarness.h"

#include <gtest/gtest.h>

TEST(OtherProviderNoticeTest, aHugeCompanyRowIsToldInAFewWordsWithoutStallingTheWindow)
{
    AppHarness::Options options;
    options.accounting = [](AccountingDbBuilder &db) {
        AccountingSample::fill(db, QDate::currentDate());
        db.execute(QStringLiteral("DELETE FROM [COMPANY]"));
        const QString megabyte(1 << 20, u'9');
        db.addCompany()
            .companyName(QString(1 << 20, u'N'))
            .registrationNo(megabyte)
            .siren(QStringLiteral("N° 222.222.222"))
            .siret(megabyte)
            .insert();
    };
    options.ownDatabase = [] {
        setting::data->company.numnova = QStringLiteral("111 111 111");
        setting::data->company.numsiren = QStringLiteral("111 111 111");
        ASSERT_TRUE(setting::data->save());
    };
    AppHarness harness(options);
    StallProbe probe;
    probe.start();
    MyApp &app = harness.start();
    MainView *view = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->providerNotice()->isVisible();
    }));
    probe.stop();
    // Laid out whole, the text kept the window busy for minutes; the bound is far from that
    // and from a loaded machine's start-up.
    EXPECT_LT(probe.longestGapMs(), 20000);
    const QString told = view->providerNotice()->text();
    EXPECT_LT(told.size(), 600) << told.left(700).toStdString();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Ce fichier comptable est celui de NNNN")))
        << told.left(700).toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("…")));
    EXPECT_TRUE(told.contains(QStringLiteral("(n° 222 222 222)\u00A0; les paramètres sont ceux "
                                             "de l'entreprise (n° 111 111 111).")))
        << told.left(700).toStdString();
    EXPECT_EQ(setting::data->company.numnova, QStringLiteral("111 111 111"));
}
