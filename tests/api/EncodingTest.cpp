/*
 * Checks how the bytes of an answer become text. The first test hands pairs of Content-Type and
 * body straight to decodeBody(); the second sends the same kind of bytes through the local test
 * server and reads them back from two Api calls, one on the error path and one on the success
 * path. Both walk a table of cases and name the row in the trace of a failure.
 */
#include "app/data/api/Api.h"
#include "app/data/api/ApiTransport.h"
#include "tests/api/ApiTestFixture.h"

#include <QCoroTask>

using Endpoint = UrssafTestServer::Endpoint;

namespace {

// The accented letter is the bytes C3 A9 in UTF-8 but the single byte E9 in Latin-1, so decoding
// with the wrong charset changes the text or fails.
const QString validated = QStringLiteral("Validée");

} // namespace

TEST(AnswerDecoding, decodesOnceByTheDeclaredCharset)
{
    struct Case
    {
        const char *name;
        QByteArray contentType;
        QByteArray body;
        // Holds std::nullopt where the bytes do not fit the charset, which is a different result
        // from an empty text.
        std::optional<QString> text;
    };
    const QByteArray utf8 = validated.toUtf8();
    // As UTF-8 these bytes are invalid: E9 opens a sequence of three bytes, but the plain letter e
    // (65) follows it.
    const QByteArray latin1 = validated.toLatin1();
    const Case cases[] = {
        {"no charset is UTF-8", "application/json", utf8, validated},
        {"no Content-Type is UTF-8", "", utf8, validated},
        {"UTF-8", "application/json; charset=UTF-8", utf8, validated},
        {"quoted utf-8", "application/json;charset=\"utf-8\"", utf8, validated},
        {"ISO-8859-1", "application/json; charset=ISO-8859-1", latin1, validated},
        {"latin1 alias", "text/plain; format=flowed; charset=latin1", latin1, validated},
        {"US-ASCII", "application/json; charset=us-ascii", "Valide", QStringLiteral("Valide")},
        {"other charset read as UTF-8", "application/json; charset=koi8-r", utf8, validated},
        {"byte order mark skipped", "application/json", "\xef\xbb\xbf{}", QStringLiteral("{}")},
        {"Latin-1 bytes declared UTF-8", "application/json; charset=utf-8", latin1, std::nullopt},
        {"Latin-1 bytes undeclared", "application/json", latin1, std::nullopt},
        {"8-bit bytes declared US-ASCII", "application/json; charset=US-ASCII", utf8, std::nullopt},
        {"NUL bytes kept", "application/json", QByteArray("a\0b", 3),
         QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ApiTransport::decodeBody(c.contentType, c.body), c.text);
    }
}

using AccentedAnswers = ApiTest;

TEST_F(AccentedAnswers, arriveIntactWhateverTheDeclaredCharset)
{
    connectDirectly();
    // Each character here, the no-break space and the guillemets included, exists in Latin-1, so
    // toLatin1() below loses nothing.
    const QString message = QStringLiteral("Demande déjà validée\u00A0: « Validée »");
    const QString errorJson =
        QStringLiteral(R"({"code":"ERR","message":"%1","description":"Échéance dépassée"})")
            .arg(message);
    const QString searchJson =
        QStringLiteral(R"({"resultats":[{"statut":{"libelle":"%1"}}]})").arg(validated);
    struct Case
    {
        const char *name;
        QByteArray contentType;
        // A plain function pointer is enough because the lambdas capture nothing.
        QByteArray (*encode)(const QString &);
    };
    const Case cases[] = {
        {"application/json", "application/json", [](const QString &t) { return t.toUtf8(); }},
        {"charset=UTF-8", "application/json; charset=UTF-8",
         [](const QString &t) { return t.toUtf8(); }},
        {"charset=ISO-8859-1", "application/json; charset=ISO-8859-1",
         [](const QString &t) { return t.toLatin1(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UrssafTestServer::Reply error{400, c.encode(errorJson), c.contentType};
        server->enqueue(Endpoint::paymentRequest, error);
        UrssafTestServer::Reply found{200, c.encode(searchJson), c.contentType};
        server->enqueue(Endpoint::search, found);

        const ApiResponse rejected = QCoro::waitFor(Api::sendRequest(QStringLiteral("{}")));
        const ApiResponse searched = QCoro::waitFor(Api::search(QStringLiteral("{}")));

        ASSERT_TRUE(rejected.error.has_value());
        EXPECT_EQ(rejected.error->message, message);
        EXPECT_EQ(rejected.error->description, QStringLiteral("Échéance dépassée"));
        // Stops the test on a null pointer, since the next line dereferences it.
        ASSERT_NE(searched.datasAs<QString>(), nullptr);
        EXPECT_EQ(*searched.datasAs<QString>(), searchJson);
    }
}
