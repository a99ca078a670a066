#pragma once

#include "app/data/customer/CustomerModel.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

struct ApiResponse;

// What storing an accepted registration did in each database.
struct RegistrationWrites
{
    enum class Accounting {
        written,   // the accounting customer's three URSSAF columns were written
        pending,   // the accounting file is busy or not linked: the write is kept and made later
        notLinked, // the customer is linked to no accounting customer (IdCustomerQVO -1)
        notFound,  // the accounting customer is no longer listed (archived, deleted)
        failed,    // the accounting file refused the write (`accountingError`)
    };

    QString idClient;
    Accounting accounting = Accounting::notLinked;
    // Why the accounting file refused the write, in French for the user.
    QString accountingError;
    bool localWritten = false;
    // Why the own database refused the write, in French for the user.
    QString localError;
    // The local customer's Id after the write (-1 when it failed).
    qint64 localId = -1;

    bool complete() const { return accounting == Accounting::written && localWritten; }
};

// The parts of the registration road that need no widget: reading URSSAF's answer, storing an
// accepted registration in both databases, and the texts the user is shown.
class CustomerRegistration
{
public:
    // URSSAF accepted the registration: status 200 with its answer record and a client
    // identifier.
    static bool accepted(const ApiResponse &answer);
    // URSSAF's client identifier in an accepted answer; "" otherwise.
    static QString idClientOf(const ApiResponse &answer);

    // Stores an accepted registration, accounting file first: the accounting customer
    // `customer.IdCustomerQVO` gets UrssafApiRegistration, `idClient` and `when` (nothing else
    // of its row changes, Mod_Date included), written off the interface thread
    // (AccountingWrites: a busy file keeps the write for later); then a copy of `customer`
    // with AtpIdClient `idClient` is saved in the own CUSTOMER table (inserted when its Id is
    // negative, else updated with ModDate now), no longer in doubt. Each write is made even
    // when the other one fails. An empty `idClient` is no registration: nothing is written.
    // Never throws: failures are in the result, with a diagnostic line.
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

    // "Le client <LastName> <FirstName> a bien été inscrit sur la platforme de l'urssaf sous
    // la référence : " two line breaks, a blank and the identifier.
    static QString successText(const CustomerModel &customer, const QString &idClient);
    // The success text followed by what could not be stored and the advice to keep the
    // reference, for a registration URSSAF accepted but that is not stored everywhere.
    static QString incompleteText(const CustomerModel &customer, const RegistrationWrites &writes);
    // URSSAF's error code, message and description as received (a 400 answer), or "Erreur
    // inconnue !!" with the answer's text, then the question whether to correct the entry.
    static QString failureText(const ApiResponse &answer);

    // A registration URSSAF did not confirm: it may hold it; it is not sent again unasked.
    static QString unconfirmedText(const CustomerModel &customer, const ApiResponse &answer,
                                   bool remembered);
    static QString unconfirmedTitle() { return QStringLiteral("Inscription non confirmée"); }
    // Before a registration is sent again for a customer whose last one was not confirmed.
    static QString resendQuestion(const CustomerModel &customer);
    // URSSAF refused the token: nothing was taken.
    static QString tokenRefusedText();

    static QString successTitle() { return QStringLiteral("Inscription effectuée !!"); }
    static QString incompleteTitle()
    {
        return QStringLiteral("Inscription effectuée, enregistrement incomplet");
    }
    static QString failureTitle() { return QStringLiteral("Echec de l'inscription"); }
};
