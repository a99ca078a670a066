#pragma once

#include "app/data/api/ApiResponses.h"
#include "app/data/api/AuthResponseDatas.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

class ApiAccessDatas;

// The grant of the token request: OAuth 2.0 client credentials for URSSAF's scope.
struct TicketGrant
{
    QString grantType = QStringLiteral("client_credentials");
    QString scope = QStringLiteral("homeplus.tiersprestations");

    // The form body of the token request: grant_type, then scope.
    QByteArray handle() const;
};

// The gateway to URSSAF's API for service providers. Static operations only; each reads the
// address, credentials, token and time-out of the access record when it starts (`ApiAccess`
// unless one is given, which must then outlive the call). None throws: every failure is a
// neutral result and a diagnostic line that never shows the credentials or the token.
//
// A JSON call answered 401 drops the token it was made with from the access record, as a
// logout does (unless another token is held by then), so that a new one is asked for; nothing
// is sent again. One that got no answer at all (ApiFailure: unanswered) tells the connection
// lost (ApiAccessDatas::callEnded) until URSSAF answers again. Every result also tells the HTTP
// status, why no usable answer came and whether the request was handed over (ApiResponse).
//
// Results of the JSON calls by HTTP status, the same for the three calls:
//   200: success; `datas` = SendRequestResponse / AddCustomerResponse / the body text (search)
//   400: `error` = ErrorResponse
//   other: `datas` = the body text
//   no answer (network, time-out, refused address, undecodable body): both empty.
class Api
{
public:
    // OAuth 2.0 client-credentials token request. A failure gives an empty record.
    static QCoro::Task<AuthResponseDatas> oauth();
    static QCoro::Task<AuthResponseDatas> oauth(const ApiAccessDatas &access);

    // Posts a payment request body. A body holding a text value URSSAF's rules refuse (a
    // control or format character, blanks or line ends around it) is not sent:
    // ApiFailure::refusedBody, with `refusedValue` naming it.
    static QCoro::Task<ApiResponse> sendRequest(QString body);
    static QCoro::Task<ApiResponse> sendRequest(QString body, ApiAccessDatas &access);

    // Posts a customer registration body; not sent, as a payment request's, for a refused text
    // value, or an IBAN, a BIC or a mobile number the customer form refuses.
    static QCoro::Task<ApiResponse> addCustomer(QString body);
    static QCoro::Task<ApiResponse> addCustomer(QString body, ApiAccessDatas &access);

    // Posts a payment request search body.
    static QCoro::Task<ApiResponse> search(QString body);
    static QCoro::Task<ApiResponse> search(QString body, ApiAccessDatas &access);
};
