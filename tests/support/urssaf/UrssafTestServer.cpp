#include "tests/support/urssaf/UrssafTestServer.h"

#include "tests/support/urssaf/UrssafLedger.h"

#include <QUrlQuery>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace {

using Endpoint = UrssafTestServer::Endpoint;
using Reply = UrssafTestServer::Reply;

// Both the routes and the path lookup are built from this list; an endpoint left out would get no
// handler and no count.
constexpr Endpoint allEndpoints[] = {Endpoint::token, Endpoint::customer, Endpoint::paymentRequest,
                                     Endpoint::search};

// Content type and behaviour keep the defaults of Reply. refusal also uses this with status 0 to
// say that a request is accepted.
Reply jsonReply(int status, const char *body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

Reply defaultReplyOf(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::customer:
        return jsonReply(200, R"({"idClient":"0a1b2c3d-0000-4000-8000-000000000001"})");
    case Endpoint::paymentRequest:
        return jsonReply(200, R"({"idClient":"0a1b2c3d-0000-4000-8000-000000000001",)"
                              R"("idDemandePaiement":"0d0e0f00-0000-4000-8000-000000000002",)"
                              R"("numFactureTiers":"FA-0001","statut":"10"})");
    case Endpoint::search:
        return jsonReply(200, R"({"infoRecherche":{"nbItemsParPage":10,"numPage":1,)"
                              R"("totalItems":0,"totalPages":0},"resultats":[]})");
    case Endpoint::token:
        break;
    }
    return {}; // the token reply is built from the current token when it is served
}

QByteArray toBytes(const std::string &text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

bool startsWith(const std::string &text, const char *prefix)
{
    // Searching from position 0 backwards tests the start alone, so "application/json;
    // charset=utf-8" passes for "application/json".
    return text.rfind(prefix, 0) == 0;
}

// A server over TLS with a fresh EC key and a one-hour certificate for 127.0.0.1 that signs
// itself.
std::unique_ptr<httplib::Server> makeSelfSignedServer()
{
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), &X509_free);
    // The version field counts from zero: 2 means X.509 v3.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME *name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1, 0);
    // Subject and issuer are the same name, as a certificate signed with its own key needs.
    X509_set_issuer_name(certificate.get(), name);
    // Signing comes last because the signature covers the fields set above; changing one
    // afterwards would make it invalid.
    X509_sign(certificate.get(), key.get(), EVP_sha256());
    // The server takes its own references to both.
    return std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
}

// Shuts the connection of `request` down in both directions. The server library does not hand
// its socket to a handler: it is found among the process's sockets by its two ports.
void closeConnectionOf(const httplib::Request &request)
{
    // Linux lists the process's open descriptors here, each entry named by its number. Where the
    // directory cannot be opened, no connection is shut down.
    DIR *descriptors = opendir("/proc/self/fd");
    if (!descriptors)
        return;
    while (const dirent *entry = readdir(descriptors)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t localSize = sizeof local;
        socklen_t peerSize = sizeof peer;
        // The entries "." and ".." become 0 and are skipped along with the standard streams. A
        // listening socket has no peer, so getpeername fails and it is passed over.
        if (fd <= 2 || getsockname(fd, reinterpret_cast<sockaddr *>(&local), &localSize) != 0 ||
            getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0 ||
            local.sin_family != AF_INET)
            continue;
        // A client in the same process has the same two ports the other way round, so this matches
        // the server's end. The socket is shut down but not closed, because its descriptor still
        // belongs to the server library.
        if (ntohs(local.sin_port) == request.local_port &&
            ntohs(peer.sin_port) == request.remote_port)
            ::shutdown(fd, SHUT_RDWR);
    }
    closedir(descriptors);
}

// The server library's pool of connection threads, counting every connection it is handed
// (before any TLS handshake or request line).
class CountingTaskQueue : public httplib::TaskQueue
{
public:
    explicit CountingTaskQueue(std::atomic<int> &accepted)
        : _accepted(accepted)
        , _pool(CPPHTTPLIB_THREAD_POOL_COUNT)
    {
    }

