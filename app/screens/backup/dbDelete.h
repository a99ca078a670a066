#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

// Emptying the program's data (the hidden "Outils" entry): after the three-tap confirmation
// the user-data tables are emptied, the combo-box list and the settings are reloaded, and the
// user is told. The open dialogs are closed first. Refused, with a message and before any
// question, while a send or a registration waits for URSSAF; none starts until it has ended.
class dbDelete
{
public:
    // True when the data were emptied.
    static QCoro::Task<bool> deleteAllDatas(QPointer<QWidget> context);
};
