#include "app/screens/backup/dbDelete.h"

#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDebug>

QCoro::Task<bool> dbDelete::deleteAllDatas(QPointer<QWidget> context)
{
    if (!context)
        co_return false;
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
