#include "app/data/api/Api.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/ApiBodyCheck.h"
#include "app/data/api/ApiJson.h"
#include "app/data/api/ApiTransport.h"
#include "common/core/values/DataUtils.h"

#include <QDebug>
#include <QUrlQuery>

#include <limits>
#include <optional>

namespace {

const QString tokenPath = QStringLiteral("api/oauth/v1/token");
const QString customerPath = QStringLiteral("atp/v1/tiersPrestations/particulier");
const QString paymentRequestPath = QStringLiteral("atp/v1/tiersPrestations/demandePaiement");
const QString searchPath = QStringLiteral("atp/v1/tiersPrestations/demandePaiement/rechercher");

// A token lifetime beyond a year is not a lifetime URSSAF gives; it is refused rather than
// turned into a date far out of range.
constexpr qint64 maxLifetimeSeconds = 366LL * 24 * 3600;

void warn(const QString &prefix, const QString &error)
{
    qWarning().noquote() << prefix + error;
}

AuthResponseDatas authFailure(const QString &error, int httpStatus = 0,
                              ApiFailure why = ApiFailure::none)
{
    warn(QStringLiteral("Api.auth() => ERROR: "), error + QLatin1Char('.'));
    AuthResponseDatas failure;
    failure.httpStatus = httpStatus;
    failure.failure = why;
    return failure;
}

// The token lifetime in seconds: "expires_in", or "expires" when "expires_in" is absent;
// nullopt when missing, not an integer, or out of range.
std::optional<qint64> lifetimeOf(const ApiJson::Json &answer)
{
    auto found = answer.find("expires_in");
    if (found == answer.end())
        found = answer.find("expires");
    if (found == answer.end() || !found->is_number_integer())
        return std::nullopt;
    if (found->is_number_unsigned() && found->get<quint64>() > quint64(maxLifetimeSeconds))
        return std::nullopt;
    const qint64 seconds = found->get<qint64>();
    if (seconds < -maxLifetimeSeconds || seconds > maxLifetimeSeconds)
        return std::nullopt;
    return seconds;
}

ApiTransport::Post jsonPost(const QString &path, const QString &body, const ApiAccessDatas &access)
{
    ApiTransport::Post post;
    post.url = ApiAddress::endpoint(access.apiBaseUrl, path);
    post.headers = {{"Content-Type", "application/json"},
                    {"Accept", "application/json"},
                    {"Authorization", "Bearer " + access.accessToken.toUtf8()}};
    post.body = body.toUtf8();
    post.timeout = access.transferTimeout;
    return post;
}

// What every JSON call tells beside its payload.
ApiResponse responseOf(const ApiTransport::Answer &answer)
{
    ApiResponse response;
    response.httpStatus = answer.status;
    response.failure = answer.failure;
    response.requestSent = answer.requestSent;
    return response;
}

// A 401 means URSSAF no longer takes the token the call carried; no answer at all, that the
// connection is lost.
void checkToken(const QString &call, const ApiTransport::Answer &answer, ApiAccessDatas &access,
                const QString &token)
{
    // Nothing was sent to an address the client may not call: no exchange to tell.
    if (answer.failure != ApiFailure::addressRefused)
        access.callEnded(token, !unanswered(answer.failure));
    if (answer.status != 401)
        return;
    warn(call, QStringLiteral("HTTP status 401, the token was refused."));
    access.tokenRefused(token);
}

// A token obtained with other credentials or for other provider numbers, or credentials not
// confirmed for the numbers in force, serve no call: nothing is sent, and that token is dropped
// (as a logout drops it) so that the next one is asked for the numbers in force.
std::optional<ApiResponse> unservedCall(const QString &call, ApiAccessDatas &access,
                                        const QString &token)
{
    if (access.tokenServesNow())
        return std::nullopt;
    warn(call, QStringLiteral("the token does not serve the provider's numbers in force; nothing "
                              "was sent."));
    access.tokenRefused(token);
    ApiResponse response;
    response.failure = ApiFailure::unconfirmed;
    return response;
}

ErrorResponse errorFrom(const QString &answer)
{
    ErrorResponse error;
    error.fromJsonString(answer);
    return error;
}

// A POST whose 200 answer is URSSAF's record of what it took (`Record`: a payment request or a
// registration); the one road of both calls. A body holding a value URSSAF's rules refuse is
// not sent.
template <typename Record>
QCoro::Task<ApiResponse> postRecord(QString call, QString path, QString body,
                                    ApiAccessDatas &access, ApiBodyCheck::Rules rules)
{
    if (QString refused = ApiBodyCheck::refusal(body, rules); !refused.isEmpty()) {
        // The value itself is the customer's: only the field goes to the diagnostic output.
        warn(call, QStringLiteral("a value of the body is refused, nothing was sent: ") +
                       refused.section(u'\u00A0', 0, 0) + QLatin1Char('.'));
        ApiResponse response;
        response.failure = ApiFailure::refusedBody;
        response.refusedValue = std::move(refused);
        co_return response;
    }
    const QString token = access.accessToken;
    if (std::optional<ApiResponse> refused = unservedCall(call, access, token))
        co_return *refused;
    const ApiTransport::Answer answer = co_await ApiTransport::post(jsonPost(path, body, access));
    checkToken(call, answer, access, token);
    ApiResponse response = responseOf(answer);
    if (!answer.received) {
        warn(call, answer.error);
    } else if (answer.status == 200) {
        Record datas;
        // A 200 that cannot be read does not tell whether URSSAF took the request.
        if (!datas.fromJsonString(answer.text))
            response.failure = ApiFailure::unreadable;
        response.success = true;
        response.datas = datas;
    } else if (answer.status == 400) {
        response.error = errorFrom(answer.text);
    } else {
        response.datas = answer.text;
    }
    co_return response;
}

} // namespace

