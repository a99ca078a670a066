#pragma once

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>

class DataBackupControler;
class FileDialogService;
class QWidget;

// The backup and restore flows: confirmation, file choice and checks, the progress dialog and
// the closing messages.
class backupUtils
{
public:
    // Asks for confirmation, runs the backup in its dialog and tells where the file was
    // written. True when a file was written. A failure shows "Sauvegarde impossible !!" with
    // its reason; a cancel (confirmation refused, dialog closed, save dialog cancelled) shows
    // nothing.
    static QCoro::Task<bool> backup(QWidget *context,
                                    std::shared_ptr<DataBackupControler> controler);
    // Lets the user choose a backup file, checks it (own alias or one of `acceptedKinds`),
    // asks for confirmation (with the option to wipe the settings store first) and restores
    // it in its dialog, which stays open until the restore has ended; then tells how it ended
    // (restored, cancelled, or failed with its reason; a restore given up while it waited
    // says nothing). True when the restore was started (the controller's `committed` says
    // whether it was). Refused, with a message naming what runs, while a send or a
    // registration waits for URSSAF or another restore or a deletion runs; none starts until
    // it has ended. `afterCommit` runs once a restore has committed, before its end is told.
    static QCoro::Task<bool> restore(QWidget *context, QStringList acceptedKinds,
                                     std::shared_ptr<DataBackupControler> controler,
                                     std::function<void()> afterCommit = {});

    // The file's text when it is a backup of this application or of an accepted kind; "".
    static QCoro::Task<QString> loadFileAndCheck(QString file, QStringList acceptedKinds,
                                                 QString appAlias);
    // "backup_<alias>_<yyyyMMdd>.json" for today.
    static QString getFileName(const QString &appAlias);
    // The folder first shown by the save dialog: the application's backup folder, the one the
    // damaged-database notice sends the user to.
    static QString defaultPath();
    // Why the own data cannot be emptied or restored now: a restore, a deletion or a call to
    // URSSAF is under way.
    static QString busyText();
    // The wipe of the own data under way (or the last one), at the head of a sentence:
    // "Une restauration des données de l'application est en cours" or "Une suppression …".
    static QString wipeUnderWayText();
};
