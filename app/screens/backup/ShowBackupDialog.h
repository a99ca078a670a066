#pragma once

#include "common/core/backup/BackupNames.h"
#include "common/desktop/modal/ModalDialogReturn.h"

#include <QString>

#include <QCoroTask>

#include <memory>

class BackupDocument;
class DataBackupControler;
class QWidget;

struct ShowBackupDialogOptions
{
    // Restore: wipe the settings store first.
    bool clearDataBase = false;
    // Backup: the proposed file name and the folder first shown.
    QString filename;
    // Restore: the backup as the file check decoded it, else the backup text.
    std::shared_ptr<BackupDocument> document;
    QString json;
    QString path;
};

// The backup dialog: a frame 400 wide with its title and the close button only, over a veil
// that a click does not close, holding the progress view that runs the operation. A restore's
// dialog has no close but a cancel button, and stays open until the restore has ended
// (committed, rolled back or given up): while it writes nothing else may reach the own
// database, which the dialog's modality ensures. Completes when the dialog has closed: ok with
// the written path as `datas` after a successful backup, ok after a successful restore, close
// otherwise (also when the close button was pressed).
QCoro::Task<ModalDialogReturn> ShowBackupDialog(QWidget *context,
                                                std::shared_ptr<DataBackupControler> controler,
                                                backuppagetypes mode,
                                                ShowBackupDialogOptions options = {});
