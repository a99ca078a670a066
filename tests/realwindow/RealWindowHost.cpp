// The application in a real window of the tests' desktop, started through its composition root as
// the shipped executable starts it (the platform's windows, dialogs and accessibility), but
// connected to the local URSSAF stand-in:
//   real_window_host <URSSAF address> <accounting file> [<customer code>]
// The data folder is the current folder. The accounting file is found at the accounting
// program's default location; the stand-in's credentials are stored (in a keychain in memory,
// the process's own, so that no run inherits another's) and confirmed, as a previous run left
// them, for the numbers of the file's company; the network reads as connected. The customer of
// that code, when given, is registered, as its registration left it. Started by
// RealWindowTest::startConnected; never shipped.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/shell/AppExit.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/storage/pathUtils.h"
#include "host/Host.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"
#include "tests/support/fakes/FakeConnectivityProbe.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace {

// The accounting customer of `code` as its registration left it: registered in the accounting
// file under the identifier URSSAF gave, and kept in the own database (open) with it.
void holdRegistered(const QString &accountingFile, const QString &code)
{
    const std::shared_ptr<SqliteConnection> accounting = AccountingFileLink::open(accountingFile);
    const QList<RowMap> rows = accounting->query(
        QStringLiteral("SELECT [Id], [Civility], [Name], [ForeName], [Address1], [PostCode], "
                       "[City], [Email1] FROM [CUSTOMER] WHERE [Code] = ?"),
        {code});
    if (rows.size() != 1)
        qFatal("real_window_host: no customer of that code");
    const RowMap &row = rows.first();
    const QString idClient = QStringLiteral("0a1b2c3d-0000-4000-8000-000000000001");
    const QDateTime registered = QDateTime::currentDateTime().addDays(-30);
    accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [UrssafApiRegistration] = 1, "
                                       "[UrssafApiRegistrationDate] = ?, [UrssafApiIdClient] = ? "
                                       "WHERE [Id] = ?"),
                        {AccountingDbBuilder::dateText(registered), idClient, row.value(u"Id")});

    CustomerModel local = CustomerHelper::New();
    local.IdCustomerQVO = row.value(u"Id").toLongLong();
    const bool madam = row.value(u"Civility").toString() == QLatin1String("Mme");
    local.Civility = madam ? QStringLiteral("Madame") : QStringLiteral("Monsieur");
    local.CivilityCode = madam ? 2 : 1;
    local.LastName = row.value(u"Name").toString();
    local.FirstName = row.value(u"ForeName").toString();
    local.DateOfBirth = QDateTime(QDate(1980, 4, 12), QTime(0, 0));
    local.CityOfBirth = QStringLiteral("Lyon");
    local.Address = row.value(u"Address1").toString();
    local.PostCode = row.value(u"PostCode").toString();
    local.City = row.value(u"City").toString();
    local.Email = row.value(u"Email1").toString();
    local.AtpIdClient = idClient;
    CustomerUtils::insertAsync(local);
}

} // namespace

int main(int argc, char **argv)
{
    // As the shipped executable: dates converted without a look at the disk each time.
    setenv("TZ", ":/etc/localtime", 0);
    applyProductIdentity();
    int code = 0;
    {
        QApplication application(argc, argv);
        Q_INIT_RESOURCE(host);
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/host/quarvo_desk.png")));
        const QStringList arguments = QApplication::arguments();
        if (arguments.size() != 3 && arguments.size() != 4) {
            std::fprintf(stderr, "usage: real_window_host <URSSAF address> <accounting file> "
                                 "[<customer code>]\n");
            return 2;
        }
        // The preferences in the data folder too, never in the desktop's home that the tests
        // of a suite share.
        pathUtils::setApplicationSupportDirectory(
            QDir::current().filePath(QStringLiteral("support")));
        QuarvoCompta::defaultLocation = arguments.at(2);
        ApiAccess.apiBaseUrl = QUrl(arguments.at(1));
        const QString identity = AppHarness::prepareOwnDatabase([&] {
            AppHarness::confirmCredentials(arguments.at(2));
            if (arguments.size() == 4)
                holdRegistered(arguments.at(2), arguments.at(3));
        });

        ServiceReplacements replacements;
        replacements.connectivity = std::make_unique<FakeConnectivityProbe>();
        auto keychain = std::make_shared<HarnessSecureStore>();
        keychain->holdTestServerCredentials(identity);
        replacements.secureStore = keychain;
        Host host(LaunchSettings{}, std::move(replacements));
        if (!host.start())
            return 1;
        host.startApplication();
        code = QApplication::exec();
        AppExit::leaveWorkersBehind(code);
    }
    AppExit::teardownEnded();
    return code;
}
