#pragma once

#include <QString>

class ApiAccessDatas;
struct ApiResponse;

// The French line that tells the user why a call to URSSAF gave no usable answer: no network
// or host unreachable, secure connection refused, no answer in time, a connection cut, an
// answer that cannot be read, a refused token, a server error page. The technical detail goes
// to the diagnostic output, never into these texts.
namespace ApiCause {

// Why the call gave no usable answer; "" when an answer came that the caller shows itself.
QString of(const ApiResponse &answer);
// Why a call failed, whatever came back: `of`, else URSSAF's error record (code and message),
// else the answer's HTTP status.
QString ofCall(const ApiResponse &answer);

// Why the last token request gave no token (ApiAccess after `connexion`): "Vos identifiants
// ne sont pas valides" only when URSSAF refused the credentials.
QString ofConnexion(const ApiAccessDatas &access);

// True when an answer body is an HTML page (a gateway's error page) rather than URSSAF's text.
bool isHtmlPage(const QString &body);

// The line shown in place of an HTML error page of status `status`.
QString htmlPageText(int status);

// The token the call carried was refused (HTTP 401): it has been dropped and the connection
// is being made again; nothing was taken.
QString tokenRefused();

} // namespace ApiCause
