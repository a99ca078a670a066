#include "common/core/records/sqlColumnValue.h"
#include "common/core/records/sqlRowMark.h"
#include "tests/records/RecordsFixture.h"

#include <QDateTime>

namespace {

using RowMarkTest = RecordsFixture;

const QString rowMarkOldStamp = QStringLiteral("2020-01-02T03:04:05.000");

TEST_F(RowMarkTest, writesAndClearsItsColumnAndStampsModDateOnlyWhenAsked)
{
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    for (const bool stamp : {false, true}) {
        SCOPED_TRACE(stamp ? "stamped" : "not stamped");
        const qint64 id = addItem({{QStringLiteral("Title"), QStringLiteral("kept")},
                                   {QStringLiteral("ModDate"), rowMarkOldStamp}});
        const sqlRowMark mark{.table = QStringLiteral("TEST_ITEM"),
                              .column = QStringLiteral("DueDate"),
                              .stampModDate = stamp,
                              .where = QStringLiteral("RowMarkTest")};

        EXPECT_TRUE(mark.write(id, when));
        RowMap stored = storedItem(id);
        EXPECT_EQ(stored.value(u"DueDate"), sqlColumnValue::write(std::optional(when)));
        EXPECT_EQ(stored.value(u"Title"), QStringLiteral("kept"));
        EXPECT_EQ(stored.value(u"ModDate").toString() != rowMarkOldStamp, stamp);

        EXPECT_TRUE(mark.write(id, std::nullopt));
        stored = storedItem(id);
        EXPECT_TRUE(stored.value(u"DueDate").isNull());
    }
}

TEST_F(RowMarkTest, aMissingRowOrAFailingStatementWritesNothingAndNeverThrows)
{
    const qint64 id = addItem({{QStringLiteral("Title"), QStringLiteral("kept")}});
    const QDateTime when = QDateTime::currentDateTime();
    EXPECT_FALSE((sqlRowMark{.table = QStringLiteral("TEST_ITEM"),
                             .column = QStringLiteral("DueDate"),
                             .where = QStringLiteral("RowMarkTest")}
                      .write(id + 1, when)));
    EXPECT_FALSE((sqlRowMark{.table = QStringLiteral("TEST_ITEM"),
                             .column = QStringLiteral("NoSuchColumn"),
                             .stampModDate = true,
                             .where = QStringLiteral("RowMarkTest")}
                      .write(id, when)));
    EXPECT_EQ(storedItem(id).value(u"Title"), QStringLiteral("kept"));
    EXPECT_TRUE(storedItem(id).value(u"DueDate").isNull());
}

} // namespace
