/*
 * Runs a local HTTP server on a thread of its own that plays the update service to a test. A GET
 * request is first recorded, then answered: 404 for another path, 401 for another token, else the
 * oldest queued reply, or the default one when the queue is empty. The test sets the token and
 * replies and reads the records from its thread while the server's threads use them, so one mutex
 * guards this shared state.
 */
#include "tests/support/update/UpdateTestServer.h"

#include <httplib.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace {

QByteArray toBytes(const std::string &text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Returns the first match, ignoring case. A missing header and one with an empty value look the
// same here; hasHeader tells them apart.
QByteArray UpdateTestServer::Request::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool UpdateTestServer::Request::hasHeader(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

struct UpdateTestServer::Impl
{
    httplib::Server server;
    int port = -1;
    std::thread thread;

    // Guards the four members below, which the test's thread and the server's threads both touch.
    mutable std::mutex mutex;
    QString token = QStringLiteral("test-update-token");
    std::deque<Reply> queued;
    Reply defaultReply{200, versionFile({}), "application/json", {}, 0};
    QList<Request> recorded;

    void serve(const httplib::Request &request, httplib::Response &response)
    {
        Request copy;
        copy.method = toBytes(request.method);
        copy.path = toBytes(request.path);
        for (const auto &[name, value] : request.headers)
            copy.headers.append({toBytes(name), toBytes(value)});

        Reply reply;
        {
            // The lock covers only the recording and the choice of reply. It is released before
            // the delay below, so a slow reply holds up neither other requests nor the test's
            // calls.
            std::lock_guard lock(mutex);
            recorded.append(copy);
            // Refused requests leave the queue alone: with a 500 queued, a call with a wrong token
            // gets 401 and the next valid one gets the 500.
            if (request.path != "/download.php") {
                reply = {404, "not found", "text/plain", {}, 0};
            } else if (toBytes(request.get_header_value("token")) != token.toUtf8()) {
                reply = {401, "unauthorized", "text/plain", {}, 0};
            } else if (!queued.empty()) {
                reply = queued.front();
                queued.pop_front();
            } else {
                reply = defaultReply;
            }
        }
        if (reply.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        response.status = reply.status;
        for (const auto &[name, value] : std::as_const(reply.headers))
            response.set_header(name.toStdString(), value.toStdString());
        response.set_content(reply.body.toStdString(), reply.contentType.toStdString());
    }
};

UpdateTestServer::UpdateTestServer()
    : _impl(std::make_unique<Impl>())
{
    // One request per connection, so that stopping never waits on an idle keep-alive.
    _impl->server.set_keep_alive_max_count(1);
    _impl->server.Get(
        ".*", [impl = _impl.get()](const httplib::Request &request, httplib::Response &response) {
            impl->serve(request, response);
        });
    // The system picks a free port, so servers of parallel tests do not collide. It must be known
    // before baseUrl is used.
    _impl->port = _impl->server.bind_to_any_port("127.0.0.1");
    _impl->thread = std::thread([impl = _impl.get()] { impl->server.listen_after_bind(); });
    // Waits for the listening loop, as a stop() that comes before it runs would have no effect and
    // the join would then hang.
    while (!_impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

UpdateTestServer::~UpdateTestServer()
{
    // stop() makes the listening call return, which lets the join end. The thread must be joined
    // before Impl goes, since it uses the server in it.
    _impl->server.stop();
    if (_impl->thread.joinable())
        _impl->thread.join();
}

QUrl UpdateTestServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(_impl->port));
}

void UpdateTestServer::setToken(const QString &token)
{
    std::lock_guard lock(_impl->mutex);
    _impl->token = token;
}

QString UpdateTestServer::token() const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->token;
}

// Joins rows that are already JSON objects; no rows give {"ProductVersioning": []}, the default
// reply's body.
QByteArray UpdateTestServer::versionFile(const QList<QByteArray> &rows)
{
    return "{\"ProductVersioning\": [" + rows.join(", ") + "]}";
}

// The alias and url go in unescaped, so they must not hold quotes or backslashes. All three
// arguments are replaced in one pass, so a "%20" in the url stays as it is. 17 digits let the
// version read back as the same double: 1.1 is written 1.1000000000000001.
QByteArray UpdateTestServer::versionRow(const QString &alias, double version, const QString &url)
{
    return QStringLiteral(R"({"Id":"1","IdKey":"0f0e0d0c-0000-1000-8000-000000000001",)"
                          R"("AddDate":"2024-01-01 00:00:00.000",)"
                          R"("ModDate":"2024-01-01 00:00:00.000","Deleted":false,)"
                          R"("DeletedDate":"null","Product_Title":"Quarvo",)"
                          R"("Product_Alias":"%1","Version_Date":"2025-01-15 00:00:00.000",)"
                          R"("Version_Number":%2,"Version_Url":"%3","Ads_Date":"null",)"
                          R"("Ads_ImageUrl":"","Ads_TargetUrl":"","Ads_Url1":"","Ads_Url2":"",)"
                          R"("Ads_Url3":"","Comment":""})")
        .arg(alias, QString::number(version, 'g', 17), url)
        .toUtf8();
}

void UpdateTestServer::enqueue(Reply reply)
{
    std::lock_guard lock(_impl->mutex);
    _impl->queued.push_back(std::move(reply));
}

void UpdateTestServer::setDefaultReply(Reply reply)
{
    std::lock_guard lock(_impl->mutex);
    _impl->defaultReply = std::move(reply);
}

// Returns a copy, which later requests do not change.
QList<UpdateTestServer::Request> UpdateTestServer::requests() const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->recorded;
}

void UpdateTestServer::clearRequests()
{
    std::lock_guard lock(_impl->mutex);
    _impl->recorded.clear();
}
