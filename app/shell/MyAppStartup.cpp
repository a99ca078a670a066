// The one-time start-up sequence of the root (MyApp::initApp).

#include "app/data/accounting/company/QuarvoComptaCompanyUtils.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/shell/AppFlags.h"
#include "app/shell/AppInit.h"
#include "app/shell/MyApp.h"
#include "common/core/database/DataFolderError.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"

#include <QPointer>

#include <QCoroSignal>
#include <QCoroTimer>

#include <exception>

namespace {

// Lets the event loop run (and the loading view paint) between two steps.
QCoro::Task<void> nextTurn()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

// How long the start-up waits for the window's first frame (a window never shown waits no
// longer).
constexpr std::chrono::milliseconds firstFrameWait{250};

QString failureMessage(const std::exception &error)
{
    return QStringLiteral("Le démarrage de l'application a échoué : ") +
           QString::fromUtf8(error.what());
}

} // namespace

QCoro::Task<void> MyApp::initApp()
{
    QPointer<MyApp> self(this);
    // The first build that started the sequence ends first, and the window shows its first
    // frame (the loading view) before the data folders and databases are opened.
    co_await nextTurn();
    if (!self)
        co_return;
    if (!_windowPainted)
        co_await qCoro(this, &MyApp::windowPainted, firstFrameWait);
    if (!self)
        co_return;
    globalVar::dataInitProgress = ProgressStruc{progressTotal, 0};

    co_await init();
    if (!self)
        co_return;
    incProgress();

    co_await ApiAccess.loadCredentialsLogin();
    if (!self)
        co_return;
    try {
        // The start-up trace goes to the preference file in one write.
        PreferenceStore::WriteBatch trace(PreferenceStore::shared());
        sqlite::databaseInitialise(DatabaseFile::fileName());
    } catch (const DataFolderError &error) {
        stopStartup(error.message());
        co_return;
    } catch (const std::exception &error) {
        stopStartup(failureMessage(error));
        co_return;
    }
    incProgress();
    co_await nextTurn();
    if (!self)
        co_return;

    // Own tables, their added columns, the settings: one progress step each.
    void (*const steps[])() = {
        &database::checkTable,
        &database::updateTable,
        [] { setting::data->load(); },
    };
    for (const auto step : steps) {
        try {
            step();
        } catch (const std::exception &error) {
            stopStartup(failureMessage(error));
            co_return;
        }
        incProgress();
        co_await nextTurn();
        if (!self)
            co_return;
    }

    // The accounting link and the company numbers neutralise their own failures.
    QuarvoCompta::dbConnection();
    QuarvoComptaCompanyUtils::CheckCompanyRegistrationNum();

    AppFlags::appInitialized = true;
    build();
    emit initialized();
}