    void enqueue(std::function<void()> fn) override
    {
        // A kept-alive connection is handed over once, so it counts as one however many requests
        // it carries.
        ++_accepted;
        _pool.enqueue(std::move(fn));
    }
    void shutdown() override { _pool.shutdown(); }
    void on_idle() override { _pool.on_idle(); }

private:
    // The counter belongs to Impl, which has to outlive the queue.
    std::atomic<int> &_accepted;
    httplib::ThreadPool _pool;
};

std::optional<Endpoint> endpointOfPath(const std::string &path)
{
    for (const Endpoint endpoint : allEndpoints) {
        // The match is exact: a trailing slash or a different case makes the path no endpoint.
        if (path == (QStringLiteral("/") + UrssafTestServer::pathOf(endpoint)).toStdString())
            return endpoint;
    }
    return std::nullopt;
}

} // namespace

QByteArray UrssafTestServer::Request::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // An absent header and one with an empty value look alike here.
    return {};
}

// The state shared by the test's calls and the server's threads. The constructor sets server,
// scheme, port and thread; the members after the mutex are guarded by it, except the condition
// variable and the atomic connection count.
struct UrssafTestServer::Impl
{
    std::unique_ptr<httplib::Server> server;
    QString scheme;
    int port = -1;
    std::thread thread;

    mutable std::mutex mutex;
    // Held endpoints, late, unreleased and hanging replies all wait on this one condition, so
    // wakers use notify_all and each waiter checks its own predicate again.
    std::condition_variable released;
    bool stopping = false;
    QString clientId = QStringLiteral("test-client-id");
    QString clientSecret = QStringLiteral("test-client-secret");
    QString token = QStringLiteral("test-access-token");
    // Other providers' credentials accepted, each with its own token.
    struct AcceptedPair
    {
        QString clientId;
        QString clientSecret;
        QString token;
    };
    // Searched in the order they were added; the first match wins.
    QList<AcceptedPair> otherPairs;
    // One queue for each endpoint, so a reply scripted for one is not used up by another.
    std::map<Endpoint, std::deque<Reply>> queued;
    // An endpoint has an entry here once setDefaultReply was called for it; its presence alone
    // switches the built-in answer off.
    std::map<Endpoint, Reply> defaults;
    QList<Request> recorded;
    // Filled by the pre-routing handler and left alone by clearRequests.
    std::map<Endpoint, int> posts;
    // Atomic because CountingTaskQueue raises it without taking the mutex.
    std::atomic<int> connections{0};
    // Empty until keepPaymentRequests or hold switches it on.
    std::optional<UrssafLedger> ledger;
    // Endpoints whose answers wait for releaseAnswers.
    std::set<Endpoint> heldEndpoints;
    // Replies `untilReleased` go when this count passes the one they saw.
    int releasedReplies = 0;
    // Lets a test see that a reply has begun to wait, since a release frees those already waiting
    // and no later one.
    int waitingReplies = 0;

    // Copies the request before locking, to hold the mutex briefly. Refused requests are recorded
    // too, as serve calls this before refusal.
    void record(Endpoint endpoint, const httplib::Request &request)
    {
        Request copy;
        copy.endpoint = endpoint;
        copy.method = toBytes(request.method);
        copy.path = toBytes(request.path);
        copy.body = toBytes(request.body);
        copy.remotePort = request.remote_port;
        for (const auto &[name, value] : request.headers)
            copy.headers.append({toBytes(name), toBytes(value)});
        std::lock_guard lock(mutex);
        recorded.append(copy);
    }

