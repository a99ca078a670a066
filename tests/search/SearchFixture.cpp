#include "tests/search/SearchFixture.h"

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/schema/database.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "tests/support/requests/StoredRequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void SearchFixture::SetUp()
{
    ApiTest::SetUp();
    connectDirectly();
    ASSERT_TRUE(dir.isValid());
    sqlite::database = SqliteConnection::open(dir.filePath(QStringLiteral("quarvo_desk.db")));
    database::checkTable();
    database::updateTable();
}

void SearchFixture::TearDown()
{
    // Lets go of the connection before the fixture is destroyed, since the QTemporaryDir member
    // then removes the folder that holds the file.
    sqlite::database.reset();
    ApiTest::TearDown();
}

PaymentRequestModel SearchFixture::addRequest(const QString &atpId, const QDateTime &sendDate,
                                              const QString &status)
{
    return store(sentRequest(atpId, sendDate, status, QStringLiteral("Libellé ") + status));
}

PaymentRequestModel SearchFixture::store(PaymentRequestModel model)
{
    return storeRequest(std::move(model));
}

PaymentRequestModel SearchFixture::stored(const QString &atpId)
{
    return storedWithAtpId(atpId);
}

UrssafTestServer::Reply SearchFixture::answer(const QList<QByteArray> &results,
                                              const QByteArray &contentType)
{
    UrssafTestServer::Reply reply;
    reply.body = R"({"infoDemandePaiements":[)" + results.join(',') + "]}";
    reply.contentType = contentType;
    return reply;
}

QList<QStringList> SearchFixture::askedIds() const
{
    QList<QStringList> calls;
    for (const auto &request : server->requests(UrssafTestServer::Endpoint::search)) {
        QStringList ids;
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // A missing key gives an empty array, so a call without identifiers still adds an empty
        // list and the positions keep matching the calls.
        for (const QJsonValue &id : body.value(QStringLiteral("idDemandePaiements")).toArray())
            ids.append(id.toString());
        calls.append(ids);
    }
    return calls;
}

QList<QPair<QString, QString>> SearchFixture::askedDates() const
{
    QList<QPair<QString, QString>> calls;
    for (const auto &request : server->requests(UrssafTestServer::Endpoint::search)) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        calls.append({body.value(QStringLiteral("dateDebut")).toString(),
                      body.value(QStringLiteral("dateFin")).toString()});
    }
    return calls;
}
