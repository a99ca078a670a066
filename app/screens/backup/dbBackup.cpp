/*
 * Ties the generic backup and restore flows of backupUtils to this application. Each entry point
 * builds a controller carrying the application's identity, awaits the flow with it, disposes of it
 * and hands the flow's answer back. A restore also passes along the other accepted kinds and a
 * callback that brings the schema, the combo-box list and the settings in line with the restored
 * data.
 */
#include "app/screens/backup/dbBackup.h"

#include "app/data/backup/BackupControler.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/backup/backupUtils.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/globals/AppIdentity.h"
#include "common/core/product/Product.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDebug>
#include <QPointer>
#include <QStringList>

namespace {

// A controller with this application's identity.
std::shared_ptr<BackupControler> makeControler(FileDialogService *dialogs)
{
    const AppIdentity &identity = AppIdentity::current();
    auto controler = std::make_shared<BackupControler>();
    // An identity without a title or alias falls back to the dialogs' title and the database
    // file's alias, each on its own.
    controler->appTitle = identity.applicationTitle.isEmpty() ? Dialogs::applicationTitle()
                                                              : identity.applicationTitle;
    controler->appAlias = identity.applicationAlias.isEmpty()
                              ? QString::fromLatin1(DatabaseFile::applicationAlias)
                              : identity.applicationAlias;
    controler->appVersion = product::getPackageVersion();
    controler->fileDialogs = dialogs;
    return controler;
}

// After a restore has committed: the schema, the combo-box list and the settings in force
// (a restore rolled back or given up leaves them as they were).
void reloadAfterRestore()
{
    // The schema comes first, as the list and the settings are reloaded from it. A failure is only
    // logged, so the later reloads still run on data that are already committed.
    try {
        database::updateTable();
    } catch (const std::exception &error) {
        qWarning().noquote() << "ERREUR (dbBackup.restore) => database.updateTable:"
                             << error.what();
    }
    database::initComboBox();
    try {
        setting::data->load();
    } catch (const std::exception &error) {
        qWarning().noquote() << "ERREUR (dbBackup.restore) => SettingData.load:" << error.what();
    }
}

} // namespace

QStringList dbBackup::acceptedKinds()
{
    return {QStringLiteral("quarvo_compta"), QStringLiteral("quarvo_quotation"),
            QStringLiteral("rozurorad")};
}

QCoro::Task<bool> dbBackup::backup(QWidget *context, FileDialogService *dialogs)
{
    const QPointer<QWidget> caller(context);
    const std::shared_ptr<BackupControler> controler = makeControler(dialogs);
    if (!caller)
        co_return false;
    const bool result = co_await backupUtils::backup(context, controler);
    // Disposed of only once the awaited flow has ended, since the flow works with this controller
    // until then.
    controler->dispose();
    co_return result;
}

QCoro::Task<bool> dbBackup::restore(QWidget *context, FileDialogService *dialogs)
{
    const QPointer<QWidget> caller(context);
    const std::shared_ptr<BackupControler> controler = makeControler(dialogs);
    if (!caller)
        co_return false;
    // The reload goes in as a callback, not as a step after the await: the flow runs it between
    // the commit and the closing message, and a true result only means that the restore was
    // started.
    const bool result =
        co_await backupUtils::restore(context, acceptedKinds(), controler, &reloadAfterRestore);
    controler->dispose();
    co_return result;
}