    // Why a request is refused, as a status and body; status 0 when it is accepted.
    Reply refusal(Endpoint endpoint, const httplib::Request &request)
    {
        // The mutex is not recursive: callers must not hold it, and otherPairOf, called below,
        // relies on this lock.
        std::lock_guard lock(mutex);
        const std::string authorization = request.get_header_value("Authorization");
        const std::string contentType = request.get_header_value("Content-Type");
        if (endpoint == Endpoint::token) {
            // HTTP Basic is the base64 of "id:secret"; "a:b" gives "Basic YTpi". Credentials are
            // checked before the form, so a request wrong in both gets the 401.
            const QByteArray basic =
                "Basic " + (clientId + QLatin1Char(':') + clientSecret).toUtf8().toBase64();
            if (toBytes(authorization) != basic && !otherPairOf(authorization))
                return jsonReply(401, R"({"error":"invalid_client"})");
            if (!startsWith(contentType, "application/x-www-form-urlencoded"))
                return jsonReply(400, R"({"error":"invalid_request"})");
            const QUrlQuery form(QString::fromUtf8(toBytes(request.body)));
            if (form.queryItemValue(QStringLiteral("grant_type")) != "client_credentials")
                return jsonReply(400, R"({"error":"unsupported_grant_type"})");
            if (form.queryItemValue(QStringLiteral("scope")) != "homeplus.tiersprestations")
                return jsonReply(400, R"({"error":"invalid_scope"})");
            return jsonReply(0, "");
        }
        // The token of an added pair opens the same endpoints as the main one.
        const bool otherToken =
            std::any_of(otherPairs.cbegin(), otherPairs.cend(), [&](const AcceptedPair &pair) {
                return toBytes(authorization) == "Bearer " + pair.token.toUtf8();
            });
        if (toBytes(authorization) != "Bearer " + token.toUtf8() && !otherToken)
            return jsonReply(401, R"({"code":"401","message":"Unauthorized",)"
                                  R"("description":"Jeton absent ou invalide"})");
        if (!startsWith(contentType, "application/json"))
            return jsonReply(415, R"({"code":"415","message":"Unsupported Media Type",)"
                                  R"("description":""})");
        return jsonReply(0, "");
    }

    // The other provider's pair a token request's authorization names; null when none. The
    // mutex is held.
    const AcceptedPair *otherPairOf(const std::string &authorization) const
    {
        // The result points into otherPairs, so it may be used while the mutex is held and no
        // longer: a later append can move the elements.
        for (const AcceptedPair &pair : otherPairs) {
            if (toBytes(authorization) ==
                "Basic " +
                    (pair.clientId + QLatin1Char(':') + pair.clientSecret).toUtf8().toBase64())
                return &pair;
        }
        return nullptr;
    }

    // Takes the oldest scripted reply off the endpoint's queue, or gives none. The caller holds
    // the mutex.
    std::optional<Reply> queuedReply(Endpoint endpoint)
    {
        auto &queue = queued[endpoint];
        if (queue.empty())
            return std::nullopt;
        Reply reply = queue.front();
        queue.pop_front();
        return reply;
    }

