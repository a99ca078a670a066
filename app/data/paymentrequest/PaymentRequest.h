#pragma once

#include "app/data/api/ApiResponses.h"

#include <QList>
#include <QString>

#include <QCoroTask>

// Operations on payment requests that involve URSSAF: the status synchronisation (made with
// URSSAF's search: PaymentRequestOnlineUpdate.cpp in app/data/search) and the provider
// identifier every service line of a message carries. Static, no state.
class PaymentRequest
{
public:
    // What a synchronisation did: whether it could ask URSSAF at all (a token was held), how
    // many calls it made, and the result of each call that failed.
    struct SynchronisationReport
    {
        bool connected = false;
        int calls = 0;
        QList<ApiResponse> failures;

        // Every request that can still change was asked about (or there was none).
        bool complete() const { return connected && failures.isEmpty(); }
    };

    // Brings every request that can still change up to date with URSSAF (identifier search,
    // most recently sent first). Does nothing when not connected (ApiAccess.check false).
    // Failures end as diagnostic lines and in the report, never as an exception.
    static QCoro::Task<SynchronisationReport> synchronise();
    // synchronise(), giving true.
    static QCoro::Task<bool> onlineUpdate();

    // From the company settings (setting::data): "SAP" and the NOVA number without blanks
    // when `usenova`, else "SIR" and the SIRET without blanks; "" when the chosen number does
    // not have its length (9 or 14). The choice never falls back to the other number.
    static QString getComplement2();
    // getComplement2() is not empty: a request may be sent.
    static bool checkComplement2();
};
