// The maintenance file: marker, one statement per line holding ";", no enclosing transaction,
// the own database only.

#include "app/data/maintenance/MaintenanceScript.h"
#include "common/core/sql/sqlite.h"
#include "tests/backup/BackupFixture.h"

#include <QCryptographicHash>

namespace {

using Outcome = MaintenanceScript::Run::Outcome;

// Gives each test a NOTE table in which the effect of a script can be read back. GoogleTest builds
// a new fixture for every test, and the plain CREATE TABLE relies on the database having no such
// table yet.
class MaintenanceTest : public BackupTest
{
protected:
    MaintenanceTest()
    {
        exec(QStringLiteral("CREATE TABLE [NOTE] ([Id] INTEGER PRIMARY KEY, [Text] TEXT)"));
    }

    // Sorted by Id, the texts come back in the order of insertion, so comparing the list also
    // checks the order in which statements ran.
    static QStringList notes()
    {
        QStringList texts;
        for (const RowMap &row :
             sqlite::connection().query(QStringLiteral("SELECT Text FROM NOTE ORDER BY Id")))
            texts.append(row.valueAt(0).toString());
        return texts;
    }
};

} // namespace

TEST_F(MaintenanceTest, theMarkerMustBeTheWholeFirstLine)
{
    const QString body = QStringLiteral("\nINSERT INTO NOTE (Text) VALUES ('a');\n");
    const struct
    {
        const char *name;
        QString text;
        Outcome outcome;
    } cases[] = {
        {"LF", MaintenanceScript::marker + body, Outcome::done},
        {"CR LF",
         MaintenanceScript::marker + QStringLiteral("\r\nINSERT INTO NOTE (Text) "
                                                    "VALUES ('a');\r\n"),
         Outcome::done},
        {"trailing space", MaintenanceScript::marker + u' ' + body, Outcome::notConforming},
        {"leading space", u' ' + MaintenanceScript::marker + body, Outcome::notConforming},
        {"other case", MaintenanceScript::marker.toUpper() + body, Outcome::notConforming},
        {"marker on line 2", u'\n' + MaintenanceScript::marker + body, Outcome::notConforming},
        {"empty file (read as EMPTY FILE)", QStringLiteral("EMPTY FILE"), Outcome::notConforming},
        {"unreadable file (read as Error)", QStringLiteral("Error"), Outcome::notConforming},
        {"empty text", QString(), Outcome::notConforming},
    };
    for (const auto &testCase : cases) {
        // With the table emptied for every case, one note proves that this case's INSERT ran, and
        // none proves that a refused text changed nothing.
        exec(QStringLiteral("DELETE FROM NOTE"));
        const MaintenanceScript::Run run = MaintenanceScript::run(testCase.text);
        EXPECT_EQ(run.outcome, testCase.outcome) << testCase.name;
        EXPECT_EQ(notes().size(), testCase.outcome == Outcome::done ? 1 : 0) << testCase.name;
    }
}

TEST_F(MaintenanceTest, onlyLinesHoldingASemicolonRunEachOnItsOwn)
{
    // Three lines hold a semicolon: 'one', the line with both 'two' and 'three', and 'four'. The
    // count is of lines, not of SQL statements, so 3 are executed while 4 notes appear. The
    // comment, the blank line and the UPDATE are passed over.
    const QString text =
        MaintenanceScript::marker + QStringLiteral("\n"
                                                   "-- a comment line\n"
                                                   "\n"
                                                   "INSERT INTO NOTE (Text) VALUES ('one');\n"
                                                   "INSERT INTO NOTE (Text) VALUES ('two'); "
                                                   "INSERT INTO NOTE (Text) VALUES ('three');\n"
                                                   "UPDATE NOTE SET Text = 'changed'\n"
                                                   "INSERT INTO NOTE (Text) VALUES ('four');\n");
    EXPECT_EQ(MaintenanceScript::statements(MaintenanceScript::lines(text)).size(), 3);
    const MaintenanceScript::Run run = MaintenanceScript::run(text);
    EXPECT_EQ(run.outcome, Outcome::done);
    EXPECT_EQ(run.executed, 3);
    // The UPDATE has no ";" on its line: it never runs, not even joined to the next line.
    EXPECT_EQ(notes(), (QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                    QStringLiteral("three"), QStringLiteral("four")}));
}

