#pragma once

#include "tests/support/urssaf/UrssafTestServer.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The payment requests the URSSAF stand-in holds once its ledger is on, and the answers URSSAF
// gives from them: the acceptance of a new request, ERR_FACTURE_DOUBLON for an invoice number
// already held, and the results of a search. Not thread-safe: the server locks around it.
class UrssafLedger
{
public:
    using HeldRequest = UrssafTestServer::HeldRequest;
    using Reply = UrssafTestServer::Reply;

    UrssafLedger(UrssafTestServer::DuplicateForm duplicates,
                 UrssafTestServer::SearchDate searchDate);

    // The refusal of a payment request body whose invoice number is held already; none when
    // the invoice number is new (or the body cannot be read).
    std::optional<Reply> duplicateOf(const QByteArray &body) const;
    // Takes the request of `body` (a new identifier, status "10", received now) and gives
    // URSSAF's acceptance of it.
    QByteArray take(const QByteArray &body);
    // The answer to a search body: the held requests named in "idDemandePaiements", or else
    // those whose date (invoice or reception) falls on a day of the period; 400
    // ERR_RECHERCHE_VIDE when none does.
    Reply search(const QByteArray &body) const;

    void hold(const HeldRequest &request) { _held.append(request); }
    const QList<HeldRequest> &held() const { return _held; }

private:
    UrssafTestServer::DuplicateForm _duplicates;
    UrssafTestServer::SearchDate _searchDate;
    QList<HeldRequest> _held;
};