    // Picks the reply of an accepted request: for a payment request with the ledger on, the
    // ledger's refusal or acceptance around a scripted reply; otherwise a queued reply, then the
    // ledger's search, then the usual reply.
    Reply nextReply(Endpoint endpoint, const httplib::Request &request)
    {
        std::lock_guard lock(mutex);
        const QByteArray body = toBytes(request.body);
        if (ledger && endpoint == Endpoint::paymentRequest) {
            // A duplicate is refused before the queue is looked at, so a scripted reply stays
            // there for the next new invoice.
            if (std::optional<Reply> duplicate = ledger->duplicateOf(body))
                return *duplicate;
            Reply reply = queuedReply(endpoint).value_or(Reply{});
            // The status alone decides whether the ledger takes the request: a scripted 500 leaves
            // it unchanged, while a 200 adds it even if the reply then hangs or closes the
            // connection. A scripted body is kept; an empty one becomes the ledger's acceptance.
            if (reply.status == 200) {
                const QByteArray accepted = ledger->take(body);
                if (reply.body.isEmpty())
                    reply.body = accepted;
            }
            return reply;
        }
        if (std::optional<Reply> reply = queuedReply(endpoint)) {
            // A late reply without a body is the endpoint's usual answer, given late.
            if ((reply->behaviour == Behaviour::late ||
                 reply->behaviour == Behaviour::untilReleased) &&
                reply->body.isEmpty()) {
                // The scripted reply keeps its headers, behaviour and delay; status, body and
                // content type come from the usual one.
                const Reply usual = usualReply(endpoint);
                reply->status = usual.status;
                reply->body = usual.body;
                reply->contentType = usual.contentType;
            }
            return *reply;
        }
        // With the ledger on, a default reply set for searches is not used; a queued one still
        // goes first.
        if (ledger && endpoint == Endpoint::search)
            return ledger->search(body);
        if (endpoint == Endpoint::token && !defaults.count(Endpoint::token)) {
            // Each added pair is issued its own token, so later requests show which provider sent
            // them.
            if (const AcceptedPair *other =
                    otherPairOf(request.get_header_value("Authorization"))) {
                Reply reply;
                reply.body = R"({"access_token":")" + other->token.toUtf8() +
                             R"(","token_type":"Bearer","expires_in":3600,)"
                             R"("scope":"homeplus.tiersprestations"})";
                return reply;
            }
        }
        return usualReply(endpoint);
    }

    // The reply given when nothing is queued (the ledger aside). The mutex is held.
    Reply usualReply(Endpoint endpoint)
    {
        // Built for each answer, so a token changed by setAccessToken is issued from the next one
        // on.
        if (endpoint == Endpoint::token && !defaults.count(Endpoint::token)) {
            Reply reply;
            reply.body = R"({"access_token":")" + token.toUtf8() +
                         R"(","token_type":"Bearer","expires_in":3600,)"
                         R"("scope":"homeplus.tiersprestations"})";
            return reply;
        }
        // The count comes first because defaults[endpoint] would create an empty entry, which
        // would then pass for a default that was set.
        return defaults.count(endpoint) ? defaults[endpoint] : defaultReplyOf(endpoint);
    }

    // Waits until `delay` has passed or the server stops; false when it stops.
    bool waitFor(std::chrono::milliseconds delay)
    {
        std::unique_lock lock(mutex);
        // wait_for gives the predicate's value, true when stopping, hence the negation. A wake-up
        // meant for other waiters does not shorten the delay.
        return !released.wait_for(lock, delay, [this] { return stopping; });
    }

    void serve(Endpoint endpoint, const httplib::Request &request, httplib::Response &response)
    {
        // Recorded before any wait, so a test can see a request whose answer is still held back.
        record(endpoint, request);
        {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return stopping || !heldEndpoints.contains(endpoint); });
        }
        // Checked after the hold, so credentials or a token changed in the meantime apply to this
        // request.
        Reply reply = refusal(endpoint, request);
        if (reply.status == 0)
            reply = nextReply(endpoint, request);

        if (reply.behaviour == Behaviour::closeAfterBody) {
            // The library has read the whole body by the time the handler runs; the client sees
            // the connection end without an answer.
            closeConnectionOf(request);
            return;
        }
        if (reply.behaviour == Behaviour::late && !waitFor(reply.delay)) {
            response.status = 503;
            return;
        }
        if (reply.behaviour == Behaviour::untilReleased) {
            std::unique_lock lock(mutex);
            // With the count at 3, a reply waits until it becomes 4. One that arrives after that
            // release sees 4 and waits for the next.
            const int seen = releasedReplies;
            ++waitingReplies;
            released.wait(lock, [&] { return stopping || releasedReplies != seen; });
            // The wait returns with the mutex locked again, so the count is lowered under it on
            // both ways out.
            --waitingReplies;
            if (stopping) {
                response.status = 503;
                return;
            }
        }
        // No release ends this wait; it lasts until the server is destroyed.
        if (reply.behaviour == Behaviour::hang) {
            std::unique_lock lock(mutex);
            released.wait(lock, [this] { return stopping; });
            response.status = 503;
            return;
        }
        response.status = reply.status;
        for (const auto &[name, value] : std::as_const(reply.headers))
            response.set_header(name.toStdString(), value.toStdString());
        if (reply.behaviour == Behaviour::truncatedChunked) {
            // The lambda keeps its own copy because the library calls it after serve has returned.
            // A body of 11 bytes sends 5, and returning false then ends the transfer before the
            // closing chunk.
            const std::string half = reply.body.left(reply.body.size() / 2).toStdString();
            response.set_chunked_content_provider(reply.contentType.toStdString(),
                                                  [half](size_t, httplib::DataSink &sink) {
                                                      sink.write(half.data(), half.size());
                                                      return false;
                                                  });
            return;
        }
        if (reply.contentType.isEmpty() || reply.body.isEmpty()) {
            // An empty provider body would be sent without a length, ended only by closing.
            response.body = reply.body.toStdString();
            if (!reply.contentType.isEmpty())
                response.set_header("Content-Type", reply.contentType.toStdString());
            return;
        }
        // A body with a declared length from a provider is never compressed by the server.
        const auto body = std::make_shared<std::string>(reply.body.toStdString());
        // The shared pointer keeps the body alive until the library has finished sending, which is
        // after this method returns.
        response.set_content_provider(
            body->size(), reply.contentType.toStdString().c_str(),
            [body](size_t offset, size_t length, httplib::DataSink &sink) {
                // Bounded by what is left: with 10 bytes in all, offset 6 and length 100, it
                // writes 4.
                return sink.write(body->data() + offset, std::min(length, body->size() - offset));
            });
    }
};

