// The application writes its numbers the French way whatever the language of the system it runs
// on: an English or C system gives "2249,00 €", never "2249.00 €", and "(9,09 %)" beside it.

#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/shell/AppFlags.h"
#include "common/widgets/display/ZuText.h"
#include "tests/support/app/AppHarness.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The process's default locale made that of another system for the test's length.
class SystemLocale
{
public:
    explicit SystemLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~SystemLocale() { QLocale::setDefault(_previous); }
    SystemLocale(const SystemLocale &) = delete;
    SystemLocale &operator=(const SystemLocale &) = delete;

private:
    QLocale _previous;
};

} // namespace

TEST(FrenchNumbers, theDashboardsAmountsAreFrenchOnAnEnglishOrCSystem)
{
    for (const QLocale &system : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        SCOPED_TRACE(system.name().toStdString());
        SystemLocale locale(system);
        AppHarness harness;
        MyApp &app = harness.start();
        MainView *view = nullptr;
        ASSERT_TRUE(AppHarness::waitUntil([&] {
            view = AppHarness::dashboardOf(app);
            return AppFlags::appInitialized && view &&
                   view->shown() == MainView::Shown::dashboard &&
                   view->datas().figures().invoiceCount > 0 && !view->refresher().isRunning() &&
                   view->tiles()[0]->countLine()->isVisibleTo(view);
        }));
        static const QRegularExpression french(
            QStringLiteral(R"(^\d[\d\x{202F}\x{A0} ]*,\d\d( €)?$)"));
        for (const DashboardTile *tile : view->tiles()) {
            const QString amount = tile->amountText()->text();
            EXPECT_TRUE(french.match(amount).hasMatch())
                << tile->label()->text().toStdString() << ": " << amount.toStdString();
        }
        // The customer pie's shares are written as the amounts are.
        static const QRegularExpression share(QStringLiteral(R"(^\(\d+,\d\d\x{A0}%\)$)"));
        for (const ZuText *line : {view->customerChart()->registeredLine(),
                                   view->customerChart()->nonRegisteredLine()}) {
            const QString shown = line->options().textAfter;
            EXPECT_TRUE(share.match(shown).hasMatch()) << shown.toStdString();
        }
    }
}
