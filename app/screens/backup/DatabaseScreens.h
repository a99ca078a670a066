#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

// The openers of the "Outils" menu's database entries, as the main menu runs them over the
// main window. The shell closes the open dialogs before the backup, repair and update; the
// restore and the delete-all decide it themselves.
namespace DatabaseScreens {

// dbBackup::backup with the platform's file dialogs.
QCoro::Task<void> backup(QPointer<QWidget> context);
// When a user file is open the open dialogs are closed first; then dbBackup::restore.
QCoro::Task<void> restore(QPointer<QWidget> context);
// dbDelete::deleteAllDatas.
QCoro::Task<void> deleteAll(QPointer<QWidget> context);
// dbUtils::sqliteRepair.
QCoro::Task<void> repair(QPointer<QWidget> context);
// dbUtils::updateFileExe with the platform's file dialogs.
QCoro::Task<void> update(QPointer<QWidget> context);

} // namespace DatabaseScreens
