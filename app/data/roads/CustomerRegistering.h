#pragma once

#include "app/data/accounting/company/LinkedProvider.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerModel.h"
#include "app/data/api/ApiResponses.h"
#include "app/data/customer/CustomerModel.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/records/RowList.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>

class QuarvoComptaCustomerDataSet;

// What storing an accepted registration did in each database.
struct RegistrationWrites
{
    enum class Accounting {
        written,   // the accounting customer's three URSSAF columns were written
        pending,   // the accounting file is busy or not linked: the write is owed and made later
        notLinked, // the customer is linked to no accounting customer (IdCustomerQVO -1)
        notFound,  // the linked file does not list that accounting customer (archived, deleted,
                   // another company's file): the write is owed to the file that holds it
        failed,    // the accounting file refused the write (`accountingError`)
        // the row of that customer holds names that share nothing with those kept of it: the
        // write is owed until the user says it is that customer (`rowName`)
        question,
    };

    QString idClient;
    Accounting accounting = Accounting::notLinked;
    // Why the accounting file refused the write, in French for the user.
    QString accountingError;
    // The names of the customer's row (question), and whether it shows registered.
    QString rowName;
    bool rowRegistered = false;
    bool localWritten = false;
    // Why the own database refused the write, in French for the user.
    QString localError;
    // The local customer's Id after the write (-1 when it failed).
    qint64 localId = -1;

    bool complete() const { return accounting == Accounting::written && localWritten; }
};

// What became of a registration once the user confirmed it.
struct CustomerRegistered
{
    enum class Outcome {
        // Nothing was posted: another road registers this customer.
        busy,
        // Nothing was posted: the own data are being emptied or restored.
        wiping,
        // Nothing was posted: the linked accounting file is another provider's than the one
        // the settings name (`provider` says whose).
        otherProvider,
        // Nothing was posted: whose the linked accounting file is could not be read at that
        // moment (`providerFailure`: held by the accounting program, damaged, none linked).
        providerUnchecked,
        // Nothing was posted: the doubt of the registration could not be kept with the local
        // customer before the body was to leave (`doubtFailure`: a full disk, a refused
        // write), and a registration whose doubt a kill could lose is never sent.
        doubtNotKept,
        // Posted, and URSSAF refused it (or nothing left): `answer`.
        refused,
        // URSSAF refused the token (HTTP 401): nothing was taken.
        tokenRefused,
        // Posted, and no answer says whether URSSAF took it (no answer in time, a cut
        // connection, an unreadable answer, a server error): kept with the local customer
        // (`remembered` false when that write failed).
        inDoubt,
        // URSSAF registered it: `writes` says what was stored.
        accepted,
    };
    Outcome outcome = Outcome::busy;
    ApiResponse answer;
    LinkedProvider provider;
    // Why the linked file's companies could not be read (providerUnchecked).
    FailureKind providerFailure = FailureKind::unexpected;
    bool remembered = true;
    // Why the doubt could not be kept (doubtNotKept).
    FailureKind doubtFailure = FailureKind::unexpected;
    RegistrationWrites writes;
};

// The registration road of a customer, every step after the user's confirmation: the claim of
// the accounting customer (one registration at a time, none while the own data are wiped),
// the POST, and the storing of URSSAF's answer: an accepted registration in the local customer
// together with the debt of the accounting customer's write, then that write; a registration
// in doubt kept with the local customer, written before the body leaves (nothing is posted when
// it cannot be). Screens confirm, wait and tell. Interface thread.
class CustomerRegistering
{
public:
    // Posts the registration of `customer` (as typed). Never throws.
    static QCoro::Task<CustomerRegistered> registerCustomer(CustomerModel customer);

    // Stores an accepted registration: a copy of `customer` with AtpIdClient `idClient` is
    // saved in the own CUSTOMER table (inserted when its Id is negative, else updated with
    // ModDate now), no longer in doubt, owing the accounting customer's write when it has one
    // (AtpAccountingWriteOwed = `when`), in one transaction; then the accounting customer
    // `customer.IdCustomerQVO` gets UrssafApiRegistration, `idClient` and `when` off the
    // interface thread (nothing else of its row changes, Mod_Date included), and the debt is
    // cleared once written. A local write that fails or changes no row (the customer was
    // deleted meanwhile) does not stop the accounting write. An empty `idClient` is no
    // registration: nothing is written. Never throws: failures are in the result, with a
    // diagnostic line.
    static QCoro::Task<RegistrationWrites>
    storeAccepted(CustomerModel customer, QString idClient,
                  QDateTime when = QDateTime::currentDateTime());
    // When a registration of `customer` was sent without URSSAF confirming it, as the stored
    // local customer (of its Id, else of its accounting customer) keeps it; none otherwise or
    // when it cannot be read.
    static std::optional<QDateTime> unconfirmedSince(const CustomerModel &customer);
    // Keeps with the local customer that a registration sent at `when` may have reached URSSAF
    // unconfirmed (AtpUnconfirmedRegistrationDate): that column of the stored customer (of its
    // Id, else of its accounting customer), or a new local customer (a copy of `customer`, not
    // registered) when none is stored yet. The accounting file is not touched. False, with a
    // diagnostic line, when the write failed.
    static bool rememberUnconfirmed(const CustomerModel &customer, const QDateTime &when);
    // The Ids of those of the accounting customers `listed` holds (the linked file's, shown or
    // filtered out) whose last registration URSSAF did not confirm: their own local customer
    // keeps the doubt (not another company's of the same Id). Each customer in doubt is looked
    // up by Id: the cost is theirs, not the list's. Empty, with a diagnostic line, when they
    // cannot be read.
    static QSet<qint64> unconfirmedAccountingCustomers(QuarvoComptaCustomerDataSet &listed);
};
