#pragma once

#include "app/data/api/ApiResponses.h"
#include "app/data/customer/CustomerModel.h"
#include "app/data/roads/CustomerRegistering.h"

#include <QString>

// The texts of the registration road's messages (the road itself, after the user's
// confirmation, is CustomerRegistering).
class CustomerRegistration
{
public:
    // "Le client <LastName> <FirstName> a bien été inscrit sur la platforme de l'urssaf sous
    // la référence : " two line breaks, a blank and the identifier.
    static QString successText(const CustomerModel &customer, const QString &idClient);
    // The success text followed by what could not be stored and the advice to keep the
    // reference, for a registration URSSAF accepted but that is not stored everywhere.
    static QString incompleteText(const CustomerModel &customer, const RegistrationWrites &writes);
    // What became of the accounting customer's write, a line for the user ("" when written).
    static QString accountingLine(const RegistrationWrites &writes);
    // "Inscrire" on a customer registered already: nothing was posted; its reference was
    // written into the accounting customer (or waits, as `writes` says).
    static QString alreadyRegisteredText(const CustomerModel &customer,
                                         const RegistrationWrites &writes);
    // "Inscrire" on an accounting customer (`rowName`) whose Id is that of a registered local
    // customer made for another record (its GUID, its URSSAF client): nothing was posted.
    static QString anotherPersonText(const CustomerModel &registered, const QString &rowName);
    // "Inscrire" or "Réinscrire" on an accounting customer (`rowName`) whose keys are those of
    // local customer `local` (known as `kept`) and whose names share nothing with them: the
    // question whether it is that customer, asked before anything is posted or written.
    static QString questionTitle() { return QStringLiteral("Client à vérifier"); }
    static QString questionText(const CustomerModel &local, const QString &kept,
                                const QString &rowName);
    // "Non" to it: nothing was posted nor written.
    static QString questionRefusedText(const QString &rowName);
    // An owed write of URSSAF's references that waits for the user's word on a customer whose
    // row (`rowName`, shown registered when `rowRegistered`) shares no name with `kept`: where
    // to give it (the row's "Réinscrire", else its "Inscrire").
    static QString questionWaitingText(const QString &kept, const QString &rowName,
                                       bool rowRegistered);
    static QString alreadyRegisteredTitle()
    {
        return QStringLiteral("Client déjà inscrit à l'Urssaf");
    }
    // The linked accounting file does not hold the customer: its registration waits for the
    // file that does.
    static QString waitingForItsFileText();
    // URSSAF's error code, message and description as received (a 400 answer), or "Erreur
    // inconnue !!" with the answer's text (a French cause line for an error page or when
    // nothing came), then the question whether to correct the entry.
    static QString failureText(const ApiResponse &answer);
    // The same without the question: a refusal told once its list has closed.
    static QString refusalText(const ApiResponse &answer);

    // A registration URSSAF did not confirm: it may hold it; it is not sent again unasked. A
    // server error keeps its "Erreur inconnue !!" line.
    static QString unconfirmedText(const CustomerModel &customer, const ApiResponse &answer,
                                   bool remembered);
    static QString unconfirmedTitle() { return QStringLiteral("Inscription non confirmée"); }
    // Before a registration is sent again for a customer whose last one was not confirmed.
    static QString resendQuestion(const CustomerModel &customer);
    // URSSAF refused the token: nothing was taken.
    static QString tokenRefusedText();
    // The registration could not be noted in the application before it was to be sent
    // (`failure`: a full disk, a refused write): nothing was sent.
    static QString doubtNotKeptText(const CustomerModel &customer, FailureKind failure);
    // Whose the linked accounting file is could not be read before the registration was to be
    // sent (`failure`: held by the accounting program, damaged): nothing was sent.
    static QString providerUncheckedText(const CustomerModel &customer, FailureKind failure);

    static QString successTitle() { return QStringLiteral("Inscription effectuée\u00A0!!"); }
    static QString incompleteTitle()
    {
        return QStringLiteral("Inscription effectuée, enregistrement incomplet");
    }
    static QString failureTitle() { return QStringLiteral("Echec de l'inscription"); }
};
