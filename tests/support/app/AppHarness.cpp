#include "tests/support/app/AppHarness.h"

#include "app/data/accounting/company/QuarvoComptaCompanyDataSet.h"
#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"
#include "app/data/accounting/link/AccountingFileChanges.h"
#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/FolderCredentials.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/about/AboutScreen.h"
#include "app/screens/dashboard/MainView.h"
#include "app/shell/AppExit.h"
#include "app/shell/AppFlags.h"
#include "common/core/attributes/dbObject.h"
#include "common/core/database/DataFolderIdentity.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/globals/AppIdentity.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/frame/WindowsSetting.h"
#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/kit/DesktopMetrics.h"
#include "host/Host.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"
#include "tests/support/accounting/AccountingSample.h"
#include "tests/support/app/HarnessSecureStore.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTest>

AppHarness::AppHarness()
    : AppHarness(Options{})
{
}

AppHarness::AppHarness(Options options)
    : _options(std::move(options))
    , _previousFolder(QDir::currentPath())
{
    QDir::setCurrent(_folder.path());
    resetProcessState();
    pathUtils::setApplicationSupportDirectory(_folder.filePath(QStringLiteral("support")));
    QuarvoCompta::defaultLocation = defaultAccountingPath();
    if (_options.accountingFile) {
        QDir().mkpath(QFileInfo(accountingPath()).absolutePath());
        AccountingDbBuilder db(accountingPath());
        if (_options.accounting)
            _options.accounting(db);
        else
            AccountingSample::fill(db, QDate::currentDate());
    }

    if (_options.ownDatabase || _options.credentials) {
        _folderIdentity = prepareOwnDatabase([this] {
            if (_options.credentials)
                confirmCredentials(_options.accountingFile ? accountingPath() : QString());
            if (_options.ownDatabase)
                _options.ownDatabase();
        });
    }

    _server = std::make_unique<UrssafTestServer>();
    ApiAccess.apiBaseUrl = _server->baseUrl();
    ApiAccess.transferTimeout = std::chrono::seconds(10);

    _keychain = std::make_shared<HarnessSecureStore>();
    if (_options.credentials)
        _keychain->holdTestServerCredentials(_folderIdentity);
    ServiceReplacements replacements;
    auto network = std::make_unique<FakeConnectivityProbe>();
    _network = network.get();
    replacements.connectivity = std::move(network);
    auto urls = std::make_unique<FakeUrlLauncher>();
    _urls = urls.get();
    replacements.urlLauncher = std::move(urls);
    replacements.secureStore = _keychain;
    auto dialogs = std::make_unique<FakeFileDialogService>();
    _fileDialogs = dialogs.get();
    replacements.fileDialogs = std::move(dialogs);
    _host = std::make_unique<Host>(LaunchSettings{}, std::move(replacements));
}

AppHarness::~AppHarness()
{
    _host.reset();
    _server.reset();
    resetProcessState();
    pathUtils::setApplicationSupportDirectory(QString());
    QDir::setCurrent(_previousFolder);
}

QString AppHarness::prepareOwnDatabase(const std::function<void()> &write)
{
    sqlite::databaseInitialise(DatabaseFile::fileName());
    database::checkTable();
    database::updateTable();
    write();
    const QString identity = DataFolderIdentity::read(*sqlite::database);
    dbObject::releaseStatements();
    sqlite::database.reset();
    PreferenceStore::resetShared();
    return identity;
}

void AppHarness::confirmCredentials(const QString &accountingFile)
{
    CompanyRegistrationNumbers numbers;
    if (!accountingFile.isEmpty()) {
        QuarvoComptaCompanyDataSet companies(AccountingFileLink::open(accountingFile));
        companies.fill();
        numbers = QuarvoComptaCompanyUtils::registrationNumbersToCopy(QString(), companies.rows())
                      .value_or(CompanyRegistrationNumbers{});
    }
    SettingCompanyData company;
    company.numnova = numbers.numnova;
    company.numsiren = numbers.numsiren;
    company.numsiret = numbers.numsiret;
    company.companyname = numbers.companyname;
    if (!SettingCredentialsData::confirmedFor(company, QStringLiteral("test-client-id")).save(-1))
        qFatal("AppHarness: the credentials' numbers could not be stored");
}

QString AppHarness::accountingPath() const
{
    return _options.accountingAtDefaultLocation
               ? defaultAccountingPath()
               : _folder.filePath(QStringLiteral("Mes comptes/compta-2026.db"));
}

QString AppHarness::defaultAccountingPath() const
{
    return _folder.filePath(QStringLiteral("Quarvo Compta/rozurorad.db"));
}

QString AppHarness::preferenceFile() const
{
    return PreferenceStore::fileIn(_folder.filePath(QStringLiteral("support")));
}

MyApp &AppHarness::start()
{
    if (!_host->application()) {
        _host->start();
        _host->startApplication(_options.app);
    }
    return *_host->application();
}

MyApp &AppHarness::app()
{
    return *_host->application();
}

bool AppHarness::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

MainView *AppHarness::dashboardOf(MyApp &app)
{
    return qobject_cast<MainView *>(app.homeView());
}

void AppHarness::resetProcessState()
{
    AppFlags::reset();
    AppExit::setExitFunction({});
    ApiAccess = ApiAccessDatas();
    FolderCredentials::reset();
    DataFolderIdentity::setInForce(QString());
    QuarvoCompta::connected = false;
    QuarvoCompta::linkId = 0;
    QuarvoCompta::dbPath.clear();
    QuarvoCompta::lastFailure.reset();
    QuarvoCompta::refusal.clear();
    AccountingLinkKeeper::shared().reset();
    AccountingFileChanges::shared().reset();
    dbObject::releaseStatements();
    sqlite::database.reset();
    DataFolderLock::release();
    globalVar::dataInitProgress = ProgressStruc{100, 0};
    globalVar::userfileId = -1;
    setting::data = std::make_shared<SettingData>();
    setting::temp = std::make_shared<SettingData>();
    PreferenceStore::resetShared();
    WindowsSetting::shared() = WindowsSetting();
    AppIdentity::set({});
    kit::menuBarHeight = 0;
    for (const Windows &entry : WindowsManager::instance().entries()) {
        if (entry.isOpen)
            WindowsManager::instance().close(entry.id);
    }
    WindowsManager::instance().changed = false;
    DesktopConfigWidget::of().dialogOpen = false;
    AboutScreen::reset();
    // The start-up makes the application's French the default locale.
    QLocale::setDefault(QLocale::system());
}
