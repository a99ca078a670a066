#include "tests/api/ApiTestFixture.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex capturedMutex;
QStringList captured;
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker locker(&capturedMutex);
        captured.append(message);
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

CapturedMessages::CapturedMessages()
{
    QMutexLocker locker(&capturedMutex);
    captured.clear();
    previousHandler = qInstallMessageHandler(capture);
}

CapturedMessages::~CapturedMessages()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

QStringList CapturedMessages::lines() const
{
    QMutexLocker locker(&capturedMutex);
    return captured;
}

bool CapturedMessages::contains(const QString &text) const
{
    for (const QString &line : lines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void ApiTest::SetUp()
{
    server = std::make_unique<UrssafTestServer>();
    clock = QDateTime(QDate(2024, 3, 1), QTime(10, 0));
    ApiAccess = ApiAccessDatas();
    ApiAccess.apiBaseUrl = server->baseUrl();
    ApiAccess.clientId = QStringLiteral("test-client-id");
    ApiAccess.clientSecret = QStringLiteral("test-client-secret");
    ApiAccess.transferTimeout = std::chrono::seconds(10);
    ApiAccess.now = [this] { return clock; };
}

void ApiTest::TearDown()
{
    ApiAccess = ApiAccessDatas();
    server.reset();
}

void ApiTest::connectDirectly()
{
    ApiAccess.accessToken = server->accessToken();
    ApiAccess.expiration = clock.addSecs(3600);
}
