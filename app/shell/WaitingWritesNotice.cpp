/*
 * Sorts the waiting writes by kind into four lists of sentences, then shows one information dialog
 * for each list that is not empty. The dialogs come one after the other, since the coroutine waits
 * for each before it goes on. The two kinds of question share a list, so they are told together
 * under one title.
 */
#include "app/shell/WaitingWritesNotice.h"

#include "app/screens/customer/registration/CustomerRegistration.h"
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

// Both parameters are taken by value, so that they stay in the coroutine's frame while a dialog is
// open; a reference could outlive what the caller passed.
QCoro::Task<> tellWritesWaitingForTheirFile(QPointer<QWidget> window,
                                            QList<OwedAccountingWrites::WaitingWrite> waiting)
{
    using Kind = OwedAccountingWrites::WaitingWrite::Kind;
    QStringList marks;
    QStringList registrations;
    QStringList changed;
    QStringList questions;
    for (const OwedAccountingWrites::WaitingWrite &write : std::as_const(waiting)) {
        switch (write.kind) {
        case Kind::invoiceMark:
            marks.append(PaymentRequestSend::markWaitingMessage(write.what, write.reference));
            break;
        case Kind::registration:
            registrations.append(QStringLiteral("Client ") + write.what +
                                 QStringLiteral(", inscrit à l'Urssaf sous la référence ") +
                                 write.reference + QStringLiteral("\u00A0:\n") +
                                 CustomerRegistration::waitingForItsFileText());
            break;
        // Told with the registration questions below: the sentence in front says which invoice it
        // concerns, the shared text asks about the kept row.
        case Kind::invoiceMarkQuestion:
            questions.append(QStringLiteral("La facture n°") + write.what +
                             QStringLiteral(" n'a pas été marquée comme transmise (référence de la "
                                            "demande à l'Urssaf\u00A0: ") +
                             write.reference + QStringLiteral(").\n") +
                             CustomerRegistration::questionWaitingText(write.kept, write.rowName,
                                                                       write.rowRegistered));
            break;
        case Kind::registrationQuestion:
            questions.append(QStringLiteral("Client ") + write.what +
                             QStringLiteral(", inscrit à l'Urssaf sous la référence ") +
                             write.reference + QStringLiteral("\u00A0:\n") +
                             CustomerRegistration::questionWaitingText(write.kept, write.rowName,
                                                                       write.rowRegistered));
            break;
        case Kind::changedInvoiceMarked:
            changed.append(PaymentRequestSend::changedInvoiceMarkedMessage(
                write.what, write.changes, write.reference));
            break;
        }
    }
    // The order here is the order of the dialogs: invoices marked although changed, then the
    // questions, come after the marks and registrations.
    const QList<std::pair<QString, QStringList>> told = {
        {PaymentRequestSend::markNotWrittenTitle(), marks},
        {QStringLiteral("Inscription non enregistrée dans Quarvo Compta"), registrations},
        {PaymentRequestSend::changedInvoiceMarkedTitle(), changed},
        {CustomerRegistration::questionTitle(), questions}};
    for (const auto &[title, texts] : told) {
        if (texts.isEmpty())
            continue;
        // Looked up again for each dialog, since the top window may have changed while the
        // previous one was open.
        const QPointer<QWidget> over = navigatorKey.currentContext()
                                           ? QPointer<QWidget>(navigatorKey.currentContext())
                                           : window;
        // With no window left to show over, the remaining groups are not told either.
        if (!over)
            co_return;
        // Three waiting marks, for example, give one dialog of three paragraphs, not three
        // dialogs.
        const ShowInformationOptions options{.messageText = texts.join(QStringLiteral("\n\n")),
                                             .title = title,
                                             .type = dialogInformations::information};
        co_await Dialogs::showInformation(over, options);
    }
}