UrssafTestServer::UrssafTestServer(Security security, Connections connections)
    : _impl(std::make_unique<Impl>())
{
    if (security == Security::selfSignedTls) {
        _impl->server = makeSelfSignedServer();
        _impl->scheme = QStringLiteral("https");
    } else {
        _impl->server = std::make_unique<httplib::Server>();
        _impl->scheme = QStringLiteral("http");
    }
    if (connections == Connections::keptAlive) {
        // A connection serves up to 100 requests and is dropped after 2 idle seconds.
        _impl->server->set_keep_alive_max_count(100);
        _impl->server->set_keep_alive_timeout(2);
    } else {
        // One request per connection, so that stopping never waits on an idle keep-alive.
        _impl->server->set_keep_alive_max_count(1);
    }
    // The handlers keep a plain pointer to Impl. It stays valid because Impl lives on the heap and
    // the destructor joins the thread before freeing it.
    _impl->server->new_task_queue = [impl = _impl.get()] {
        // The server library takes ownership of the queue and deletes it.
        return new CountingTaskQueue(impl->connections);
    };
    // Counted before the body is read: a request line without its body is a POST too.
    _impl->server->set_pre_routing_handler(
        [impl = _impl.get()](const httplib::Request &request, httplib::Response &) {
            const std::optional<Endpoint> endpoint = endpointOfPath(request.path);
            if (request.method == "POST" && endpoint) {
                std::lock_guard lock(impl->mutex);
                ++impl->posts[*endpoint];
            }
            // Unhandled lets the request go on to the normal routes; this handler just counts.
            return httplib::Server::HandlerResponse::Unhandled;
        });
    for (const Endpoint endpoint : allEndpoints) {
        _impl->server->Post((QStringLiteral("/") + pathOf(endpoint)).toStdString(),
                            [impl = _impl.get(), endpoint](const httplib::Request &request,
                                                           httplib::Response &response) {
                                impl->serve(endpoint, request, response);
                            });
    }
    // Binding happens here and not in the thread, so the port is known before baseUrl can be
    // called.
    _impl->port = _impl->server->bind_to_any_port("127.0.0.1");
    _impl->thread = std::thread([impl = _impl.get()] { impl->server->listen_after_bind(); });
    // stop() only ends a server that is already running.
    while (!_impl->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

UrssafTestServer::~UrssafTestServer()
{
    {
        // Set under the mutex so that a thread between checking its predicate and falling asleep
        // cannot miss the notification.
        std::lock_guard lock(_impl->mutex);
        _impl->stopping = true;
    }
    _impl->released.notify_all();
    // Waiting handlers are woken before this, because the server's thread ends after its
    // connection threads do and the join would otherwise block on them.
    _impl->server->stop();
    if (_impl->thread.joinable())
        _impl->thread.join();
}

QUrl UrssafTestServer::baseUrl() const
{
    // The trailing slash lets a path from pathOf, which has no leading one, be appended directly.
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(_impl->scheme).arg(_impl->port));
}

// A port freed by a stopped server can be handed to the next server a test starts, which then
// answers where nobody was to listen. The port is kept bound, never listening, for the process's
// life instead: a connection to it is refused, and no other socket can take it.
QUrl UrssafTestServer::closedAddress()
{
    // Initialised once, so repeated calls give the same port.
    static const int port = [] {
        const int held = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port was left at 0, which asks the system for a free one; getsockname then reads
        // back which it chose. The descriptor is kept open on purpose.
        if (held < 0 || ::bind(held, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::getsockname(held, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("no loopback port could be held for the closed address");
        return int(ntohs(address.sin_port));
    }();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port));
}

QString UrssafTestServer::pathOf(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::customer:
        return QStringLiteral("atp/v1/tiersPrestations/particulier");
    case Endpoint::paymentRequest:
        return QStringLiteral("atp/v1/tiersPrestations/demandePaiement");
    case Endpoint::search:
        return QStringLiteral("atp/v1/tiersPrestations/demandePaiement/rechercher");
    // The token's path is returned after the switch, so each way through the function gives a
    // value.
    case Endpoint::token:
        break;
    }
    return QStringLiteral("api/oauth/v1/token");
}

void UrssafTestServer::setCredentials(const QString &clientId, const QString &clientSecret)
{
    // Replaces the main pair; the access token and the pairs added by acceptCredentials stay.
    std::lock_guard lock(_impl->mutex);
    _impl->clientId = clientId;
    _impl->clientSecret = clientSecret;
}

void UrssafTestServer::acceptCredentials(const QString &clientId, const QString &clientSecret,
                                         const QString &token)
{
    std::lock_guard lock(_impl->mutex);
    // Adding a pair again does not replace it: the first entry's token goes on being issued, and
    // both tokens are accepted.
    _impl->otherPairs.append({clientId, clientSecret, token});
}

QString UrssafTestServer::clientIdOf(const Request &request)
{
    for (const auto &[name, value] : request.headers) {
        // The text after the six characters of "Basic " decodes to "id:secret", and the part
        // before the first colon is returned.
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0 && value.startsWith("Basic "))
            return QString::fromUtf8(QByteArray::fromBase64(value.mid(6))).section(u':', 0, 0);
    }
    return {};
}

