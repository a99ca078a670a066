#pragma once

#include <QCoroTask>

class FileDialogService;
class QWidget;

// The maintenance actions of the "Outils" menu on the program's own database (never the
// accounting file). Both end when their last message is closed.
class dbUtils
{
public:
    // Compacts and re-indexes the database, then says so.
    static QCoro::Task<void> sqliteRepair(QWidget *context);
    // Compacts and re-indexes, asks for the maintenance file sent by the support service and
    // runs its statements (see MaintenanceScript), then tells the outcome. `dialogs` must
    // outlive the task.
    static QCoro::Task<void> updateFileExe(QWidget *context, FileDialogService *dialogs);
};
