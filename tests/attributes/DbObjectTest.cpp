// The typed attribute store on a real database file.

#include "common/core/attributes/dbObject.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "tests/attributes/AttributesFixture.h"

#include <QRegularExpression>

#include <functional>

namespace {

class DbObjectTest : public AttributesTest
{
protected:
    // The value rows of `table` as stored, by Id.
    static QList<RowMap> values(const QString &table)
    {
        return rows(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] ORDER BY Id"));
    }
};

TEST_F(DbObjectTest, FirstReadStoresTheDefaultOnce)
{
    struct Case
    {
        const char *table;
        int typeOfValue;
        std::function<QVariant()> read;
        QVariant result;
        QVariant stored;
    };
    const Case cases[] = {
        {"OBJECT_VAL_BOOLEAN", 6,
         [] { return QVariant(dbObject::getBoolValue("customer", "showAll", true, -1)); }, true,
         qint64(1)},
        {"OBJECT_VAL_INTEGER", 1,
         [] { return QVariant(dbObject::getIntValue("customer", "page", 42, -1)); }, qint64(42),
         qint64(42)},
        {"OBJECT_VAL_STRING", 3,
         [] { return QVariant(dbObject::getStringValue("customer", "label", -1)); }, QString(),
         QString()},
    };
    static const QRegularExpression guid(QStringLiteral("^[0-9a-f-]{36}$"));
    static const QRegularExpression localTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(c.read(), c.result);
        EXPECT_EQ(c.read(), c.result);

        const QList<RowMap> stored = values(QString::fromLatin1(c.table));
        ASSERT_EQ(stored.size(), 1);
        const RowMap &row = stored[0];
        EXPECT_EQ(row.value(u"Value").toString(), c.stored.toString());
        EXPECT_EQ(row.value(u"IdFile").toLongLong(), -1);
        EXPECT_EQ(row.value(u"IdClass").toLongLong(), 1);
        EXPECT_EQ(row.value(u"IdAttribute").toLongLong(),
                  scalar(QStringLiteral("SELECT Id FROM OBJECT_ATTRIBUTE WHERE TypeOfValue = ?"),
                         {c.typeOfValue})
                      .toLongLong());
        EXPECT_EQ(row.value(u"Deleted").toLongLong(), 0);
        EXPECT_TRUE(row.value(u"IdRef").isNull());
        EXPECT_TRUE(row.value(u"DeletedDate").isNull());
        EXPECT_TRUE(guid.match(row.value(u"IdKey").toString()).hasMatch());
        EXPECT_TRUE(localTime.match(row.value(u"AddDate").toString()).hasMatch());
    }
    // One class shared by the three values; one attribute per name and kind.
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM OBJECT_CLASS")),
              QList<RowMap>({{{"Name", QStringLiteral("customer")}}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, TypeOfValue FROM OBJECT_ATTRIBUTE ORDER BY Id")),
              QList<RowMap>({{{"Name", QStringLiteral("showAll")}, {"TypeOfValue", qint64(6)}},
                             {{"Name", QStringLiteral("page")}, {"TypeOfValue", qint64(1)}},
                             {{"Name", QStringLiteral("label")}, {"TypeOfValue", qint64(3)}}}));
}

TEST_F(DbObjectTest, WriteCreatesTheValueThenUpdatesIt)
{
    ASSERT_TRUE(dbObject::setBoolValue("customer", "showAll", false, -1));
    EXPECT_FALSE(dbObject::getBoolValue("customer", "showAll", true, -1));
    const RowMap created = values(QStringLiteral("OBJECT_VAL_BOOLEAN")).value(0);
    EXPECT_EQ(created.value(u"Value").toLongLong(), 0);

    ASSERT_TRUE(dbObject::setBoolValue("customer", "showAll", true, -1));
    const QList<RowMap> updated = values(QStringLiteral("OBJECT_VAL_BOOLEAN"));
    ASSERT_EQ(updated.size(), 1);
    EXPECT_EQ(updated[0].value(u"Value").toLongLong(), 1);
    EXPECT_EQ(updated[0].value(u"IdKey"), created.value(u"IdKey"));
    EXPECT_EQ(updated[0].value(u"AddDate"), created.value(u"AddDate"));
    // An update writes the time with milliseconds.
    static const QRegularExpression withMilliseconds(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"));
    EXPECT_TRUE(withMilliseconds.match(updated[0].value(u"ModDate").toString()).hasMatch());
    EXPECT_TRUE(dbObject::getBoolValue("customer", "showAll", false, -1));

    ASSERT_TRUE(dbObject::setIntValue("userinterface", "datepickercalendartype", 3, 2));
    EXPECT_EQ(dbObject::getIntValue("userinterface", "datepickercalendartype", 2, 2), 3);
    ASSERT_TRUE(dbObject::setStringValue("company", "numsiren", "Société « 1 »", -1));
    EXPECT_EQ(dbObject::getStringValue("company", "numsiren", -1), QStringLiteral("Société « 1 »"));
}

TEST_F(DbObjectTest, UserFilesHoldSeparateValues)
{
    ASSERT_TRUE(dbObject::setIntValue("userinterface", "datepickercalendartype", 3, -1));

    EXPECT_EQ(dbObject::getIntValue("userinterface", "datepickercalendartype", 2, 3), 2);
    ASSERT_TRUE(dbObject::setIntValue("userinterface", "datepickercalendartype", 0, 3));

    EXPECT_EQ(dbObject::getIntValue("userinterface", "datepickercalendartype", 2, -1), 3);
    EXPECT_EQ(dbObject::getIntValue("userinterface", "datepickercalendartype", 2, 3), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT IdFile, Value FROM OBJECT_VAL_INTEGER ORDER BY Id")),
              QList<RowMap>({{{"IdFile", qint64(-1)}, {"Value", qint64(3)}},
                             {{"IdFile", qint64(3)}, {"Value", qint64(0)}}}));
}

TEST_F(DbObjectTest, OneNameWithTwoKindsHoldsTwoValues)
{
    ASSERT_TRUE(dbObject::setBoolValue("search", "period", true, -1));

    EXPECT_EQ(dbObject::getIntValue("search", "period", 5, -1), 5);

    EXPECT_TRUE(dbObject::getBoolValue("search", "period", false, -1));
    EXPECT_EQ(count(QStringLiteral("OBJECT_ATTRIBUTE")), 2);
    EXPECT_EQ(dbObject::GetAttributeIdAsync("period", dbValueTypes::boolean), 1);
    EXPECT_EQ(dbObject::GetAttributeIdAsync("period", dbValueTypes::integer), 2);
    EXPECT_EQ(dbObject::getClassIdAsync("search"), 1);
    EXPECT_EQ(dbObject::getClassIdAsync("other"), 2);
    EXPECT_EQ(count(QStringLiteral("OBJECT_CLASS")), 2);
}

TEST_F(DbObjectTest, StoredTextsReadLeniently)
{
    struct Case
    {
        const char *table;
        QVariant stored;
        QVariant expected;
    };
    const Case cases[] = {
        {"OBJECT_VAL_BOOLEAN", "vrai", true},       {"OBJECT_VAL_BOOLEAN", "OUI", true},
        {"OBJECT_VAL_BOOLEAN", "1", true},          {"OBJECT_VAL_BOOLEAN", "True", true},
        {"OBJECT_VAL_BOOLEAN", qint64(2), false},   {"OBJECT_VAL_BOOLEAN", "non", false},
        {"OBJECT_VAL_BOOLEAN", QVariant(), false},  {"OBJECT_VAL_INTEGER", "abc", qint64(0)},
        {"OBJECT_VAL_INTEGER", "-17", qint64(-17)}, {"OBJECT_VAL_INTEGER", QVariant(), qint64(0)},
        {"OBJECT_VAL_STRING", qint64(12), "12"},    {"OBJECT_VAL_STRING", QVariant(), ""},
    };
    // Defaults that differ from every expected result: a stored value never reads as them.
    ASSERT_FALSE(dbObject::getBoolValue("c", "a", false, -1));
    ASSERT_EQ(dbObject::getIntValue("c", "a", 99, -1), 99);
    ASSERT_EQ(dbObject::getStringValue("c", "a", -1), QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table + (u' ' + c.stored.toString()).toStdString());
        exec(QStringLiteral("UPDATE [") + c.table + QStringLiteral("] SET Value = ?"), {c.stored});
        if (c.expected.typeId() == QMetaType::Bool)
            EXPECT_EQ(dbObject::getBoolValue("c", "a", !c.expected.toBool(), -1),
                      c.expected.toBool());
        else if (c.expected.typeId() == QMetaType::LongLong)
            EXPECT_EQ(dbObject::getIntValue("c", "a", 99, -1), c.expected.toLongLong());
        else
            EXPECT_EQ(dbObject::getStringValue("c", "a", -1), c.expected.toString());
    }
}

TEST_F(DbObjectTest, WriteBeforeTheDatabaseIsOpenAnswersFalse)
{
    sqlite::database.reset();

    EXPECT_FALSE(dbObject::setBoolValue("customer", "showAll", true, -1));
    EXPECT_FALSE(dbObject::setIntValue("userinterface", "datepickercalendartype", 1, -1));
    EXPECT_FALSE(dbObject::setStringValue("company", "numnova", "1", -1));
    EXPECT_THROW(dbObject::getBoolValue("customer", "showAll", true, -1), SqlError);
    EXPECT_THROW(dbObject::getClassIdAsync("customer"), SqlError);
}

TEST_F(DbObjectTest, WriteOnAReadOnlyDatabaseAnswersFalse)
{
    ASSERT_TRUE(dbObject::setStringValue("company", "numnova", "111", -1));
    sqlite::database = SqliteConnection::open(databaseFile(), {.readOnly = true});

    EXPECT_FALSE(dbObject::setStringValue("company", "numnova", "222", -1));
    EXPECT_FALSE(dbObject::setStringValue("company", "numsiret", "333", -1));
    EXPECT_EQ(dbObject::getStringValue("company", "numnova", -1), QStringLiteral("111"));
}

TEST_F(DbObjectTest, NewValueRowIsOneInsertCarryingItsValue)
{
    // Refuses any row that arrives without its keys and value, as a blank row would.
    for (const char *table : {"OBJECT_VAL_BOOLEAN", "OBJECT_VAL_INTEGER", "OBJECT_VAL_STRING",
                              "OBJECT_CLASS", "OBJECT_ATTRIBUTE"}) {
        const QString name = QString::fromLatin1(table);
        const QString incomplete = name.startsWith(u"OBJECT_VAL")
                                       ? QStringLiteral("NEW.IdClass IS NULL OR NEW.Value IS NULL")
                                       : QStringLiteral("NEW.Name IS NULL");
        exec(QStringLiteral("CREATE TRIGGER [blank_") + name +
             QStringLiteral("] BEFORE INSERT ON [") + name + QStringLiteral("] WHEN ") +
             incomplete + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'blank row'); END"));
    }

    EXPECT_TRUE(dbObject::setBoolValue("customer", "showAll", false, -1));
    EXPECT_TRUE(dbObject::setIntValue("userinterface", "datepickercalendartype", 1, 4));
    EXPECT_TRUE(dbObject::setStringValue("company", "numnova", "123", -1));
    EXPECT_TRUE(dbObject::getBoolValue("searchrequest", "showunvalidperioddatemsg", true, 4));
    EXPECT_EQ(dbObject::getStringValue("company", "numsiren", -1), QString());
}

TEST_F(DbObjectTest, FailedWriteLeavesNoValueRow)
{
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON OBJECT_VAL_STRING "
                        "WHEN NEW.Value = 'refusé' BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    EXPECT_FALSE(dbObject::setStringValue("company", "numnova", "refusé", -1));

    // Nothing of the failed write is left, not even its new class and attribute rows.
    EXPECT_EQ(count(QStringLiteral("OBJECT_VAL_STRING")), 0);
    EXPECT_EQ(count(QStringLiteral("OBJECT_CLASS")), 0);
    EXPECT_EQ(count(QStringLiteral("OBJECT_ATTRIBUTE")), 0);
    EXPECT_EQ(dbObject::getStringValue("company", "numnova", -1), QString());
    EXPECT_EQ(count(QStringLiteral("OBJECT_VAL_STRING")), 1);

    // A failing read undoes the rows it was creating and reports the error.
    exec(QStringLiteral("CREATE TRIGGER refuseFlag BEFORE INSERT ON OBJECT_VAL_BOOLEAN "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(dbObject::getBoolValue("customer", "showAll", true, -1), SqlError);
    EXPECT_EQ(count(QStringLiteral("OBJECT_CLASS")), 1);
    EXPECT_EQ(count(QStringLiteral("OBJECT_ATTRIBUTE")), 1);
}

TEST_F(DbObjectTest, StoreFollowsTheMainConnection)
{
    ASSERT_TRUE(dbObject::setIntValue("customer", "page", 5, -1));
    const QString firstFile = databaseFile();
    {
        TempCurrentDir other;
        start();
        EXPECT_EQ(dbObject::getIntValue("customer", "page", 1, -1), 1);
        ASSERT_TRUE(dbObject::setIntValue("customer", "page", 7, -1));
    }
    sqlite::database = SqliteConnection::open(firstFile);
    EXPECT_EQ(dbObject::getIntValue("customer", "page", 1, -1), 5);
}

TEST(DbValueTypesTest, OrdinalsAndTextForms)
{
    EXPECT_EQ(ordinal(dbValueTypes::integer), 1);
    EXPECT_EQ(ordinal(dbValueTypes::string), 3);
    EXPECT_EQ(ordinal(dbValueTypes::boolean), 6);
    EXPECT_EQ(toString(dbValueTypes::boolean), QStringLiteral("dbValueTypes.boolean"));
    EXPECT_EQ(toString(dbValueTypes::integer), QStringLiteral("dbValueTypes.integer"));
}

} // namespace
