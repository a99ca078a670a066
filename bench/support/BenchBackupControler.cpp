/*
 * Builds a backup controller ready for use without the menu: the dialogs, title, alias and version
 * are set before the pointer is returned.
 */
#include "bench/support/BenchBackupControler.h"

#include "app/data/backup/BackupControler.h"

std::shared_ptr<BackupControler> benchBackupControler(FileDialogService *dialogs)
{
    auto controler = std::make_shared<BackupControler>();
    controler->fileDialogs = dialogs;
    controler->appTitle = QStringLiteral("Quarvo Urssaf - Avance Immédiate");
    controler->appAlias = QStringLiteral("quarvo_desk");
    controler->appVersion = 1.22;
    return controler;
}
