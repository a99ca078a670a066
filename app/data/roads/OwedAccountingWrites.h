#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// What the accounting file is owed: the invoice marks of payment requests URSSAF holds and the
// registrations of customers, each kept as a column of its own row (AtpAccountingWriteOwed of
// PAYMENT_REQUEST and CUSTOMER) from the moment URSSAF's answer is stored, whatever happens
// after (a kill, a restart, a busy file, a restore), until the file holds it. The link keeper
// makes them while a file is linked (AccountingLinkKeeper::owedWrites). Interface thread.
namespace OwedAccountingWrites {

// A write the linked file lacks the row of (WritesAwaitingTheirFile): it waits for the file
// that holds it, or for the user's word on a customer renamed wholly. Or an invoice mark written
// onto its invoice changed in its own file since the request was prepared, which the user should
// look at.
struct WaitingWrite
{
    enum class Kind {
        invoiceMark,  // `what` is the invoice's number, `reference` URSSAF's of the request
        registration, // `what` is the customer's name, `reference` URSSAF's client identifier
        // Written: `what` is the invoice's number as prepared, `reference` URSSAF's of the
        // request, `changes` what changed in the invoice since.
        changedInvoiceMarked,
        // Not written: the customer's row holds names (`rowName`) that share nothing with
        // those kept of it (`kept`); only the user may say it is that customer. As
        // invoiceMark and registration otherwise.
        invoiceMarkQuestion,
        registrationQuestion,
    };
    Kind kind = Kind::invoiceMark;
    QString what;
    QString reference;
    QString changes;
    QString rowName;
    QString kept;
    // Questions: whether the row shows as registered (the user answers through its
    // "Réinscrire", else its "Inscrire"), and the invoice number of a request of the customer
    // still to send, whose "Envoyer" asks the same question (empty when none).
    bool rowRegistered = false;
    QString toSendInvoice;
};

// How many writes are owed now and may be made into the file linked now (those waiting for
// another file are left out); 0 when the own database cannot be read.
int count();
// Makes every owed write once, marks first, but those that wait for another file than the one
// linked now (one run at a time; a run asked while one is under way does nothing). Gives how
// many were written. Never throws.
QCoro::Task<int> writeAll();

// Before the own data are emptied ("Supprimer toutes les données"), which takes the debts with
// their rows: every owed write the linked file may take is made, as a run of writeAll does
// (also while the keeper's run is under way: a write the file holds already writes nothing),
// without telling the user. Gives how many were written. Nothing is written while the own
// data are being emptied or restored. Never throws.
QCoro::Task<int> writeBeforeWipe();
// Every write still owed, marks first, each as the user is told of it (those the linked file
// holds the row of under names the user must confirm as questions); empty when none is owed or
// when they cannot be read.
QList<WaitingWrite> stillOwed();

// Told of the writes a run of writeAll found waiting for their file that the user was not told
// of yet this run (WritesAwaitingTheirFile::told; set by the shell, which tells the user).
inline std::function<void(const QList<WaitingWrite> &)> waitingTold;

} // namespace OwedAccountingWrites
