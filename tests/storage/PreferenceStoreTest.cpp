#include "common/core/storage/LaunchMetrics.h"
#include "common/core/storage/SharedPreferencesUtils.h"
#include "tests/storage/StorageFixture.h"
#ifdef Q_OS_UNIX
#include "tests/support/FileSizeLimit.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QProcess>

TEST_F(StorageTest, TypedValuesSurviveReopening)
{
    const QString path = preferenceFile();
    {
        PreferenceStore store(path);
        EXPECT_TRUE(store.openedCleanly());
        EXPECT_TRUE(store.setString(QStringLiteral("C:_Apps_quarvo_compta_database_path"),
                                    QStringLiteral("D:\\Compta\\société.db")));
        EXPECT_TRUE(store.setBool(QStringLiteral("C:_Apps_windows.maximized"), true));
        EXPECT_TRUE(store.setInt(QStringLiteral("C:_Apps_windows.width"), 1200));
        EXPECT_TRUE(store.setDouble(QStringLiteral("C:_Apps_windows.height"), 768.5));
        EXPECT_TRUE(store.setString(QStringLiteral("gone"), QStringLiteral("x")));
        EXPECT_TRUE(store.remove(QStringLiteral("gone")));
    }
    PreferenceStore store(path);
    EXPECT_EQ(store.getString(QStringLiteral("C:_Apps_quarvo_compta_database_path")),
              QStringLiteral("D:\\Compta\\société.db"));
    EXPECT_EQ(store.getBool(QStringLiteral("C:_Apps_windows.maximized")), true);
    EXPECT_EQ(store.getInt(QStringLiteral("C:_Apps_windows.width")), 1200);
    EXPECT_EQ(store.getDouble(QStringLiteral("C:_Apps_windows.width")), 1200.0);
    EXPECT_EQ(store.getDouble(QStringLiteral("C:_Apps_windows.height")), 768.5);
    EXPECT_FALSE(store.contains(QStringLiteral("gone")));

    // A value of another type, or no value, reads as absent.
    EXPECT_EQ(store.getInt(QStringLiteral("C:_Apps_windows.height")), std::nullopt);
    EXPECT_EQ(store.getString(QStringLiteral("C:_Apps_windows.maximized")), std::nullopt);
    EXPECT_EQ(store.getBool(QStringLiteral("missing")), std::nullopt);
}

TEST_F(StorageTest, AnUnreadableFileIsSetAsideAndTheStoreStartsEmpty)
{
    const QByteArray contents[] = {
        QByteArray("{\"a\":"),
        QByteArray(),
        QByteArray("[1,2]"),
        QByteArray("\"text\""),
        QByteArray("{\"a\":\"caf\xe9\"}"),
    };
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    for (const QByteArray &content : contents) {
        for (const QString &name : QDir(supportFolder()).entryList(QDir::Files))
            QFile::remove(QDir(supportFolder()).filePath(name));
        writeBytes(preferenceFile(), content);

        PreferenceStore store(preferenceFile());
        EXPECT_FALSE(store.openedCleanly()) << content.toStdString();
        EXPECT_TRUE(store.setAsidePath().startsWith(preferenceFile() + ".corrupt-"));
        EXPECT_EQ(readBytes(store.setAsidePath()), content); // kept for the user
        EXPECT_FALSE(QFileInfo::exists(preferenceFile()));
        EXPECT_FALSE(store.contains(QStringLiteral("a")));

        EXPECT_TRUE(store.setString(QStringLiteral("a"), QStringLiteral("fresh")));
        EXPECT_EQ(readJson(preferenceFile()), nlohmann::json({{"a", "fresh"}}));
    }
}

