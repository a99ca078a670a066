#include "app/screens/backup/dbDelete.h"

#include "app/data/roads/OwedAccountingWrites.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/backup/backupUtils.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDebug>

namespace {

using OwedWrite = OwedAccountingWrites::WaitingWrite;

bool waitsForAnAnswer(const OwedWrite &write)
{
    return write.kind == OwedWrite::Kind::invoiceMarkQuestion ||
           write.kind == OwedWrite::Kind::registrationQuestion;
}

// "- facture n°F1 : demande de paiement R", "- client X : référence client R".
QString owedWriteLine(const OwedWrite &write)
{
    const bool mark = write.kind == OwedWrite::Kind::invoiceMark ||
                      write.kind == OwedWrite::Kind::invoiceMarkQuestion;
    return mark ? QStringLiteral("\n- facture n°") + write.what +
                      QStringLiteral("\u00A0: demande de paiement ") + write.reference
                : QStringLiteral("\n- client ") + write.what +
                      QStringLiteral("\u00A0: référence client ") + write.reference;
}

QString inGuillemets(const QString &text)
{
    return QStringLiteral("«\u00A0") + text + QStringLiteral("\u00A0»");
}

// The answer a write waits for and where the user gives it: the question of the customer's row
// in the list of customers, or of the send of a request of that customer still to send.
QString answerLine(const OwedWrite &write)
{
    const bool mark = write.kind == OwedWrite::Kind::invoiceMarkQuestion;
    QString text =
        owedWriteLine(write) + QStringLiteral(". Dans le fichier de Quarvo Compta, ") +
        (mark ? QStringLiteral("le client de la facture") : QStringLiteral("ce client")) +
        QStringLiteral(" porte désormais le nom de ") + write.rowName +
        QStringLiteral(", qui n'a rien de commun avec ") + write.kept +
        QStringLiteral(". S'il s'agit du même client, répondez ") +
        inGuillemets(QStringLiteral("Oui")) + QStringLiteral(" à la question ") +
        inGuillemets(CustomerRegistration::questionTitle()) + QStringLiteral(" que pose ") +
        inGuillemets(write.rowRegistered ? QStringLiteral("Réinscrire")
                                         : QStringLiteral("Inscrire")) +
        QStringLiteral(" sur la ligne ") + write.rowName +
        QStringLiteral(" de la liste des clients (Menu [Fonctions] => [Inscrire vos "
                       "clients])");
    // "Réinscrire" goes on to the registration's form: closed, nothing is sent.
    if (write.rowRegistered)
        text +=
            QStringLiteral(", puis fermez sa fiche par ") + inGuillemets(QStringLiteral("Annuler"));
    if (!write.toSendInvoice.isEmpty())
        text += QStringLiteral(", ou à la question ") +
                inGuillemets(PaymentRequestSend::customerQuestionTitle()) +
                QStringLiteral(" que pose ") + inGuillemets(QStringLiteral("Envoyer")) +
                QStringLiteral(" sur sa demande de paiement pour la facture n°") +
                write.toSendInvoice + QStringLiteral(" (qui sera alors envoyée)");
    return text + QStringLiteral("\u00A0: la référence sera alors écrite dans Quarvo Compta.");
}

// The writes the linked file cannot take now, for a reason the user cannot mend here.
QString lostText(const QList<OwedWrite> &lost)
{
    const bool one = lost.size() == 1;
    QString text = QStringLiteral("Attention\u00A0: ") + QString::number(lost.size()) +
                   (one ? QStringLiteral(" référence de l'Urssaf n'a pas encore pu être écrite")
                        : QStringLiteral(" références de l'Urssaf n'ont pas encore pu être "
                                         "écrites")) +
                   QStringLiteral(" dans le fichier de Quarvo Compta (il n'est pas connecté, il "
                                  "est occupé, ou ce n'est pas le fichier qui contient la facture "
                                  "ou le client)\u00A0; ") +
                   (one ? QStringLiteral("elle sera perdue")
                        : QStringLiteral("elles seront "
                                         "perdues")) +
                   QStringLiteral(" avec les données\u00A0:");
    for (const OwedWrite &write : lost)
        text += owedWriteLine(write);
    return text + QStringLiteral("\nNotez ces références pour les reporter dans Quarvo Compta.");
}

// The writes the linked file holds the row of, waiting for the user's answer.
QString unansweredText(const QList<OwedWrite> &waiting)
{
    const bool one = waiting.size() == 1;
    QString text =
        QStringLiteral("Attention\u00A0: ") + QString::number(waiting.size()) +
        (one ? QStringLiteral(" référence de l'Urssaf attend votre réponse pour être "
                              "écrite")
             : QStringLiteral(" références de l'Urssaf attendent votre réponse pour "
                              "être écrites")) +
        QStringLiteral(" dans le fichier de Quarvo Compta connecté\u00A0; sans "
                       "réponse, ") +
        (one ? QStringLiteral("elle sera perdue") : QStringLiteral("elles seront perdues")) +
        QStringLiteral(" avec les données\u00A0:");
    for (const OwedWrite &write : waiting)
        text += answerLine(write);
    return text + QStringLiteral("\nRépondez avant de supprimer les données, ou notez ces "
                                 "références pour les reporter dans Quarvo Compta.");
}

} // namespace