QString UrssafTestServer::bearerOf(const Request &request)
{
    for (const auto &[name, value] : request.headers) {
        // The header name matches in any case, but "Bearer " has to be written exactly so.
        if (name.compare("Authorization", Qt::CaseInsensitive) == 0 && value.startsWith("Bearer "))
            return QString::fromUtf8(value.mid(7));
    }
    return {};
}

void UrssafTestServer::setAccessToken(const QString &token)
{
    std::lock_guard lock(_impl->mutex);
    // Used both to issue and to check, so a client still sending the previous token gets a 401,
    // unless an added pair has that token.
    _impl->token = token;
}

QString UrssafTestServer::accessToken() const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->token;
}

void UrssafTestServer::enqueue(Endpoint endpoint, Reply reply)
{
    std::lock_guard lock(_impl->mutex);
    // A request turned away by refusal does not use up a queued reply.
    _impl->queued[endpoint].push_back(std::move(reply));
}

void UrssafTestServer::setDefaultReply(Endpoint endpoint, Reply reply)
{
    std::lock_guard lock(_impl->mutex);
    // Unlike a queued reply, it is not used up. Set for the token endpoint, it also replaces the
    // tokens of added pairs.
    _impl->defaults[endpoint] = std::move(reply);
}

QList<UrssafTestServer::Request> UrssafTestServer::requests() const
{
    std::lock_guard lock(_impl->mutex);
    // A copy made under the lock, so the caller can walk it while new requests are recorded.
    return _impl->recorded;
}

QList<UrssafTestServer::Request> UrssafTestServer::requests(Endpoint endpoint) const
{
    QList<Request> matching;
    // requests() takes the lock itself; locking here as well would deadlock.
    for (const Request &request : requests()) {
        if (request.endpoint == endpoint)
            matching.append(request);
    }
    return matching;
}

void UrssafTestServer::clearRequests()
{
    std::lock_guard lock(_impl->mutex);
    // The POST and connection counts are not reset.
    _impl->recorded.clear();
}

int UrssafTestServer::posts(Endpoint endpoint) const
{
    std::lock_guard lock(_impl->mutex);
    const auto found = _impl->posts.find(endpoint);
    // This can exceed the number of recorded requests, as a POST whose body did not arrive in full
    // is counted as well.
    return found == _impl->posts.end() ? 0 : found->second;
}