TEST_F(MaintenanceTest, aStatementOverTwoLinesIsNotRunAsOne)
{
    // This row gets Id 1, the one the script aims at. Had the two lines been joined, or the UPDATE
    // been run without its condition, the text would read 'changed'.
    exec(QStringLiteral("INSERT INTO NOTE (Text) VALUES ('kept')"));
    const QString text = MaintenanceScript::marker +
                         QStringLiteral("\nUPDATE NOTE SET Text = 'changed'\nWHERE Id = 1;\n");
    const MaintenanceScript::Run run = MaintenanceScript::run(text);
    EXPECT_EQ(run.outcome, Outcome::failed) << "\"WHERE Id = 1;\" alone is not a statement";
    EXPECT_FALSE(run.error.isEmpty());
    EXPECT_EQ(notes(), QStringList{QStringLiteral("kept")});
}

TEST_F(MaintenanceTest, aFailingStatementStopsTheRunAndKeepsTheStatementsBeforeIt)
{
    const QString text =
        MaintenanceScript::marker + QStringLiteral("\nINSERT INTO NOTE (Text) VALUES ('a');"
                                                   "\nINSERT INTO MISSING (Text) VALUES ('b');"
                                                   "\nINSERT INTO NOTE (Text) VALUES ('c');\n");
    // The first INSERT succeeds and counts as 1, the second names a table that does not exist, and
    // the third is not reached, so 'c' is absent. With a transaction around the run, undoing it
    // would have removed 'a' too.
    const MaintenanceScript::Run run = MaintenanceScript::run(text);
    EXPECT_EQ(run.outcome, Outcome::failed);
    EXPECT_EQ(run.executed, 1);
    // The error is expected to be SQLite's own message, with nothing added before or after it.
    EXPECT_EQ(run.error, QStringLiteral("no such table: MISSING"));
    EXPECT_EQ(notes(), QStringList{QStringLiteral("a")}) << "no enclosing transaction";
}

TEST_F(MaintenanceTest, theAccountingFileIsNeverChanged)
{
    accounting->addCustomer()
        .person(QStringLiteral("M."), QStringLiteral("Martin"), QStringLiteral("Paul"))
        .insert();
    openAccounting();
    // Reads the file again at each call, so the same lambda serves before and after the run. The
    // first digest is taken once the accounting file is open, which keeps the customer's insertion
    // and the opening itself out of the comparison.
    auto digest = [&] {
        return QCryptographicHash::hash(fileBytes(accountingPath), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();

    const QString attach =
        QStringLiteral("ATTACH DATABASE '") + accountingPath + QStringLiteral("' AS compta;");
    // The first statement touches the own database and succeeds, even if it matches no row. An
    // executed count of 1 therefore places the failure at the ATTACH, and the UPDATE through
    // compta is not reached.
    const QString text = MaintenanceScript::marker + u'\n' +
                         QStringLiteral("UPDATE CUSTOMER SET Comment = 'x';\n") + attach + u'\n' +
                         QStringLiteral("UPDATE compta.CUSTOMER SET Name = 'changed';\n");
    const MaintenanceScript::Run run = MaintenanceScript::run(text);

    EXPECT_EQ(run.outcome, Outcome::failed) << "no other database file can be attached";
    EXPECT_EQ(run.executed, 1);
    // Equal hashes cover the whole file, so a change outside the CUSTOMER table would show as
    // well.
    EXPECT_EQ(digest(), before);
    // The limit is lifted afterwards.
    exec(QStringLiteral("ATTACH DATABASE ':memory:' AS scratch"));
    // Detaching the in-memory database leaves the connection as it was before this check.
    exec(QStringLiteral("DETACH DATABASE scratch"));
}