// A preference file nested far deeper than any real one is set aside like broken text, before
// the parser or any walk of its value could exhaust the stack; one within the limit is read.
TEST_F(StorageTest, ADeeplyNestedFileIsSetAsideWithoutCrashing)
{
    const auto nested = [](int levels, const char *open, const char *close) {
        QByteArray text("{\"a\":\"kept\",\"deep\":");
        text.reserve(text.size() + levels * 6 + 2);
        for (int i = 0; i < levels; ++i)
            text += open;
        text += "1";
        for (int i = 0; i < levels; ++i)
            text += close;
        return text + "}";
    };
    const struct
    {
        const char *what;
        QByteArray content;
        bool read;
    } cases[] = {
        {"100 000 arrays", nested(100000, "[", "]"), false},
        {"100 000 objects", nested(100000, "{\"k\":", "}"), false},
        {"55 000 objects", nested(55000, "{\"k\":", "}"), false},
        {"within the limit", nested(63, "[", "]"), true},
    };
    ASSERT_TRUE(QDir().mkpath(supportFolder()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &name : QDir(supportFolder()).entryList(QDir::Files))
            QFile::remove(QDir(supportFolder()).filePath(name));
        writeBytes(preferenceFile(), c.content);

        PreferenceStore store(preferenceFile());
        EXPECT_EQ(store.openedCleanly(), c.read);
        EXPECT_EQ(store.getString(QStringLiteral("a")),
                  c.read ? std::optional<QString>(QStringLiteral("kept")) : std::nullopt);
        if (c.read)
            continue;
        EXPECT_TRUE(store.setAsidePath().startsWith(preferenceFile() + ".corrupt-"));
        EXPECT_EQ(readBytes(store.setAsidePath()), c.content) << "kept for the user";
        EXPECT_TRUE(store.setString(QStringLiteral("a"), QStringLiteral("fresh")));
    }
}

TEST_F(StorageTest, CheckFileReportsAndSetsAsideABadSharedFile)
{
    EXPECT_TRUE(SharedPreferencesUtils::checkFile()); // no file yet: nothing to set aside

    PreferenceStore::resetShared();
    writeBytes(preferenceFile(), "{broken");
    EXPECT_FALSE(SharedPreferencesUtils::checkFile());
    EXPECT_EQ(QDir(supportFolder()).entryList({QStringLiteral("*.corrupt-*")}).size(), 1);

    // Later saves create the file again.
    EXPECT_TRUE(LaunchMetrics::addStringToSharedPreferencesJson(QStringLiteral("isWindows"),
                                                                QStringLiteral("true")));
    EXPECT_EQ(readJson(preferenceFile()), nlohmann::json({{"isWindows", "true"}}));
}