QByteArray TicketGrant::handle() const
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), grantType);
    form.addQueryItem(QStringLiteral("scope"), scope);
    return form.toString(QUrl::FullyEncoded).toUtf8();
}

QCoro::Task<AuthResponseDatas> Api::oauth()
{
    return oauth(ApiAccess);
}

QCoro::Task<AuthResponseDatas> Api::oauth(const ApiAccessDatas &access)
{
    // Everything needed is copied before the first suspension.
    const std::function<QDateTime()> now = access.now;
    ApiTransport::Post post;
    post.url = ApiAddress::endpoint(access.apiBaseUrl, tokenPath);
    post.headers = {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Accept", "application/json"},
        {"Authorization",
         "Basic " +
             (access.clientId + QLatin1Char(':') + access.clientSecret).toUtf8().toBase64()}};
    post.body = TicketGrant().handle();
    post.timeout = access.transferTimeout;

    const ApiTransport::Answer answer = co_await ApiTransport::post(std::move(post));
    if (!answer.received)
        co_return authFailure(answer.error, answer.status, answer.failure);
    if (answer.status < 200 || answer.status > 299)
        co_return authFailure(QStringLiteral("HTTP status %1").arg(answer.status), answer.status);

    // The parser's message may quote the answer, which holds the token: it is not printed.
    const std::optional<ApiJson::Json> decoded = ApiJson::parse(answer.text, nullptr);
    if (!decoded || !decoded->is_object())
        co_return authFailure(QStringLiteral("the answer is not a JSON object"), answer.status,
                              ApiFailure::unreadable);
    const std::optional<qint64> lifetime = lifetimeOf(*decoded);
    if (!lifetime)
        co_return authFailure(QStringLiteral("the answer has no valid token lifetime"),
                              answer.status, ApiFailure::unreadable);

    const QDateTime readAt = now();
    AuthResponseDatas result;
    result.accessToken = DataUtils::checkString(ApiJson::value(*decoded, "access_token"));
    result.expiration = readAt.addSecs(*lifetime);
    result.isExpired = readAt > *result.expiration;
    result.refreshToken = DataUtils::checkString(ApiJson::value(*decoded, "refresh_token"));
    result.httpStatus = answer.status;
    co_return result;
}

QCoro::Task<ApiResponse> Api::sendRequest(QString body)
{
    return sendRequest(std::move(body), ApiAccess);
}

QCoro::Task<ApiResponse> Api::sendRequest(QString body, ApiAccessDatas &access)
{
    return postRecord<SendRequestResponse>(QStringLiteral("Api.sendRequest() => ERROR: "),
                                           paymentRequestPath, std::move(body), access,
                                           ApiBodyCheck::Rules::texts);
}

QCoro::Task<ApiResponse> Api::addCustomer(QString body)
{
    return addCustomer(std::move(body), ApiAccess);
}

QCoro::Task<ApiResponse> Api::addCustomer(QString body, ApiAccessDatas &access)
{
    return postRecord<AddCustomerResponse>(QStringLiteral("Api.addCustomer() => ERROR: "),
                                           customerPath, std::move(body), access,
                                           ApiBodyCheck::Rules::registration);
}

QCoro::Task<ApiResponse> Api::search(QString body)
{
    return search(std::move(body), ApiAccess);
}

QCoro::Task<ApiResponse> Api::search(QString body, ApiAccessDatas &access)
{
    const QString call = QStringLiteral("Api.search() => ERROR: ");
    const QString token = access.accessToken;
    if (std::optional<ApiResponse> refused = unservedCall(call, access, token))
        co_return *refused;
    const ApiTransport::Answer answer =
        co_await ApiTransport::post(jsonPost(searchPath, body, access));
    checkToken(call, answer, access, token);
    ApiResponse response = responseOf(answer);
    if (!answer.received) {
        warn(call, answer.error);
    } else if (answer.status == 200) {
        response.success = true;
        response.datas = answer.text;
    } else if (answer.status == 400) {
        response.error = errorFrom(answer.text);
    } else {
        response.datas = answer.text;
    }
    co_return response;
}
