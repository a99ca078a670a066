// Another provider's accounting file whose company row a hostile or broken program filled
// with texts of a megabyte: the home page names it in a few words, the window answering all
// along.

#include "app/data/settings/SettingData.h"
#include "app/screens/dashboard/MainView.h"
#include "app/shell/MyApp.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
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

// The home page's remedy for another provider's file: its numbers typed in "Paramètres" only
// where that is taken (a data folder holding nothing of its provider); in a folder holding a
// request, serving the other provider from another data folder, in this system's words.
TEST(OtherProviderNoticeTest, theRemedyNeverAdvisesWhatWouldBeRefused)
{
    for (const bool holdsARequest : {false, true}) {
        SCOPED_TRACE(holdsARequest ? "a request held" : "nothing held");
        AppHarness::Options options;
        options.ownDatabase = [holdsARequest] {
            setting::data->company.numnova = QStringLiteral("111 111 111");
            setting::data->company.numsiren = QStringLiteral("111 111 111");
            ASSERT_TRUE(setting::data->save());
            if (holdsARequest)
                sqlite::connection().execute(QStringLiteral(
                    "INSERT INTO PAYMENT_REQUEST (IdKey, Deleted, RequestNumber, RequestSend) "
                    "VALUES ('dp-1', 0, 1, 0)"));
        };
        AppHarness harness(options);
        MyApp &app = harness.start();
        MainView *view = nullptr;
        ASSERT_TRUE(AppHarness::waitUntil([&] {
            view = AppHarness::dashboardOf(app);
            return view && view->providerNotice()->isVisible();
        }));
        const QString told = view->providerNotice()->text();
        EXPECT_EQ(told.contains(QStringLiteral("mettez ses numéros dans les Paramètres")),
                  !holdsARequest)
            << told.toStdString();
        EXPECT_EQ(told.contains(QStringLiteral("depuis un autre dossier")), holdsARequest)
            << told.toStdString();
#ifndef Q_OS_WIN
        EXPECT_FALSE(told.contains(QStringLiteral("Program Files")));
#endif
    }
}
