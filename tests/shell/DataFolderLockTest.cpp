// One running copy of the application per data folder, with real processes started on one
// folder: a second copy stops before it opens any database and says why; the lock a killed
// copy left is taken over by the next start.

#include "common/core/database/DataFolderLock.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingSample.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DataFolderLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        AccountingDbBuilder db(accountingFile());
        AccountingSample::fill(db, QDate::currentDate());
    }

    QString accountingFile() const { return folder.filePath(QStringLiteral("rozurorad.db")); }
    QString lockFile() const
    {
        return DataFolderLock::fileIn(folder.filePath(QStringLiteral("appdatas")));
    }

    // A copy of the application started in the folder, as a double click starts it.
    std::unique_ptr<QProcess> launch(const QString &mode)
    {
        auto probe = std::make_unique<QProcess>();
        probe->setWorkingDirectory(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("xdg")));
        // Qt keeps some allocations until exit by design; leaks are checked by the suites.
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        probe->setProcessEnvironment(environment);
        probe->start(QStringLiteral(DATA_FOLDER_PROBE_PATH), {mode, accountingFile()});
        return probe;
    }

    // The probe's report line; empty when it printed none in time.
    static QJsonObject reportOf(QProcess &probe)
    {
        while (!probe.canReadLine()) {
            if (!probe.waitForReadyRead(60000))
                return {};
        }
        return QJsonDocument::fromJson(probe.readLine()).object();
    }

    // A copy started and run to the end of its start-up.
    QJsonObject start()
    {
        const std::unique_ptr<QProcess> probe = launch(QStringLiteral("start"));
        const QJsonObject report = reportOf(*probe);
        EXPECT_TRUE(probe->waitForFinished(60000));
        EXPECT_EQ(probe->exitCode(), 0) << probe->readAllStandardError().toStdString();
        return report;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(DataFolderLockTest, aSecondCopyStopsBeforeAnyDatabaseAndAKilledCopysLockIsTakenOver)
{
    const std::unique_ptr<QProcess> first = launch(QStringLiteral("hold"));
    ASSERT_EQ(reportOf(*first).value(QStringLiteral("started")), QJsonValue(true))
        << first->readAllStandardError().toStdString();

    const QJsonObject second = start();
    EXPECT_EQ(second.value(QStringLiteral("initialized")), QJsonValue(false));
    EXPECT_EQ(second.value(QStringLiteral("ownDatabaseOpen")), QJsonValue(false));
    EXPECT_EQ(second.value(QStringLiteral("accountingOpen")), QJsonValue(false));
    const QString failure = second.value(QStringLiteral("failure")).toString();
    EXPECT_TRUE(failure.startsWith(
        QStringLiteral("L'application est déjà ouverte sur ce dossier de données :\n")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QDir::toNativeSeparators(folder.filePath("appdatas"))))
        << failure.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running) << "the first copy goes on";

    // The first copy dies without letting its lock go.
    first->kill();
    ASSERT_TRUE(first->waitForFinished(60000));
    ASSERT_EQ(first->exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(QFile::exists(lockFile()));

    const QJsonObject third = start();
    EXPECT_EQ(third.value(QStringLiteral("initialized")), QJsonValue(true))
        << third.value(QStringLiteral("failure")).toString().toStdString();
    EXPECT_EQ(third.value(QStringLiteral("ownDatabaseOpen")), QJsonValue(true));
    EXPECT_EQ(third.value(QStringLiteral("accountingOpen")), QJsonValue(true));
    EXPECT_FALSE(QFile::exists(lockFile())) << "a copy that ends lets its lock go";
}
