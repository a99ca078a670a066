#include "app/data/api/ApiJson.h"
#include "app/data/api/ApiResponses.h"
#include "app/data/api/AuthResponseDatas.h"
#include "tests/api/ApiTestFixture.h"

#include <gtest/gtest.h>

TEST(ErrorResponseRecord, readsObjectsArraysAndThePlainRendering)
{
    struct Case
    {
        const char *name;
        QString text;
        ErrorResponse expected;
    };
    const Case cases[] = {
        {"object", R"({"code":"C1","message":"M1","description":"D1"})", {"C1", "M1", "D1"}},
        {"array of objects", R"([{"code":"C1","message":"M1"},{"code":"C2"}])", {"C1", "M1", ""}},
        {"plain rendering",
         "{code: ERR_42, message: Montant invalide, description: Trop élevé}",
         {"ERR_42", "Montant invalide", "Trop élevé"}},
        {"brackets inside an object's text",
         R"({"code":"C1","message":"champ [montant] invalide","description":""})",
         {"C1", "champ [montant] invalide", ""}},
        {"numbers where texts are expected",
         R"({"code":400,"message":null,"description":["x"]})",
         {"", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ErrorResponse error;
        error.fromJsonString(c.text);
        EXPECT_EQ(error, c.expected);
    }
}

TEST(ErrorResponseRecord, anUnreadableTextKeepsTheRecordAndIsReported)
{
    const QString texts[] = {"",
                             "Internal Server Error",
                             "[]",
                             "42",
                             R"("texte")",
                             QString::fromUtf8("{\"code\":\"C\0\"}", 13),
                             "{\"code\":\"C1\""};
    CapturedMessages messages;
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        ErrorResponse error{"kept", "kept", "kept"};
        error.fromJsonString(text);
        EXPECT_EQ(error, (ErrorResponse{"kept", "kept", "kept"}));
    }
    EXPECT_TRUE(messages.contains(QStringLiteral("**ERROR (ErrorResponse.fromJsonString) => ")));
}

TEST(SendRequestResponseRecord, readsTheAnswerAndRendersErrors)
{
    struct Case
    {
        const char *name;
        QString text;
        SendRequestResponse expected;
        bool check;
    };
    const Case cases[] = {
        {"complete",
         R"({"idClient":"C","idDemandePaiement":"D","numFactureTiers":"F","statut":"10"})",
         {"C", "D", "F", "10", ""},
         true},
        {"first of an array",
         R"([{"idClient":"C","idDemandePaiement":"D","numFactureTiers":"F",)"
         R"("statut":"10","errors":null}])",
         {"C", "D", "F", "10", ""},
         true},
        {"missing statut",
         R"({"idClient":"C","idDemandePaiement":"D","numFactureTiers":"F"})",
         {"C", "D", "F", "", ""},
         false},
        {"number as statut",
         R"({"idClient":"C","idDemandePaiement":"D","numFactureTiers":"F",)"
         R"("statut":10})",
         {"C", "D", "F", "", ""},
         false},
        {"errors as a list of objects",
         R"({"errors":[{"code":"E1","message":"Date à vérifier"},{"code":"E2","ligne":2}]})",
         {"", "", "", "", "[{code: E1, message: Date à vérifier}, {code: E2, ligne: 2}]"},
         false},
        {"errors as a text", R"({"errors":"aucune"})", {"", "", "", "", "aucune"}, false},
        {"errors as values",
         R"({"errors":[true,1.5,2,null]})",
         {"", "", "", "", "[true, 1.5, 2, null]"},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SendRequestResponse response;
        response.fromJsonString(c.text);
        EXPECT_EQ(response, c.expected);
        EXPECT_EQ(response.check(), c.check);
    }
}

TEST(SendRequestResponseRecord, anUnreadableTextKeepsTheRecordAndIsReported)
{
    CapturedMessages messages;
    SendRequestResponse response{"C", "D", "F", "10", ""};
    response.fromJsonString(QStringLiteral("{code: E, message: M}"));
    EXPECT_EQ(response, (SendRequestResponse{"C", "D", "F", "10", ""}));
    EXPECT_TRUE(
        messages.contains(QStringLiteral("**ERROR (SendRequestResponse.fromJsonString) => ")));
}

// An answer nested far deeper than any real one is an error like text that is not JSON:
// refused before it is parsed, so no walk of it can exhaust the stack.
TEST(SendRequestResponseRecord, deeplyNestedAnswersAreRefusedAsUnreadable)
{
    const int depth = 100000;
    const QString deep = QString(depth, QLatin1Char('[')) + QString(depth, QLatin1Char(']'));
    const QString answer = QStringLiteral(R"({"idClient":"C1","errors":)") + deep + u'}';

    QString error;
    EXPECT_FALSE(ApiJson::parse(answer, &error));
    EXPECT_EQ(error, QStringLiteral("JSON nested deeper than 64 levels"));
    const QString shallow = QStringLiteral(R"({"errors":)") + QString(60, QLatin1Char('[')) +
                            QString(60, QLatin1Char(']')) + u'}';
    EXPECT_TRUE(ApiJson::parse(shallow, &error));

    CapturedMessages messages;
    SendRequestResponse sent{"kept", "", "", "", ""};
    sent.fromJsonString(answer);
    EXPECT_EQ(sent, (SendRequestResponse{"kept", "", "", "", ""}));
    EXPECT_FALSE(sent.check());
    ErrorResponse failed{"kept", "kept", "kept"};
    failed.fromJsonString(QStringLiteral(R"({"code":)") + deep + u'}');
    EXPECT_EQ(failed, (ErrorResponse{"kept", "kept", "kept"}));
    EXPECT_TRUE(
        messages.contains(QStringLiteral("**ERROR (SendRequestResponse.fromJsonString) => ")));
    EXPECT_TRUE(messages.contains(QStringLiteral("**ERROR (ErrorResponse.fromJsonString) => ")));

    AddCustomerResponse added{"kept"};
    added.fromJsonString(QStringLiteral(R"({"idClient":"C1","x":)") + deep + u'}');
    EXPECT_EQ(added.idClient, QStringLiteral("kept"));
}

TEST(AddCustomerResponseRecord, readsAnObjectOnlyAndFailsSilently)
{
    struct Case
    {
        const char *name;
        QString text;
        QString idClient;
    };
    const Case cases[] = {
        {"object", R"({"idClient":"C1"})", "C1"},
        {"array is not unwrapped", R"([{"idClient":"C1"}])", "kept"},
        {"number", R"({"idClient":12})", ""},
        {"not JSON", "idClient=C1", "kept"},
    };
    CapturedMessages messages;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AddCustomerResponse response{"kept"};
        response.fromJsonString(c.text);
        EXPECT_EQ(response.idClient, c.idClient);
    }
    EXPECT_TRUE(messages.lines().isEmpty());
}

TEST(ResponseRecordMaps, listTheFieldsInOrderAsCompactJson)
{
    EXPECT_EQ(ErrorResponse({"C", "Éé", "D"}).toJsonString(),
              QStringLiteral(R"({"code":"C","message":"Éé","description":"D"})"));
    EXPECT_EQ(SendRequestResponse({"C", "D", "F", "10", "[x]"}).toString(),
              QStringLiteral(R"({"idClient":"C","idDemandePaiement":"D","numFactureTiers":"F",)"
                             R"("statut":"10","errors":"[x]"})"));
    EXPECT_EQ(AddCustomerResponse{"C"}.toString(), QStringLiteral(R"({"idClient":"C"})"));
}

TEST(AuthResponseDatasRecord, itsTextFormMasksTheTokens)
{
    AuthResponseDatas auth;
    auth.accessToken = QStringLiteral("secret-access");
    auth.refreshToken = QStringLiteral("secret-refresh");
    auth.expiration = QDateTime(QDate(2024, 3, 1), QTime(11, 0, 0, 250));

    EXPECT_EQ(auth.toJsonString(), QStringLiteral(R"({"accessToken":"secret-access","expiration":)"
                                                  R"("2024-03-01 11:00:00.250","isExpired":false,)"
                                                  R"("refreshToken":"secret-refresh"})"));
    EXPECT_EQ(auth.toString(),
              QStringLiteral(R"({"accessToken":"***","expiration":"2024-03-01 11:00:00.250",)"
                             R"("isExpired":false,"refreshToken":"***"})"));
    EXPECT_EQ(AuthResponseDatas().toString(),
              QStringLiteral(R"({"accessToken":"","expiration":"null","isExpired":false,)"
                             R"("refreshToken":""})"));
}
