#pragma once

#include <QtGlobal>

#include <stdexcept>

// Whether a stored payment request is still a prepared one, which the edit dialog may save and
// the list may delete. Read as stored at the time of the change: another road (a send, a
// deletion) may have changed it since the copy at hand was read.
enum class PreparedRequestState {
    prepared,    // stored, not sent
    unconfirmed, // stored, not sent, but a send may have reached URSSAF (AtpUnconfirmedSendDate)
    sent,        // RequestSend, or URSSAF's identifier stored: URSSAF holds it, it is final
    gone,        // soft-deleted, or no row has its Id
};

// A save of a prepared request that is no longer one: nothing was written.
class RequestNoLongerPrepared : public std::runtime_error
{
public:
    explicit RequestNoLongerPrepared(PreparedRequestState state)
        : std::runtime_error(state == PreparedRequestState::sent
                                 ? "the payment request has been sent meanwhile"
                                 : "the payment request has been deleted meanwhile")
        , state(state)
    {
    }

    PreparedRequestState state;
};