QString dbDelete::lostWritesText(const QList<OwedAccountingWrites::WaitingWrite> &owed)
{
    QList<OwedWrite> lost;
    QList<OwedWrite> waiting;
    for (const OwedWrite &write : owed)
        (waitsForAnAnswer(write) ? waiting : lost).append(write);
    QStringList texts;
    if (!lost.isEmpty())
        texts.append(lostText(lost));
    if (!waiting.isEmpty())
        texts.append(unansweredText(waiting));
    return texts.join(QStringLiteral("\n\n"));
}

QCoro::Task<bool> dbDelete::deleteAllDatas(QPointer<QWidget> context)
{
    if (!context)
        co_return false;
    // The debts of the accounting file go with their rows: what the linked file can take is
    // written into it first (before the claim: the writes stop while the data are wiped).
    co_await OwedAccountingWrites::writeBeforeWipe();
    if (!context)
        co_return false;
    // A send or a registration waiting for URSSAF would store its answer into rows that are
    // gone, a restore would have its rows emptied under it: refused with what runs, and none
    // starts until the data are emptied.
    const RoadsInFlight::Claim wiping = RoadsInFlight::wipe(RoadsInFlight::Wipe::deletion);
    if (!wiping.held()) {
        const ShowInformationOptions refused{
            .messageText = backupUtils::busyText() + QStringLiteral("\nRien n'a été supprimé."),
            .title = QStringLiteral("Suppression de toutes les données impossible"),
            .type = dialogInformations::error};
        co_await Dialogs::showInformation(context, refused);
        co_return false;
    }
    Pages::popUntilRoot(context);
    if (!context)
        co_return false;
    // What the file could not take is lost with the data: named before the question.
    const QString lost = lostWritesText(OwedAccountingWrites::stillOwed());
    const dialogReturn confirmed = co_await Dialogs::showConfirmDeleteAllDatas(context, lost);
    if (!confirmed.ok())
        co_return false;

    const bool cleared = database::clear();
    database::initComboBox();
    try {
        setting::data->load();
    } catch (const std::exception &error) {
        qWarning().noquote() << "ERREUR (dbDelete.deleteAllDatas) => SettingData.load:"
                             << error.what();
    }
    if (context) {
        ShowInformationOptions told;
        told.type = dialogInformations::information;
        told.title = QStringLiteral("Suppression de toutes les données");
        told.messageText = QStringLiteral("La base de données a été vidée.");
        co_await Dialogs::showInformation(context, told);
    }
    co_return cleared;
}
