/*
 * Puts the same check in front of each database entry: the coroutine awaits
 * OwnDatabaseRefusal::refused and goes on to dbBackup, dbDelete or dbUtils only when it answers
 * false. The window is held by a QPointer because it can be destroyed during that wait.
 */
#include "app/screens/backup/DatabaseScreens.h"

#include "app/screens/backup/dbBackup.h"
#include "app/screens/backup/dbDelete.h"
#include "app/screens/backup/dbUtils.h"
#include "app/screens/common/OwnDatabaseRefusal.h"
#include "app/shell/AppServices.h"
#include "common/core/globals/globalVar.h"
#include "common/desktop/windows_manager/Pages.h"

// Every entry below writes the own file (the backup relinks its rows first): refused, with the
// damaged-file notice, once that file was found damaged.
QCoro::Task<void> DatabaseScreens::backup(QPointer<QWidget> context)
{
    const bool damaged = co_await OwnDatabaseRefusal::refused(context);
    if (context && !damaged)
        co_await dbBackup::backup(context, AppServices::current().fileDialogs);
}

QCoro::Task<void> DatabaseScreens::restore(QPointer<QWidget> context)
{
    const bool damaged = co_await OwnDatabaseRefusal::refused(context);
    if (damaged)
        co_return;
    // -1 stands for no open user file; the dialogs are left alone then.
    if (context && globalVar::userfileId != -1)
        Pages::popUntilRoot(context);
    // Tested again, since closing the dialogs may have destroyed the window.
    if (context)
        co_await dbBackup::restore(context, AppServices::current().fileDialogs);
}

QCoro::Task<void> DatabaseScreens::deleteAll(QPointer<QWidget> context)
{
    const bool damaged = co_await OwnDatabaseRefusal::refused(context);
    if (!damaged)
        co_await dbDelete::deleteAllDatas(context);
}

QCoro::Task<void> DatabaseScreens::repair(QPointer<QWidget> context)
{
    const bool damaged = co_await OwnDatabaseRefusal::refused(context);
    if (context && !damaged)
        co_await dbUtils::sqliteRepair(context);
}

QCoro::Task<void> DatabaseScreens::update(QPointer<QWidget> context)
{
    const bool damaged = co_await OwnDatabaseRefusal::refused(context);
    // The window is tested after the wait, not before: it may have gone while the notice was
    // shown.
    if (context && !damaged)
        co_await dbUtils::updateFileExe(context, AppServices::current().fileDialogs);
}
