// The natures of employment: look-ups, key/value form and the shipped asset.

#include "common/administration/SapJobType.h"
#include "common/administration/SapJobTypeHelper.h"
#include "common/core/lists/KeyValueList.h"
#include "common/core/sql/RowMap.h"

#include <gtest/gtest.h>

namespace {

SapJobTypeModel jobType(const char *code, const char *shorttitle)
{
    return {QStringLiteral("Maison"), QString::fromUtf8(code), QString::fromUtf8(shorttitle),
            QString::fromUtf8(shorttitle)};
}

TEST(SapJobTypeList, LookUpsAnswerTheFirstRowOfACode)
{
    SapJobType jobTypes;
    EXPECT_FALSE(jobTypes.codeExist(QStringLiteral("10")));
    EXPECT_EQ(jobTypes.fullDescOfCode(QStringLiteral("10")), QString());

    jobTypes.add(jobType("10", "Ménage"));
    jobTypes.add(jobType("20", "Jardinage"));
    jobTypes.add(jobType("10", "Repassage"));
    EXPECT_TRUE(jobTypes.codeExist(QStringLiteral("20")));
    EXPECT_FALSE(jobTypes.codeExist(QStringLiteral("2")));
    EXPECT_FALSE(jobTypes.codeExist(QString()));
    EXPECT_EQ(jobTypes.fullDescOfCode(QStringLiteral("10")), QStringLiteral("10 - Ménage"));
    EXPECT_EQ(jobTypes.fullDescOfCode(QStringLiteral("30")), QString());

    const KeyValueList couples = jobTypes.toKeyValueList();
    ASSERT_EQ(couples.length(), 2) << "a repeated code is kept once";
    EXPECT_EQ(couples.value(QStringLiteral("10")), QStringLiteral("10 - Ménage"));
    EXPECT_EQ(couples.items().at(1).value1, QVariant(QStringLiteral("20")));
    EXPECT_EQ(couples.items().at(1).value2, QVariant(QStringLiteral("20 - Jardinage")));
    EXPECT_EQ(SapJobType().toKeyValueList().length(), 0);
}

TEST(SapJobTypeHelper, TextFormNeedsEveryField)
{
    SapJobTypeModel row = jobType("10", "Ménage");
    EXPECT_EQ(row.toString(), QStringLiteral(R"({"category":"Maison","code":"10",)"
                                             R"("title":"Ménage","shorttitle":"Ménage"})"));
    row.category.clear();
    EXPECT_FALSE(row.isNotEmpty());
    EXPECT_EQ(row.toString(), QString());

    const SapJobTypeModel read = SapJobTypeHelper::fromMap(
        {{QStringLiteral("code"), QStringLiteral("10")}, {QStringLiteral("title"), true}});
    EXPECT_EQ(read.code, QStringLiteral("10"));
    EXPECT_EQ(read.title, QString());
    const RowMap map = SapJobTypeHelper::toMap(read);
    EXPECT_EQ(map.nameAt(1), QStringLiteral("code"));
    EXPECT_EQ(map.valueAt(1), QVariant(QStringLiteral("10")));
}

TEST(SapJobType, LoadsTheShippedAssetWithoutAnEmptyFirstRow)
{
    SapJobType jobTypes;
    QString error;
    ASSERT_TRUE(jobTypes.load(&error)) << error.toStdString();
    ASSERT_GE(jobTypes.length(), 20);
    for (const SapJobTypeModel &row : jobTypes.items())
        EXPECT_TRUE(row.isNotEmpty()) << row.code.toStdString();
    EXPECT_EQ(jobTypes.fullDescOfCode(QStringLiteral("30")), QStringLiteral("30 - Aide humaine"));
    EXPECT_EQ(jobTypes.toKeyValueList().length(), jobTypes.length());

    ASSERT_TRUE(jobTypes.load());
    EXPECT_EQ(jobTypes.toKeyValueList().length(), jobTypes.length()) << "a reload replaces";
}

} // namespace
