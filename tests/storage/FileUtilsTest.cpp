#include "common/core/storage/fileUtils.h"
#include "common/core/platform/FileDialogService.h"
#include "common/core/storage/ReplacingSaveFile.h"
#include "common/core/storage/openDialog.h"
#include "tests/storage/StorageFixture.h"
#include "tests/support/fakes/FakeFileDialogService.h"
#ifdef Q_OS_UNIX
#include "tests/support/FileSizeLimit.h"
#endif
#ifdef Q_OS_LINUX
#include "tests/support/FileRightsEnforced.h"
#endif

#include <QDir>
#include <QFileInfo>

#include <QSaveFile>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <type_traits>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

TEST(FileUtilsPaths, PrefixReplacesEverySeparatorAndEndsWithUnderscore)
{
    struct Case
    {
        const char *folder;
        const char *prefix;
    };
    const Case cases[] = {
        {"C:\\Apps\\Urssaf", "C:_Apps_Urssaf_"}, {"C:\\Apps/Urssaf", "C:_Apps_Urssaf_"},
        {"C:/Apps/Urssaf", "C:_Apps_Urssaf_"},   {"D:\\", "D:__"},
        {"/home/me/quarvo", "_home_me_quarvo_"}, {"\\\\server\\share\\app", "__server_share_app_"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fileUtils::platformPrefixOf(QString::fromUtf8(c.folder)),
                  QString::fromUtf8(c.prefix))
            << c.folder;
}

TEST(FileUtilsPaths, ExtractsNameFolderAndExtension)
{
    struct Case
    {
        const char *path, *name, *folder, *extension;
    };
    const Case cases[] = {
        {"C:\\data\\backup.json", "backup.json", "C:\\data", ".json"},
        {"/tmp/a/data.json", "data.json", "/tmp/a", ".json"},
        {"D:\\mixed/style\\file.update", "file.update", "D:\\mixed/style", ".update"},
        {"data.json", "data.json", ".", ".json"},
        {"C:\\README", "README", "C:\\", ""},
        {"/archive.tar.gz", "archive.tar.gz", "/", ".gz"},
        {"/home/me/.config", ".config", "/home/me", ""},
    };
    for (const Case &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(fileUtils::extractFileName(path), QString::fromUtf8(c.name)) << c.path;
        EXPECT_EQ(fileUtils::extractDirectory(path), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(fileUtils::extractExtension(path), QString::fromUtf8(c.extension)) << c.path;
    }
}

TEST_F(StorageTest, PlatformPrefixFollowsTheCurrentFolder)
{
    EXPECT_EQ(fileUtils::platformPrefix(),
              fileUtils::platformPrefixOf(QDir::toNativeSeparators(QDir::currentPath())));
    EXPECT_FALSE(fileUtils::platformPrefix().contains(QLatin1Char('/')));
}

TEST_F(StorageTest, WritesAndReadsUtf8TextAtomically)
{
    const QString path = current.filePath(QStringLiteral("note.txt"));
    const QString text = QStringLiteral("Élève n°1\u00A0: « déjà payé » ☕\nligne 2");
    ASSERT_TRUE(fileUtils::writeText(path, text));
    EXPECT_EQ(readBytes(path), text.toUtf8()); // no byte order mark
    EXPECT_EQ(fileUtils::readText(path), text);

    ASSERT_TRUE(fileUtils::writeText(path, QStringLiteral("court")));
    EXPECT_EQ(fileUtils::readText(path), QStringLiteral("court"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(current.path()).entryList(QDir::Files), QStringList{QStringLiteral("note.txt")});
}

#ifdef Q_OS_UNIX
// A link at the path, to a file elsewhere or to nothing: the write takes the link's place and
// leaves what it points to as it was.
TEST_F(StorageTest, AWriteReplacesALinkAtItsPathNeverItsTarget)
{
    const QString elsewhere = current.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const QString notes = elsewhere + QStringLiteral("/notes.txt");
    ASSERT_TRUE(fileUtils::writeText(notes, QStringLiteral("mes notes")));
    const QString missing = elsewhere + QStringLiteral("/missing.txt");

    for (const QString &target : {notes, missing}) {
        const QString path = current.filePath(QStringLiteral("version.json"));
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
        ASSERT_TRUE(fileUtils::writeText(path, QStringLiteral("{}")));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        EXPECT_EQ(fileUtils::readText(path), QStringLiteral("{}"));
    }
    EXPECT_EQ(fileUtils::readText(notes), QStringLiteral("mes notes"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}
#endif

// The replacing write is no QSaveFile: committed through a QSaveFile& (or any device), its bytes
// would stay under the fresh name beside the path while the caller is told they were written.
static_assert(!std::is_convertible_v<ReplacingSaveFile &, QFileDevice &> &&
                  !std::is_convertible_v<ReplacingSaveFile &, QSaveFile &>,
              "a ReplacingSaveFile is committed as one, never as a QSaveFile");

TEST_F(StorageTest, AWriteThatFailsPartWayKeepsThePreviousFile)
{
    const QString path = current.filePath(QStringLiteral("day.json"));
    ASSERT_TRUE(fileUtils::writeText(path, QStringLiteral("previous")));

    // As on a full disk: no file may grow beyond 1 KiB while the new text is written.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit reduced = previous;
    reduced.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &reduced);
    QString error;
    const bool written = fileUtils::writeText(path, QString(5000, u'x'), &error);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(fileUtils::readText(path), QStringLiteral("previous"));
    EXPECT_EQ(QDir(current.path()).entryList(QDir::Files), QStringList{QStringLiteral("day.json")});
}

TEST_F(StorageTest, FailuresGiveNeutralResultsNeverPlaceholderText)
{
    const QString missing = current.filePath(QStringLiteral("missing.txt"));
    EXPECT_FALSE(fileUtils::fileExists(QString()));
    EXPECT_FALSE(fileUtils::fileExists(missing));
    EXPECT_FALSE(fileUtils::fileExists(current.path())); // a folder is not a file
    EXPECT_EQ(fileUtils::readText(missing), std::nullopt);
    EXPECT_EQ(fileUtils::readText(current.path()), std::nullopt);

    for (const QByteArray &latin1 : {QByteArray("caf\xe9"), QByteArray("caf\xe9 cr\xe8me")}) {
        const QString path = current.filePath(QStringLiteral("latin1.txt"));
        writeBytes(path, latin1);
        EXPECT_EQ(fileUtils::readText(path), std::nullopt) << latin1.toStdString();
    }

    QString error;
    EXPECT_FALSE(fileUtils::writeText(current.filePath(QStringLiteral("no/such/folder.txt")),
                                      QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

#ifdef Q_OS_UNIX
TEST_F(StorageTest, AWriteCutShortFailsAndKeepsTheEarlierFile)
{
    const QString path = current.filePath(QStringLiteral("saved.json"));
    writeBytes(path, "earlier");
    QString error;
    {
        // Room for four bytes only, as on a disk that fills up during the write.
        FileSizeLimit limit(4);
        EXPECT_FALSE(
            fileUtils::writeText(path, QStringLiteral("{\"a\": \"longer text\"}"), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readBytes(path), QByteArray("earlier"));
    EXPECT_EQ(QDir(current.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("saved.json")});
}
#endif

#ifdef Q_OS_UNIX
// Backups, reports, the JSON viewer's files, the version file: whatever the umask, a file
// written here is readable by its user alone, a new one as a replaced one; and a write cut
// short is told in French, never as the toolkit's "Unknown error".
TEST_F(StorageTest, WrittenFilesAreKeptToTheirUserAndAShortWriteIsToldInFrench)
{
    const mode_t previousMask = umask(022);
    const QString fresh = current.filePath(QStringLiteral("backup.json"));
    const QString replaced = current.filePath(QStringLiteral("old.json"));
    writeBytes(replaced, "earlier");
    ASSERT_TRUE(QFile::setPermissions(replaced, QFileDevice::Permissions(0x6644)));
    for (const QString &path : {fresh, replaced}) {
        ASSERT_TRUE(fileUtils::writeText(path, QStringLiteral("{}")));
        EXPECT_EQ(QFileInfo(path).permissions() & ~QFileDevice::Permissions(0x0F00),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << path.toStdString();
    }
    umask(previousMask);

    QString error;
    {
        FileSizeLimit limit(4);
        EXPECT_FALSE(
            fileUtils::writeText(fresh, QStringLiteral("{\"a\": \"longer text\"}"), &error));
    }
    EXPECT_EQ(error, QStringLiteral("le disque est plein"));
}
#endif

#ifdef Q_OS_LINUX
// A write that fails names its cause, from where the file was to go: a folder that is not
// there, a folder the user may not write into, a disk without room, a folder in its place.
TEST_F(StorageTest, AFailedWriteNamesItsCause)
{
    const QString closed = current.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString taken = current.filePath(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkpath(taken + QStringLiteral("/inside")));
    struct Case
    {
        const char *name;
        QString path;
        rlim_t sizeLimit; // 0: none
        QString error;
    };
    const Case cases[] = {
        {"missing folder", current.filePath(QStringLiteral("absent/backup.json")), 0,
         QStringLiteral("le dossier n'existe pas")},
        {"read-only folder", closed + QStringLiteral("/backup.json"), 0,
         QStringLiteral("écriture non autorisée à cet emplacement")},
        {"full disk", current.filePath(QStringLiteral("backup.json")), 4,
         QStringLiteral("le disque est plein")},
        // Written whole, then refused its place: the rename is told, naming the place.
        {"a folder at the path", taken, 0,
         QStringLiteral("le fichier n'a pas pu prendre la place de ") +
             QDir::toNativeSeparators(taken) +
             QStringLiteral("\u00A0: un dossier porte déjà ce nom")},
    };
    for (const Case &c : cases) {
        QString error;
        {
            // Root writes anywhere: held to the rights, as a user is.
            const FileRightsEnforced rights;
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit)
                limit.emplace(c.sizeLimit);
            EXPECT_FALSE(fileUtils::writeText(c.path, QStringLiteral("{\"a\": \"text\"}"), &error))
                << c.name;
        }
        EXPECT_EQ(error, c.error) << c.name;
    }
    EXPECT_EQ(QDir(closed).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList())
        << "nothing left behind";
    QFile::setPermissions(closed,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
#endif

TEST_F(StorageTest, DeleteAnswersWhetherTheFileIsGone)
{
    const QString path = current.filePath(QStringLiteral("old.json"));
    writeBytes(path, "{}");
    EXPECT_TRUE(fileUtils::fileExists(path));
    EXPECT_TRUE(fileUtils::deleteFile(path));
    EXPECT_FALSE(fileUtils::fileExists(path));
    EXPECT_TRUE(fileUtils::deleteFile(path)); // nothing left to delete
}

TEST_F(StorageTest, OpenJsonAsksForOneJsonFilter)
{
    FakeFileDialogService dialog;
    const QString chosen = current.filePath(QStringLiteral("backup.json"));
    dialog.choices = {chosen};
    EXPECT_EQ(QCoro::waitFor(openDialog::openJson(dialog, QStringLiteral("fichier de sauvegarde"))),
              chosen);
    ASSERT_EQ(dialog.requests.size(), 1);
    EXPECT_FALSE(dialog.requests[0].save);
    EXPECT_EQ(dialog.requests[0].types.label, QStringLiteral("fichier de sauvegarde"));
    EXPECT_EQ(dialog.requests[0].types.extensions, QStringList{QStringLiteral("json")});

    // No choice left: the user cancelled.
    EXPECT_EQ(QCoro::waitFor(openDialog::openJson(dialog, QStringLiteral("x"))), std::nullopt);
}

TEST_F(StorageTest, MaintenanceFileIsNeverReadAsAnErrorText)
{
    using Status = UpdateFileLoad::Status;
    writeBytes(current.filePath(QStringLiteral("empty.update")), QByteArray());
    writeBytes(current.filePath(QStringLiteral("latin1.update")), QByteArray("caf\xe9", 4));
    writeBytes(current.filePath(QStringLiteral("script.update")), "** sqlite\nVACUUM;");

    struct Case
    {
        const char *chosen; // nullptr: the user cancels
        Status status;
        const char *text;
    };
    const Case cases[] = {
        {nullptr, Status::none, ""},
        {"missing.update", Status::none, ""},
        {"empty.update", Status::empty, ""},
        {"latin1.update", Status::unreadable, ""},
        {"script.update", Status::loaded, "** sqlite\nVACUUM;"},
    };
    for (const Case &c : cases) {
        FakeFileDialogService dialog;
        if (c.chosen)
            dialog.choices = {current.filePath(QString::fromUtf8(c.chosen))};
        const UpdateFileLoad load = QCoro::waitFor(openDialog::loadUpdateDBFile(dialog));
        EXPECT_EQ(load.status, c.status) << (c.chosen ? c.chosen : "cancelled");
        EXPECT_EQ(load.text, QString::fromUtf8(c.text)) << (c.chosen ? c.chosen : "cancelled");
        ASSERT_EQ(dialog.requests.size(), 1);
        EXPECT_EQ(dialog.requests[0].types.label, QStringLiteral("fichier de maintenance"));
        EXPECT_EQ(dialog.requests[0].types.extensions, QStringList{QStringLiteral("update")});
    }
}
