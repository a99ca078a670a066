#pragma once

#include <QCoroTask>
#include <QStringList>

class FileDialogService;
class QWidget;

// The entry points of the "Outils" menu's backup and restore: each makes the controller of one
// operation, runs its flow and releases the controller. `dialogs` (the platform's file
// dialogs) must outlive the task.
class dbBackup
{
public:
    // False when the context is gone; else the backup flow's result.
    static QCoro::Task<bool> backup(QWidget *context, FileDialogService *dialogs);
    // False when the context is gone; else the restore flow's result, accepting the backups of
    // quarvo_compta, quarvo_quotation and rozurorad as well. Once a restore has committed (and
    // only then) the own schema is brought up to date and the combo-box list and the settings
    // in force are reloaded, before the end is told.
    static QCoro::Task<bool> restore(QWidget *context, FileDialogService *dialogs);

    // The kinds of backup files a restore accepts beside this application's own.
    static QStringList acceptedKinds();
};
