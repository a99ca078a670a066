#include "app/screens/backup/dbDelete.h"

#include "app/data/roads/OwedAccountingWrites.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/backup/backupUtils.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDebug>

QString dbDelete::lostWritesText(const QList<OwedAccountingWrites::WaitingWrite> &owed)
{
    if (owed.isEmpty())
        return {};
    const bool one = owed.size() == 1;
    QString text = QStringLiteral("Attention\u00A0: ") + QString::number(owed.size()) +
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
    for (const OwedAccountingWrites::WaitingWrite &write : owed) {
        text += write.kind == OwedAccountingWrites::WaitingWrite::Kind::invoiceMark
                    ? QStringLiteral("\n- facture n°") + write.what +
                          QStringLiteral("\u00A0: demande de paiement ") + write.reference
                    : QStringLiteral("\n- client ") + write.what +
                          QStringLiteral("\u00A0: référence client ") + write.reference;
    }
    return text + QStringLiteral("\nNotez ces références pour les reporter dans Quarvo Compta.");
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
