#include "app/screens/backup/dbDelete.h"

#include "app/data/roads/RoadsInFlight.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/backup/backupUtils.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDebug>

QCoro::Task<bool> dbDelete::deleteAllDatas(QPointer<QWidget> context)
{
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
    const dialogReturn confirmed = co_await Dialogs::showConfirmDeleteAllDatas(context);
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
