// One running copy of the application per data folder, with real processes started on one
// folder: a second copy stops before it opens any database and only says why; the lock a
// killed copy left is taken over by the next start, also when it was left read-only, empty or
// cut short; the lock is never followed through a link; a lock that cannot be written, or taken
// though nobody holds it, is told with its cause and file.

#include "common/core/database/DataFolderLock.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/storage/PreferenceStore.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingSample.h"
#include "tests/support/urssaf/UrssafTestServer.h"
#ifdef Q_OS_UNIX
#include "tests/support/FileSizeLimit.h"

#include <unistd.h>
#endif

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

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

    QString preferenceFile() const
    {
        return PreferenceStore::fileIn(folder.filePath(QStringLiteral("support")));
    }

    // A copy of the application started in the folder, as a double click starts it.
    std::unique_ptr<QProcess> launch(const QString &mode, const QStringList &more = {})
    {
        auto probe = std::make_unique<QProcess>();
        probe->setWorkingDirectory(folder.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("xdg")));
        // Qt keeps some allocations until exit by design; leaks are checked by the suites.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           QStringLiteral("detect_leaks=0:handle_abort=1"));
        probe->setProcessEnvironment(environment);
        probe->start(QStringLiteral(DATA_FOLDER_PROBE_PATH),
                     QStringList{mode, accountingFile()} + more);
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

    // A closed copy ends by itself (it does not wait for the reads it was doing), with 0.
    static void expectEndedCleanly(QProcess &closed)
    {
        const bool ended = closed.waitForFinished(60000);
        EXPECT_TRUE(ended) << "the closed copy waits for its work";
        if (!ended) {
            closed.kill();
            closed.waitForFinished(60000);
            return;
        }
        EXPECT_EQ(closed.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(closed.exitCode(), 0) << closed.readAllStandardError().toStdString();
    }
    // A first copy that started and was killed, its lock file left behind.
    void killedCopy()
    {
        const std::unique_ptr<QProcess> first = launch(QStringLiteral("hold"));
        ASSERT_EQ(reportOf(*first).value(QStringLiteral("started")), QJsonValue(true))
            << first->readAllStandardError().toStdString();
        first->kill();
        ASSERT_TRUE(first->waitForFinished(60000));
        ASSERT_TRUE(QFile::exists(lockFile()));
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
        QStringLiteral("L'application est déjà ouverte sur ce dossier de données\u00A0:\n")))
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

// The window closed during the start-up while a read of the own database runs on a worker
// thread: the read is stopped rather than waited for, the copy ends, and a copy launched at
// once starts instead of saying that the application is already open.
TEST_F(DataFolderLockTest, aCopyClosedDuringItsStartUpEndsAndTheRelaunchStarts)
{
    const std::unique_ptr<QProcess> first = launch(QStringLiteral("close-at-start"));
    ASSERT_EQ(reportOf(*first).value(QStringLiteral("closing")), QJsonValue(true))
        << first->readAllStandardError().toStdString();

    const QJsonObject relaunched = start();
    EXPECT_EQ(relaunched.value(QStringLiteral("initialized")), QJsonValue(true))
        << relaunched.value(QStringLiteral("failure")).toString().toStdString();
    EXPECT_EQ(relaunched.value(QStringLiteral("ownDatabaseOpen")), QJsonValue(true));
    expectEndedCleanly(*first);
}

