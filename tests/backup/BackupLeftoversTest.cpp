// What a backup killed before its end left beside its file (its whole text under a hidden fresh
// name) is taken away by the next backup into that folder: only the fresh files of a backup's
// names, never another program's temporary file named the same way, and never one a write under
// way still holds.

#include "app/screens/backup/dbBackup.h"
#include "common/core/backup/BackupNames.h"
#include "common/core/storage/ReplacingSaveFile.h"
#include "tests/backup/BackupScenario.h"
#include "tests/backup/BackupWindowTest.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <QCoroTask>

namespace {

class BackupLeftoversTest : public BackupWindowTest
{
protected:
    static void writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QString freshName(const QString &target)
    {
        return QStringLiteral(".") + target + u'.' + QUuid::createUuid().toString(QUuid::Id128) +
               QStringLiteral(".tmp");
    }
    static QStringList entriesOf(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
};

} // namespace

TEST_F(BackupLeftoversTest, theNextBackupIntoTheFolderTakesAwayWhatAKilledOneLeft)
{
    BackupScenario scenario;
    scenario.writeAccounting(*accounting);
    openAccounting();
    scenario.writeOwn();
    const QString folder = current.filePath(QStringLiteral("sauvegardes"));
    const QString elsewhere = current.filePath(QStringLiteral("ailleurs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(elsewhere));

    // Left by killed backups: one of an earlier day under its proposed name, and one under the
    // name chosen now, under the toolkit's name for it while it is written where a file cannot
    // be made without one.
    const QByteArray text(1 << 20, '{');
    const QString killed =
        freshName(BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate(2024, 1, 5)));
    const QString killedUnnamed = freshName(QStringLiteral("backup.json")) + ".AbC123";
    writeBytes(folder + u'/' + killed, text);
    writeBytes(folder + u'/' + killedUnnamed, text);
    // The user's own files, among them names close to the application's, and other programs'
    // temporary files of the same shape as the application's fresh files.
    const QString hex = QStringLiteral(".0123456789abcdef0123456789abcdef.tmp");
    const QStringList users{QStringLiteral(".notes.txt.tmp"),
                            QStringLiteral(".backup.json.1234.tmp"),
                            QStringLiteral("backup.json.") +
                                QUuid::createUuid().toString(QUuid::Id128) + ".tmp",
                            QStringLiteral("rapport.json"),
                            QStringLiteral(".notes.txt") + hex,
                            QStringLiteral(".facture-2026.pdf") + hex,
                            QStringLiteral(".facture-2026.pdf") + hex + ".x1Y2z3",
                            QStringLiteral(".quarvo_desk_2024-01-05.json") + hex,
                            QStringLiteral(".backup_quarvo_desk_2024.json") + hex,
                            QStringLiteral(".backup_autre_20240105.json") + hex,
                            QStringLiteral(".backup.json.old") + hex};
    for (const QString &name : users)
        writeBytes(folder + u'/' + name, "mes données");
    // Another folder's leftover is not this backup's business.
    writeBytes(elsewhere + u'/' + killed, text);
    // A write under way into the same folder, of a name a backup gives, which must end whole.
    const QString underWayName =
        BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate(2024, 1, 6));
    ReplacingSaveFile underWay(folder + u'/' + underWayName);
    ASSERT_TRUE(underWay.open(QIODevice::WriteOnly));
    ASSERT_EQ(underWay.write("{\"en cours\":"), 12);

    dialogs.choices = {folder + QStringLiteral("/backup.json")};
    QCoro::Task<bool> backup = dbBackup::backup(&main, &dialogs);
    press(message(), ModalDialogActionResults::yes);
    ZuDialogButtons *done = message();
    ASSERT_EQ(titleOf(done), QStringLiteral("Sauvegarde terminée"));
    press(done, ModalDialogActionResults::close);
    ASSERT_TRUE(waitUntil([&] { return backup.isReady(); }));

    ASSERT_EQ(underWay.write("true}"), 5);
    ASSERT_TRUE(underWay.commit()) << "the write under way was left alone";
    QStringList expected = users;
    expected << QStringLiteral("backup.json") << underWayName;
    expected.sort();
    EXPECT_EQ(entriesOf(folder), expected);
    EXPECT_EQ(fileBytes(folder + u'/' + underWayName), "{\"en cours\":true}");
    EXPECT_FALSE(fileBytes(folder + QStringLiteral("/backup.json")).isEmpty());
    EXPECT_EQ(entriesOf(elsewhere), QStringList{killed});
}
