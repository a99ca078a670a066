#include "app/data/api/ApiTransport.h"

#include "app/data/api/ApiAddress.h"
#include "app/data/api/HttpExchange.h"

namespace {

ApiTransport::Answer failure(ApiFailure kind, QString error)
{
    ApiTransport::Answer answer;
    answer.failure = kind;
    answer.error = std::move(error);
    return answer;
}

} // namespace

QCoro::Task<ApiTransport::Answer> ApiTransport::post(Post request)
{
    if (!ApiAddress::isAllowed(request.url)) {
        co_return failure(ApiFailure::addressRefused,
                          QStringLiteral("address refused (https is required, plain http is "
                                         "accepted for loopback addresses only)"));
    }

    HttpExchange::Request exchange;
    exchange.url = request.url;
    exchange.headers = std::move(request.headers);
    exchange.body = std::move(request.body);
    exchange.timeout = request.timeout;
    exchange.maxAnswerBytes = maxAnswerBytes;
    const HttpExchange::Result result = co_await HttpExchange::post(std::move(exchange));

    Answer answer;
    answer.status = result.status;
    answer.requestSent = result.requestSent;
    if (result.failure != ApiFailure::none) {
        answer.failure = result.failure;
        answer.error = result.error;
        co_return answer;
    }
    std::optional<QString> text = decodeBody(result.header("Content-Type"), result.body);
    if (!text) {
        answer.failure = ApiFailure::unreadable;
        answer.error = QStringLiteral("the answer holds bytes that are invalid in its charset");
        co_return answer;
    }
    answer.received = true;
    answer.text = std::move(*text);
    co_return answer;
}
