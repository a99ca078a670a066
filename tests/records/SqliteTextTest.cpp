#include "common/core/sql/SqlText.h"
#include "common/core/sql/sqlite.h"
#include "common/core/sql/sqliteExpression.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(SqliteTextTest, checkMapValueNormalisesByKind)
{
    struct Case
    {
        const char *text;
        const char *kind;
        const char *expected;
    };
    const Case cases[] = {
        {"12.9", "int", "12"},
        {"-3.5", "int", "-3"},
        {"-3.5", "INT", "-3"},
        {" 7 ", "int", "7"},
        {"1e3", "int", "1000"},
        {"abc", "int", "0"},
        {"", "int", "0"},
        {"NaN", "int", "0"},
        {"1e30", "int", "9223372036854775807"},
        {"1", "double", "1.0"},
        {"0.1", "double", "0.1"},
        {"2.50", "Double", "2.5"},
        {"1e21", "double", "1e+21"},
        {"abc", "double", "0.0"},
        {"inf", "double", "0.0"},
        {"Infinity", "double", "Infinity"},
        {"1", "bool", "true"},
        {"true", "bool", "false"},
        {"0", "bool", "false"},
        {"2024-03-01", "date", "2024-03-01 00:00:00.000"},
        {"2024-03-01 10:20:30", "date", "2024-03-01 10:20:30.000"},
        {"2024-03-01T10:20:30.123", "date", "2024-03-01 10:20:30.123"},
        {"2024-03-01T10:20:30.123456", "date", "2024-03-01 10:20:30.123456"},
        {"2024-03-01T10:20:30.123000", "date", "2024-03-01 10:20:30.123"},
        {"anything", "string", "anything"},
        {"anything", "", "anything"},
        {"anything", "other", "anything"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sqlite::checkMapValue(QString::fromUtf8(c.text), QString::fromUtf8(c.kind)),
                  QString::fromUtf8(c.expected))
            << c.text << " as " << c.kind;
}

TEST(SqliteTextTest, checkMapValueGivesNowForAnUnreadableDate)
{
    const QString text =
        sqlite::checkMapValue(QStringLiteral("31/02/2024"), QStringLiteral("date"));
    const QDateTime read = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    ASSERT_TRUE(read.isValid()) << text.toStdString();
    EXPECT_LE(qAbs(read.secsTo(QDateTime::currentDateTime())), 5);
}

TEST(SqliteTextTest, dateTimeToSqliteStringPadsEveryPart)
{
    struct Case
    {
        QDateTime date;
        const char *expected;
    };
    const Case cases[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 45)), "2024-03-05 09:07:03.045"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)), "2024-12-31 23:59:59.999"},
        {QDateTime(QDate(987, 1, 2), QTime(0, 0)), "0987-01-02 00:00:00.000"},
        {QDateTime(QDate(2024, 3, 5), QTime(15, 30), Qt::UTC), "2024-03-05 15:30:00.000"},
        {QDateTime(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sqlite::dateTimeToSqliteString(c.date), QString::fromLatin1(c.expected))
            << c.expected;
}

TEST(SqliteTextTest, dateCompareComparesWholeDays)
{
    const QDateTime day(QDate(2024, 3, 5), QTime(18, 45));
    EXPECT_EQ(sqliteExpression::dateCompare(QStringLiteral("[PAYMENT_REQUEST].[RequestSendDate]"),
                                            QStringLiteral(">="), day),
              QStringLiteral("strftime('%Y%m%d', [PAYMENT_REQUEST].[RequestSendDate])+0 >= "
                             "20240305"));
}

TEST(SqliteTextTest, doubleTextIsTheShortestRoundTripForm)
{
    struct Case
    {
        double value;
        const char *expected;
    };
    const Case cases[] = {
        {1, "1.0"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {100, "100.0"},
        {123456.789, "123456.789"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {1.5e22, "1.5e+22"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {0, "0.0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SqlText::doubleText(c.value), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(SqliteTextTest, statementTextsQuoteNamesAndKeepValuesOut)
{
    EXPECT_EQ(SqlText::insertStatement(QStringLiteral("T"),
                                       {QStringLiteral("Delete"), QStringLiteral("Value")}),
              QStringLiteral("INSERT INTO [T] ([Delete], [Value]) VALUES(?, ?)"));
    EXPECT_EQ(SqlText::insertStatement(QStringLiteral("T"), {}, SqlText::Conflict::rollback),
              QStringLiteral("INSERT OR ROLLBACK INTO [T] DEFAULT VALUES"));
    EXPECT_EQ(SqlText::updateStatement(QStringLiteral("[T]"), {QStringLiteral("a")},
                                       QStringLiteral("Id = ?"), SqlText::Conflict::rollback),
              QStringLiteral("UPDATE OR ROLLBACK [T] SET [a] = ? WHERE Id = ?"));
    EXPECT_EQ(SqlText::quoteIdentifier(QStringLiteral("odd]name")), QStringLiteral("`odd]name`"));
}

} // namespace