TEST_F(StorageTest, AFailedWriteChangesNothing)
{
    const QString folder = current.filePath(QStringLiteral("prefs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    PreferenceStore store(PreferenceStore::fileIn(folder));
    ASSERT_TRUE(store.setString(QStringLiteral("a"), QStringLiteral("1")));

    // The folder disappears behind the store's back and a file takes its name.
    ASSERT_TRUE(QDir().rename(folder, folder + ".moved"));
    writeBytes(folder, "in the way");
    EXPECT_FALSE(store.setString(QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_FALSE(store.remove(QStringLiteral("a")));
    EXPECT_EQ(store.getString(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_FALSE(store.contains(QStringLiteral("b")));

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().rename(folder + ".moved", folder));
    EXPECT_EQ(readJson(PreferenceStore::fileIn(folder)), nlohmann::json({{"a", "1"}}));
}

#ifdef Q_OS_UNIX
// A write cut short (a full disk) fails: the store and its file keep what they held.
TEST_F(StorageTest, AWriteCutShortFailsAndKeepsThePreviousFile)
{
    const QString path = current.filePath(QStringLiteral("preferences.json"));
    PreferenceStore store(path);
    ASSERT_TRUE(store.setString(QStringLiteral("a"), QStringLiteral("1")));
    const QByteArray before = readBytes(path);
    {
        FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        EXPECT_FALSE(store.setString(QStringLiteral("b"), QString(200, QLatin1Char('x'))));
    }
    EXPECT_EQ(readBytes(path), before);
    EXPECT_FALSE(store.contains(QStringLiteral("b")));
}
#endif

#ifdef PREFERENCE_WRITER
TEST_F(StorageTest, ACrashMidWriteLeavesThePreviousFileWhole)
{
    const QString path = current.filePath(QStringLiteral("preferences.json"));
    QProcess writer;
    writer.start(QStringLiteral(PREFERENCE_WRITER), {path});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit) << "the large write did not crash";

    EXPECT_EQ(readJson(path), nlohmann::json({{"small", "kept"}}));
    PreferenceStore reopened(path);
    EXPECT_TRUE(reopened.openedCleanly());
    EXPECT_EQ(reopened.getString(QStringLiteral("small")), QStringLiteral("kept"));
}
#endif

TEST_F(StorageTest, SecretsAreNeverWritten)
{
    const QString path = current.filePath(QStringLiteral("preferences.json"));
    PreferenceStore store(path);
    ASSERT_TRUE(store.setString(QStringLiteral("windows.width"), QStringLiteral("1024")));
    const char *secretKeys[] = {"client-id",           "client-secret", "C:_Apps_client_secret",
                                "urssaf.access_token", "Token",         "smtp.password"};
    for (const char *key : secretKeys) {
        EXPECT_TRUE(PreferenceStore::isSecretKey(QString::fromUtf8(key))) << key;
        EXPECT_FALSE(store.setString(QString::fromUtf8(key), QStringLiteral("s3cr3t-value")))
            << key;
    }
    EXPECT_FALSE(readBytes(path).contains("s3cr3t-value"));
    EXPECT_EQ(readJson(path), nlohmann::json({{"windows.width", "1024"}}));
}

TEST_F(StorageTest, TwoRunningCopiesKeepEachOthersKeys)
{
    PreferenceStore first(preferenceFile());
    PreferenceStore second(preferenceFile());
    ASSERT_TRUE(first.setString(QStringLiteral("C:_A_windows.width"), QStringLiteral("900")));
    ASSERT_TRUE(second.setString(QStringLiteral("D:_B_windows.width"), QStringLiteral("1200")));
    ASSERT_TRUE(first.setBool(QStringLiteral("C:_A_windows.maximized"), false));

    PreferenceStore reopened(preferenceFile());
    EXPECT_EQ(reopened.getString(QStringLiteral("C:_A_windows.width")), QStringLiteral("900"));
    EXPECT_EQ(reopened.getString(QStringLiteral("D:_B_windows.width")), QStringLiteral("1200"));
    EXPECT_EQ(reopened.getBool(QStringLiteral("C:_A_windows.maximized")), false);
}

TEST_F(StorageTest, ABatchGathersItsWritesIntoOneRewriteAndKeepsOtherCopiesKeys)
{
    PreferenceStore store(preferenceFile());
    PreferenceStore other(preferenceFile());
    {
        PreferenceStore::WriteBatch batch(store);
        EXPECT_TRUE(store.setDouble(QStringLiteral("P_windows.width"), 1200));
        // Another copy writes meanwhile; its key must survive the batch's rewrite.
        ASSERT_TRUE(other.setString(QStringLiteral("Q_windows.width"), QStringLiteral("900")));
        {
            PreferenceStore::WriteBatch nested(store);
            EXPECT_TRUE(store.setDouble(QStringLiteral("P_windows.height"), 768));
            EXPECT_TRUE(store.setBool(QStringLiteral("P_windows.maximized"), true));
            EXPECT_TRUE(store.remove(QStringLiteral("P_windows.maximized")));
            EXPECT_FALSE(store.setString(QStringLiteral("client-secret"), QStringLiteral("x")));
        }
        // Reads see the gathered values before they reach the file.
        EXPECT_EQ(store.getDouble(QStringLiteral("P_windows.height")), 768);
        EXPECT_EQ(store.fileWrites(), 0);
        EXPECT_FALSE(readBytes(preferenceFile()).contains("P_windows"));
    }
    EXPECT_EQ(store.fileWrites(), 1);
    const nlohmann::json file = readJson(preferenceFile());
    EXPECT_EQ(file.value("Q_windows.width", ""), "900");
    EXPECT_EQ(file.value("P_windows.width", 0.0), 1200.0);
    EXPECT_EQ(file.value("P_windows.height", 0.0), 768.0);
    EXPECT_FALSE(file.contains("P_windows.maximized"));
    EXPECT_FALSE(file.contains("client-secret"));

    // The same values again: nothing to rewrite.
    {
        PreferenceStore::WriteBatch batch(store);
        store.setDouble(QStringLiteral("P_windows.width"), 1200);
        store.setDouble(QStringLiteral("P_windows.height"), 768);
    }
    EXPECT_EQ(store.fileWrites(), 1);
}