// A copy closed once started, right after it stored a request, while another program saves
// the accounting file again and again: it ends cleanly, and the relaunch finds the request.
TEST_F(DataFolderLockTest, aCopyClosedWhileTheAccountingFileIsSavedEndsAndKeepsWhatItStored)
{
    std::atomic<bool> saving{true};
    std::thread saves([this, &saving] {
        const std::shared_ptr<SqliteConnection> file = SqliteConnection::open(accountingFile());
        while (saving.load()) {
            try {
                file->execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Mod_Date] = [Mod_Date]"));
            } catch (const std::exception &) {
                // Held by the copy for a moment: saved again next time.
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const auto stopSaving = qScopeGuard([&] {
        saving.store(false);
        saves.join();
    });
    const std::unique_ptr<QProcess> first = launch(QStringLiteral("close-settled"));
    ASSERT_EQ(reportOf(*first).value(QStringLiteral("closing")), QJsonValue(true))
        << first->readAllStandardError().toStdString();
    expectEndedCleanly(*first);

    const QJsonObject relaunched = start();
    EXPECT_EQ(relaunched.value(QStringLiteral("initialized")), QJsonValue(true))
        << relaunched.value(QStringLiteral("failure")).toString().toStdString();
    EXPECT_EQ(relaunched.value(QStringLiteral("storedAtClose")), QJsonValue(1));
}

// The copy refused by a running one offers nothing but its message, whose one button ends it:
// no menu, no preference written, no call to URSSAF though credentials and the network are
// there.
TEST_F(DataFolderLockTest, aRefusedCopyOnlyTellsAndItsButtonEndsIt)
{
    UrssafTestServer urssaf;
    const std::unique_ptr<QProcess> first = launch(QStringLiteral("hold"));
    ASSERT_EQ(reportOf(*first).value(QStringLiteral("started")), QJsonValue(true))
        << first->readAllStandardError().toStdString();
    QFile preferences(preferenceFile());
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    const QByteArray preferencesBefore = preferences.readAll();
    preferences.close();
    const QDateTime writtenBefore = QFileInfo(preferenceFile()).lastModified();

    const std::unique_ptr<QProcess> second =
        launch(QStringLiteral("refuse"), {urssaf.baseUrl().toString()});
    const QJsonObject told = reportOf(*second);
    ASSERT_TRUE(second->waitForFinished(60000)) << "the message's button ends the copy";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().toStdString();

    EXPECT_TRUE(told.value(QStringLiteral("failure"))
                    .toString()
                    .startsWith(QStringLiteral("L'application est déjà ouverte")));
    EXPECT_EQ(told.value(QStringLiteral("menus")), QJsonValue(0)) << "no menu";
    EXPECT_EQ(told.value(QStringLiteral("routes")), QJsonValue(1)) << "one message, nothing else";
    EXPECT_EQ(told.value(QStringLiteral("title")), QJsonValue("Démarrage impossible"));
    EXPECT_EQ(told.value(QStringLiteral("buttons")), QJsonValue(1));
    EXPECT_TRUE(urssaf.requests().isEmpty()) << "nobody called";
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    EXPECT_EQ(preferences.readAll(), preferencesBefore) << "no preference written";
    EXPECT_EQ(QFileInfo(preferenceFile()).lastModified(), writtenBefore);
    EXPECT_EQ(first->state(), QProcess::Running) << "the first copy goes on";
    first->kill();
    first->waitForFinished(60000);
}

// A lock file a killed copy left read-only is taken over; in a folder that refuses writing,
// where it can be neither removed nor taken over, the message names it and why.
TEST_F(DataFolderLockTest, aReadOnlyLockLeftByAKilledCopyIsTakenOverOrNamed)
{
    killedCopy();
    ASSERT_TRUE(
        QFile::setPermissions(lockFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QJsonObject taken = start();
    EXPECT_EQ(taken.value(QStringLiteral("initialized")), QJsonValue(true))
        << taken.value(QStringLiteral("failure")).toString().toStdString();
    EXPECT_EQ(taken.value(QStringLiteral("ownDatabaseOpen")), QJsonValue(true));

    killedCopy();
    const QString appdatas = folder.filePath(QStringLiteral("appdatas"));
    const QFile::Permissions rights = QFile::permissions(appdatas);
    ASSERT_TRUE(QFile::setPermissions(appdatas, QFile::ReadOwner | QFile::ExeOwner));
    const QJsonObject stuck = start();
    QFile::setPermissions(appdatas, rights);
    EXPECT_EQ(stuck.value(QStringLiteral("initialized")), QJsonValue(false));
    EXPECT_EQ(stuck.value(QStringLiteral("ownDatabaseOpen")), QJsonValue(false));
    const QString failure = stuck.value(QStringLiteral("failure")).toString();
    EXPECT_FALSE(failure.startsWith(QStringLiteral("L'application est déjà ouverte")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QDir::toNativeSeparators(lockFile()))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("le dossier n'autorise pas l'écriture")))
        << failure.toStdString();
}

// A copy killed while it wrote its lock leaves the file empty or cut short, even cut inside its
// process number (which then names another running process, the system's first): nothing holds
// it, and the next start takes it over.
TEST_F(DataFolderLockTest, aLockLeftEmptyOrCutShortByAKillIsTakenOver)
{
    const struct
    {
        const char *name;
        // What the killed copy's lock file is left holding, from what it held.
        std::function<QByteArray(const QByteArray &)> left;
    } cases[] = {
        {"empty", [](const QByteArray &) { return QByteArray(); }},
        {"cut inside the process number", [](const QByteArray &held) { return held.left(2); }},
        {"cut after the process number",
         [](const QByteArray &held) { return held.left(held.indexOf('\n') + 3); }},
        {"garbage",
         [](const QByteArray &) { return QByteArrayLiteral("\x01\xfe lock\u00A0?\n\n"); }},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        killedCopy();
        QFile lock(lockFile());
        ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
        const QByteArray held = lock.readAll();
        ASSERT_TRUE(lock.resize(0));
        lock.seek(0);
        lock.write(testCase.left(held));
        lock.close();

        const QJsonObject taken = start();
        EXPECT_EQ(taken.value(QStringLiteral("initialized")), QJsonValue(true))
            << taken.value(QStringLiteral("failure")).toString().toStdString();
        EXPECT_EQ(taken.value(QStringLiteral("ownDatabaseOpen")), QJsonValue(true));
        EXPECT_FALSE(QFile::exists(lockFile())) << "the copy that took it lets it go";
    }
}

#ifdef Q_OS_UNIX
// A lock that no running copy holds is never told as another copy: left by a killed copy in a
// folder that refuses this user writing though its owner may write (the folder of another user,
// as a read-only disk is for everyone), or a folder standing at its place. The message says
// why and names the lock file; the folder at its place is left as it is.
TEST_F(DataFolderLockTest, aLockNobodyHoldsIsToldWithWhyItCannotBeTaken)
{
    const QString appdatas = folder.filePath(QStringLiteral("appdatas"));
    const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const struct
    {
        const char *name;
        // Makes the case; false when this system cannot.
        std::function<bool()> arrange;
        std::function<void()> undo;
        QString cause;
        // What must still be there afterwards.
        QString kept;
    } cases[] = {
        // Its owner may write (rwxr-xr-x), this user may not.
        {"a folder of another user",
         [&] {
             return QFile::setPermissions(appdatas, QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ExeOwner | QFile::ReadOther |
                                                        QFile::ExeOther) &&
                    ::chown(QFile::encodeName(appdatas).constData(), 65534, 65534) == 0;
         },
         [&] {
             ::chown(QFile::encodeName(appdatas).constData(), ::getuid(), ::getgid());
             QFile::setPermissions(appdatas, rights);
         },
         QStringLiteral("le dossier n'autorise pas l'écriture"), appdatas},
        {"a folder at the lock's place",
         [&] { return QFile::remove(lockFile()) && QDir().mkpath(lockFile() + "/mes notes"); },
         [&] { QDir(lockFile()).removeRecursively(); },
         QStringLiteral("un dossier porte le nom de son fichier de verrou"),
         lockFile() + QStringLiteral("/mes notes")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        killedCopy();
        if (!testCase.arrange()) {
            GTEST_LOG_(INFO) << testCase.name << ": not possible for this user";
            continue;
        }
        const QJsonObject told = start();
        EXPECT_TRUE(QFileInfo(testCase.kept).isDir());
        testCase.undo();
        EXPECT_EQ(told.value(QStringLiteral("initialized")), QJsonValue(false));
        EXPECT_EQ(told.value(QStringLiteral("ownDatabaseOpen")), QJsonValue(false));
        const QString failure = told.value(QStringLiteral("failure")).toString();
        EXPECT_FALSE(failure.startsWith(QStringLiteral("L'application est déjà ouverte")))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(QDir::toNativeSeparators(lockFile()) + u'\n'))
            << failure.toStdString();
        EXPECT_TRUE(failure.contains(testCase.cause)) << failure.toStdString();
        QFile::remove(lockFile());
    }
}

// A link planted at the lock's place, to a file of the user's that is read-only: the start
// neither writes through it nor changes the file's rights; it takes its lock in the link's place.
TEST_F(DataFolderLockTest, aLinkAtTheLocksPlaceIsNeverFollowed)
{
    killedCopy();
    const QString notes = folder.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mes notes\n");
    }
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(notes, readOnly));
    ASSERT_TRUE(QFile::remove(lockFile()));
    ASSERT_TRUE(QFile::link(notes, lockFile()));

    const QJsonObject taken = start();
    EXPECT_EQ(taken.value(QStringLiteral("initialized")), QJsonValue(true))
        << taken.value(QStringLiteral("failure")).toString().toStdString();
    // Owner, group and others: the "user" flags say what this process may do (root may write).
    EXPECT_EQ(QFileInfo(notes).permissions() & ~QFile::Permissions(0x0F00), readOnly)
        << "the link's target keeps its rights";
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("mes notes\n"));
    EXPECT_FALSE(QFileInfo(lockFile()).isSymLink());
}

// The lock cannot be written at start-up: the message names the lock file and the true cause,
// a full disk (the file size limit of the process, which binds every user, as a full disk does)
// or a folder that refuses writing.
TEST_F(DataFolderLockTest, aLockThatCannotBeWrittenIsToldWithItsCauseAndFile)
{
    const QString appdatas = folder.filePath(QStringLiteral("appdatas"));
    ASSERT_TRUE(QDir().mkpath(appdatas));
    const struct
    {
        const char *name;
        bool diskFull;
        QString cause;
    } cases[] = {
        {"a full disk", true, QStringLiteral("n'a pas pu être écrit, car le disque est plein")},
        {"a folder that refuses writing", false,
         QStringLiteral("ne peut pas y être écrit, car l'écriture n'y est pas autorisée")},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QFile::Permissions rights = QFile::permissions(appdatas);
        if (!testCase.diskFull) {
            ASSERT_TRUE(QFile::setPermissions(appdatas, QFile::ReadOwner | QFile::ExeOwner));
        }
        QJsonObject told;
        {
            // Inherited by the copy started: its lock stops after a few bytes.
            std::optional<FileSizeLimit> full;
            if (testCase.diskFull)
                full.emplace(8);
            const std::unique_ptr<QProcess> probe = launch(QStringLiteral("start"));
            told = reportOf(*probe);
            EXPECT_TRUE(probe->waitForFinished(60000));
        }
        QFile::setPermissions(appdatas, rights);
        EXPECT_EQ(told.value(QStringLiteral("initialized")), QJsonValue(false));
        EXPECT_EQ(told.value(QStringLiteral("ownDatabaseOpen")), QJsonValue(false));
        const QString failure = told.value(QStringLiteral("failure")).toString();
        EXPECT_TRUE(failure.contains(QDir::toNativeSeparators(lockFile()) + u'\n' + testCase.cause))
            << failure.toStdString();
        EXPECT_FALSE(QFile::exists(lockFile()));
    }
}
#endif
