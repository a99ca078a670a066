// Decoding of the reference data files and loading of packaged assets.

#include "common/core/lists/ReferenceFile.h"
#include "common/core/lists/JsonObjectArray.h"
#include "common/core/lists/KeyValueAsset.h"
#include "common/core/lists/KeyValueList.h"
#include "common/core/storage/assetUtils.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The "code" of every object handed over, in order.
QStringList codesOf(const QByteArray &text, bool *ok, QString *error = nullptr)
{
    QStringList codes;
    *ok = JsonObjectArray::forEachObject(
        text, [&codes](const JsonObjectView &object) { codes.append(object.text("code")); }, error);
    return codes;
}

TEST(JsonObjectArray, HandsOverObjectsInOrderOrFails)
{
    struct Case
    {
        const char *name;
        const char *text;
        bool ok;
        QStringList codes;
    };
    const Case cases[] = {
        {"array of objects",
         R"([{"code":"B"},{"other":1},{"code":"A","x":[]}])",
         true,
         {QStringLiteral("B"), QString(), QStringLiteral("A")}},
        {"empty array", "[]", true, {}},
        {"not a text",
         R"([{"code":10},{"code":null},{"code":["A"]}])",
         true,
         {QString(), QString(), QString()}},
        // Read in one pass: the objects complete before a syntax error are handed over.
        {"cut off", R"([{"code":"A"},{"code":)", false, {QStringLiteral("A")}},
        {"malformed first object", R"([{"code":"A"]])", false, {}},
        {"trailing text", R"([{"code":"A"}] x)", false, {QStringLiteral("A")}},
        {"empty text", "", false, {}},
        {"top level object", R"({"code":"A"})", false, {}},
        {"top level text", R"("A")", false, {}},
        {"top level object holding objects", R"({"a":{"code":"A"},"b":[{"code":"B"}]})", false, {}},
        {"text element after an object",
         R"([{"code":"A"},"B",{"code":"C"}])",
         false,
         {QStringLiteral("A")}},
        {"array element first", R"([[],{"code":"C"}])", false, {}},
        {"object element after an array element",
         R"([{"code":"A"},[{"code":"B"}],{"code":"C"}])",
         false,
         {QStringLiteral("A")}},
        {"nested values are not members",
         R"([{"x":{"code":"N"},"y":[{"code":"M"}]},{"code":"D"}])",
         true,
         {QString(), QStringLiteral("D")}},
        {"a key given twice reads as its last value",
         R"([{"code":"A","code":"B"}])",
         true,
         {QStringLiteral("B")}},
        {"malformed after a text element",
         R"([{"code":"A"},"B",{"code":)",
         false,
         {QStringLiteral("A")}},
        {"null element", R"([{"code":"A"},null])", false, {QStringLiteral("A")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = !c.ok;
        QString error;
        EXPECT_EQ(codesOf(QByteArray(c.text), &ok, &error), c.codes);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(error.isEmpty(), c.ok) << error.toStdString();
    }
}

TEST(JsonObjectArray, ValueKeepsTheTypeOfTheFile)
{
    QList<QVariant> values;
    const QByteArray text =
        R"([{"text":"99100","integer":99100,"big":18446744073709551615,"real":1.5,"flag":true,)"
        R"("none":null,"list":[1],"object":{"a":1}}])";
    const char *keys[] = {"text", "integer", "big",    "real",   "flag",
                          "none", "list",    "object", "missing"};
    ASSERT_TRUE(JsonObjectArray::forEachObject(text, [&](const JsonObjectView &object) {
        for (const char *key : keys)
            values.append(object.value(key));
        EXPECT_EQ(object.text("integer"), QString());
    }));
    ASSERT_EQ(values.size(), 9);
    EXPECT_EQ(values[0], QVariant(QStringLiteral("99100")));
    EXPECT_EQ(values[1].typeId(), QMetaType::LongLong);
    EXPECT_EQ(values[1].toLongLong(), 99100);
    EXPECT_EQ(values[2].toULongLong(), 18446744073709551615ULL);
    EXPECT_EQ(values[3], QVariant(1.5));
    EXPECT_EQ(values[4], QVariant(true));
    for (int i = 5; i < 9; ++i)
        EXPECT_FALSE(values[i].isValid()) << keys[i];
}

TEST(JsonTextPool, SharesEqualTextsAndReadsLikeText)
{
    JsonTextPool pool;
    QList<QString> texts;
    ASSERT_TRUE(JsonObjectArray::forEachObject(
        R"([{"d":"075"},{"d":"075"},{"d":"069"},{"d":75},{}])",
        [&](const JsonObjectView &object) { texts.append(pool.text(object, "d")); }));
    EXPECT_EQ(texts, QList<QString>({QStringLiteral("075"), QStringLiteral("075"),
                                     QStringLiteral("069"), QString(), QString()}));
    EXPECT_EQ(texts[0].constData(), texts[1].constData()) << "one copy of a repeated text";
}

class SmallFiles : public ::testing::Test
{
protected:
    QString write(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(SmallFiles, AssetThatIsMissingFailsAndAnEmptyOneSucceeds)
{
    int objects = 0;
    const auto count = [&objects](const JsonObjectView &) { ++objects; };
    QString error;
    EXPECT_FALSE(ReferenceFile::loadAsset(QStringLiteral(":/assets/json/missing.json"), "Test.load",
                                          count, &error));
    EXPECT_FALSE(error.isEmpty());

    EXPECT_TRUE(ReferenceFile::loadAsset(write("empty.json", {}), "Test.load", count));
    EXPECT_EQ(objects, 0);

    // Plain files are the opposite: missing is no error, empty does not decode.
    EXPECT_TRUE(ReferenceFile::loadPlainFile(dir.filePath(QStringLiteral("missing.json")),
                                             "Test.load", count));
    EXPECT_FALSE(ReferenceFile::loadPlainFile(write("empty.json", {}), "Test.load", count));
    EXPECT_EQ(objects, 0);
}

// A list file nested without end is refused before anything is handed over (the one-pass
// reader would cope, but no reader of JSON files walks text deeper than the limit).
TEST_F(SmallFiles, AFileNestedTooDeepIsRefusedWholeWithoutCrashing)
{
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const struct
    {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"inside an element", R"([{"code":"A"},{"x":)" + deep + "}]"},
        {"as the whole file", deep},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int objects = 0;
        QString error;
        EXPECT_FALSE(ReferenceFile::loadPlainFile(
            write("deep.json", c.text), "Test.load", [&](const JsonObjectView &) { ++objects; },
            &error));
        EXPECT_EQ(objects, 0);
        EXPECT_TRUE(error.contains(QStringLiteral("nested deeper than 64"))) << error.toStdString();

        KeyValueList list;
        EXPECT_FALSE(KeyValueAsset::load(list, write("deep.json", c.text), "Test.load"));
    }
}

TEST_F(SmallFiles, KeyValueAssetKeepsTheEmptyCoupleOnFailure)
{
    KeyValueList list;
    list.add(QStringLiteral("old"), QStringLiteral("Ancien"));
    QString error;
    EXPECT_FALSE(KeyValueAsset::load(list, write("bad.json", R"([{"value1":"A","value2":)"),
                                     "Test.load", &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_EQ(list.length(), 1);
    EXPECT_EQ(list.items().first().value1, QVariant(QString()));

    EXPECT_FALSE(
        KeyValueAsset::load(list, write("element.json", R"([{"value1":"A"},3])"), "Test.load"));
    EXPECT_EQ(list.length(), 2) << "the couple before the failing element stays";
}

TEST_F(SmallFiles, KeyValueAssetTakesCouplesAsTheyStandWithDuplicates)
{
    KeyValueList list;
    ASSERT_TRUE(KeyValueAsset::load(list, write("couples.json", R"([{"value1":"A","value2":"Un"},
                                          {"value1":"A","value2":"Deux"},
                                          {"value1":7,"value2":"Sept"},
                                          {"value2":"Sans code"}])"),
                                    "Test.load"));
    ASSERT_EQ(list.length(), 5);
    EXPECT_EQ(list.items().at(2).value2, QVariant(QStringLiteral("Deux")));
    EXPECT_EQ(list.items().at(3).value1.toInt(), 7);
    EXPECT_FALSE(list.items().at(4).value1.isValid());
    EXPECT_EQ(list.value(QStringLiteral("A")), QStringLiteral("Un"));
    EXPECT_EQ(list.key(QStringLiteral("Deux")), QStringLiteral("A"));
}

TEST(AssetUtils, EveryShippedAssetIsPackaged)
{
    for (const char *name : {"address_city", "address_country", "address_type",
                             "address_repeat_index", "nature_emploi"}) {
        SCOPED_TRACE(name);
        const std::optional<QByteArray> bytes = assetUtils::readBytes(
            QStringLiteral(":/assets/json/%1.json").arg(QString::fromUtf8(name)));
        ASSERT_TRUE(bytes.has_value());
        EXPECT_TRUE(bytes->startsWith('['));
    }
    QString error;
    EXPECT_FALSE(assetUtils::readBytes(QStringLiteral(":/assets/json/statut_demande.json"), &error)
                     .has_value());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
