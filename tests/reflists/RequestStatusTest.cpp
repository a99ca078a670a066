// The status labels, read from "ressources/json/statut_demande.json" beside the program (a folder
// of the test's own in the fixture).

#include "common/administration/SapRequestStatus.h"
#include "common/administration/SapRequestStatusHelper.h"
#include "common/core/sql/RowMap.h"
#include "tests/support/TempCurrentDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class StatusFile : public ::testing::Test
{
protected:
    void SetUp() override { SapRequestStatus::setFolder(folder.path()); }
    void TearDown() override { SapRequestStatus::setFolder(QString()); }

    void write(const QByteArray &content)
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("ressources/json")));
        QFile file(SapRequestStatus::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(content), content.size());
    }

    TempCurrentDir folder;
    SapRequestStatus statuses;
};

const QByteArray twoStatuses = R"([
{"code":"10","title":"Intégrée","description":"Reçue."},
{"code":"30","title":"Validée","description":"Validée par le client.","extra":1},
{"code":"10","title":"Doublon","description":"Ignorée par les recherches."}
])";

TEST_F(StatusFile, MissingFileLeavesTheListEmpty)
{
    ASSERT_TRUE(statuses.load());
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_EQ(statuses.titleOfCode(QStringLiteral("10")), QString());

    // A folder in the file's place is no file either.
    ASSERT_TRUE(QDir().mkpath(SapRequestStatus::filePath()));
    ASSERT_TRUE(statuses.load());
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(StatusFile, TitleOfCodeAnswersTheFirstStatusOfTheCode)
{
    write(twoStatuses);
    QString error;
    ASSERT_TRUE(statuses.load(&error)) << error.toStdString();
    ASSERT_EQ(statuses.length(), 3);
    EXPECT_EQ(statuses.titleOfCode(QStringLiteral("10")), QStringLiteral("Intégrée"));
    EXPECT_EQ(statuses.titleOfCode(QStringLiteral("30")), QStringLiteral("Validée"));
    EXPECT_EQ(statuses.titleOfCode(QStringLiteral("3")), QString());
    EXPECT_EQ(statuses.titleOfCode(QString()), QString());
    EXPECT_EQ(statuses.items().at(1).toString(),
              QStringLiteral(
                  R"({"code":"30","title":"Validée","description":"Validée par le client."})"));

    // Each load reads the file again and replaces the rows; a file removed since empties them.
    ASSERT_TRUE(statuses.load());
    EXPECT_EQ(statuses.length(), 3);
    ASSERT_TRUE(QFile::remove(SapRequestStatus::filePath()));
    ASSERT_TRUE(statuses.load());
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(StatusFile, FilesThatCannotBeDecodedFailTheLoad)
{
    struct Case
    {
        const char *name;
        QByteArray content;
        qsizetype rowsKept;
    };
    const Case cases[] = {
        {"empty file", QByteArray(), 0},
        {"not valid UTF-8 (unreadable as text)",
         QByteArray("[{\"code\":\"10\",\"title\":\"\xff\"}]"), 0},
        {"not JSON", QByteArray("[{\"code\":\"10\""), 0},
        {"the word Error", QByteArray("Error"), 0},
        {"an object at the top", QByteArray(R"({"code":"10"})"), 0},
        {"an element that is not an object",
         QByteArray(R"([{"code":"10","title":"A","description":"B"},"20"])"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(twoStatuses);
        ASSERT_TRUE(statuses.load());
        write(c.content);
        QString error;
        EXPECT_FALSE(statuses.load(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(statuses.length(), c.rowsKept);
    }
}

TEST_F(StatusFile, UnreadableFileFailsTheLoad)
{
    write(twoStatuses);
    QFile file(SapRequestStatus::filePath());
    ASSERT_TRUE(file.setPermissions(QFileDevice::WriteOwner));
    if (file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "permissions do not stop this user from reading";
    EXPECT_FALSE(statuses.load());
    EXPECT_TRUE(statuses.isEmpty());
}

// The build puts ressources/ beside the program, which reads it there whatever the current
// folder (here an empty one).
TEST(SapRequestStatus, ShippedFileBesideTheProgramWhateverTheCurrentFolder)
{
    TempCurrentDir elsewhere;
    EXPECT_EQ(SapRequestStatus::filePath(),
              QDir(QCoreApplication::applicationDirPath())
                  .filePath(QStringLiteral("ressources/json/statut_demande.json")));
    SapRequestStatus statuses;
    QString error;
    ASSERT_TRUE(statuses.load(&error)) << error.toStdString();
    ASSERT_FALSE(statuses.isEmpty());
    for (const SapRequestStatusModel &row : statuses.items())
        EXPECT_TRUE(row.isNotEmpty()) << row.code.toStdString();
    EXPECT_EQ(statuses.titleOfCode(QStringLiteral("30")), QStringLiteral("Validée"));
    EXPECT_EQ(statuses.titleOfCode(QStringLiteral("70")), QStringLiteral("Payée"));
}

TEST(SapRequestStatusHelper, ReadsTextsOnly)
{
    const SapRequestStatusModel row = SapRequestStatusHelper::fromMap(
        {{QStringLiteral("code"), 10}, {QStringLiteral("title"), QStringLiteral("Intégrée")}});
    EXPECT_EQ(row.code, QString());
    EXPECT_EQ(row.title, QStringLiteral("Intégrée"));
    EXPECT_FALSE(row.isNotEmpty());
    const RowMap map = SapRequestStatusHelper::toMap(row);
    ASSERT_EQ(map.size(), 3);
    EXPECT_EQ(map.nameAt(2), QStringLiteral("description"));
    EXPECT_EQ(map.valueAt(2), QVariant(QString()));
}

} // namespace