int UrssafTestServer::connections() const
{
    return _impl->connections;
}

void UrssafTestServer::keepPaymentRequests(DuplicateForm duplicates, SearchDate searchDate)
{
    std::lock_guard lock(_impl->mutex);
    // Builds a new ledger each time, so requests held before this call are dropped; call it before
    // hold.
    _impl->ledger.emplace(duplicates, searchDate);
}

void UrssafTestServer::hold(const HeldRequest &request)
{
    std::lock_guard lock(_impl->mutex);
    // Holding a request is enough to switch the ledger on, with a 400 for duplicates and searches
    // by reception date.
    if (!_impl->ledger)
        _impl->ledger.emplace(DuplicateForm::badRequest, SearchDate::reception);
    _impl->ledger->hold(request);
}

QList<UrssafTestServer::HeldRequest> UrssafTestServer::held() const
{
    std::lock_guard lock(_impl->mutex);
    return _impl->ledger ? _impl->ledger->held() : QList<HeldRequest>();
}

UrssafTestServer::Reply UrssafTestServer::unauthorized()
{
    // The same answer as refusal gives for a wrong token, so a client can be turned away while its
    // token is still valid.
    return {.status = 401,
            .body = R"({"code":"401","message":"Unauthorized",)"
                    R"("description":"Jeton absent ou invalide"})"};
}

UrssafTestServer::Reply UrssafTestServer::htmlBadGateway()
{
    // The body is HTML and the content type says so, for a client that expects JSON.
    return {.status = 502,
            .body = "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
                    "<center><h1>502 Bad Gateway</h1></center>\r\n</body>\r\n</html>\r\n",
            .contentType = "text/html"};
}

UrssafTestServer::Reply UrssafTestServer::unreadable()
{
    // A success status over a body that does not parse: checking the status is not enough to
    // notice it.
    return {.status = 200, .body = "{\"idDemandePaiement\": <pas du JSON"};
}

UrssafTestServer::Reply UrssafTestServer::withoutIdentifier(Endpoint endpoint)
{
    // The customer answer lacks its identifier altogether, while the payment request answer has it
    // as an empty text.
    if (endpoint == Endpoint::customer)
        return {.status = 200, .body = "{}"};
    return {.status = 200,
            .body = R"({"idClient":"0a1b2c3d-0000-4000-8000-000000000001",)"
                    R"("idDemandePaiement":"","numFactureTiers":"FA-0001","statut":"10"})"};
}

UrssafTestServer::Reply UrssafTestServer::closingAfterBody()
{
    return {.behaviour = Behaviour::closeAfterBody};
}

UrssafTestServer::Reply UrssafTestServer::answeringAfter(std::chrono::milliseconds delay)
{
    // The delay runs from the moment the reply is chosen, after any hold on the endpoint. The
    // empty body is filled in by nextReply.
    return {.behaviour = Behaviour::late, .delay = delay};
}

UrssafTestServer::Reply UrssafTestServer::answeringWhenReleased()
{
    return {.behaviour = Behaviour::untilReleased};
}

void UrssafTestServer::releaseHeldReplies()
{
    {
        std::lock_guard lock(_impl->mutex);
        // A release is not saved up: with no reply waiting, it has no effect on those that come
        // later.
        ++_impl->releasedReplies;
    }
    _impl->released.notify_all();
}

int UrssafTestServer::heldReplies() const
{
    std::lock_guard lock(_impl->mutex);
    // Answers held back by holdAnswers, late ones and hanging ones are not included.
    return _impl->waitingReplies;
}

void UrssafTestServer::holdAnswers(Endpoint endpoint)
{
    std::lock_guard lock(_impl->mutex);
    // Holding an endpoint twice still takes one release. Requests already past the check in serve
    // are not affected.
    _impl->heldEndpoints.insert(endpoint);
}

void UrssafTestServer::releaseAnswers(Endpoint endpoint)
{
    {
        std::lock_guard lock(_impl->mutex);
        _impl->heldEndpoints.erase(endpoint);
    }
    // Notified after the lock is dropped, so the woken threads can take the mutex at once.
    _impl->released.notify_all();
}
