#include "tests/e2e/WholeRoad.h"

#include "app/screens/dashboard/MainView.h"
#include "app/shell/AppExit.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "common/administration/SapRequestStatus.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "host/Host.h"
#include "tests/e2e/AccountingRows.h"

#include <QDir>
#include <QFile>
#include <QTest>

void WholeRoad::SetUp()
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The product's name and version, as the host sets them before starting the application
    // (the backup header and its restore confirmation carry them).
    applyProductIdentity();
}

void WholeRoad::TearDown()
{
    harness.reset();
    SapRequestStatus::setFolder(QString());
    QLocale::setDefault(previousLocale);
    expectNoWidgetTreeFault();
}

void WholeRoad::newRun(AppHarness::Options options)
{
    harness.reset();
    harness.emplace(std::move(options));
    QDir(harness->folder()).mkpath(QStringLiteral("ressources/json"));
    QFile::copy(QStringLiteral(QUARVO_SOURCE_DIR "/ressources/json/statut_demande.json"),
                harness->folder() + QStringLiteral("/ressources/json/statut_demande.json"));
    // The program's folder, as the application reads it beside the executable.
    SapRequestStatus::setFolder(harness->folder());
    AppExit::setExitFunction([this](int code) { exitCode = code; });
}

MyApp &WholeRoad::app()
{
    return harness->app();
}

MainWindow &WholeRoad::window()
{
    return harness->host().window();
}

MainView *WholeRoad::home()
{
    return qobject_cast<MainView *>(app().homeView());
}

void WholeRoad::shoot(const QString &name)
{
    // The longest animations of the kit (pies, dialogs, switches) last 550 ms.
    QTest::qWait(600);
    EXPECT_TRUE(artifacts.shoot(name, window())) << name.toStdString();
}

void WholeRoad::keep(const QString &fileName, const QByteArray &bytes)
{
    EXPECT_TRUE(artifacts.keep(fileName, bytes)) << fileName.toStdString();
}

QString WholeRoad::artifactsFolder()
{
    const QString chosen = qEnvironmentVariable("E2E_ARTIFACTS");
    return chosen.isEmpty() ? QStringLiteral(E2E_ARTIFACTS_DIR) : chosen;
}

QString WholeRoad::roadFolder()
{
    const ::testing::TestInfo *road = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name =
        road ? QString::fromUtf8(road->test_suite_name()) + u'.' + QString::fromUtf8(road->name())
             : QStringLiteral("road");
    return QDir(artifactsFolder()).filePath(name);
}

void WholeRoad::expectNoWidgetTreeFault()
{
    const QStringList faults = warnings.take();
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

QList<RowMap> WholeRoad::ownRows(const QString &sql, const QVariantList &arguments)
{
    return sqlite::database->query(sql, arguments);
}

RowMap WholeRoad::ownRow(const QString &sql, const QVariantList &arguments)
{
    const QList<RowMap> rows = ownRows(sql, arguments);
    return rows.isEmpty() ? RowMap() : rows.first();
}

QStringList WholeRoad::accountingRow(const QString &table, qint64 id) const
{
    return AccountingRows::read(accountingFile, table, id);
}
