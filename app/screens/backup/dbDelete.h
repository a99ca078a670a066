#pragma once

#include "app/data/roads/OwedAccountingWrites.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

// Emptying the program's data (the hidden "Outils" entry): after the three-tap confirmation
// the user-data tables are emptied, the combo-box list and the settings are reloaded, and the
// user is told. The open dialogs are closed first. Refused, with a message and before any
// question, while a send or a registration waits for URSSAF; none starts until it has ended.
// URSSAF's references the accounting file is owed go with the rows that keep them: those the
// linked file can take are written into it first, the others are named in the confirmation.
class dbDelete
{
public:
    // True when the data were emptied.
    static QCoro::Task<bool> deleteAllDatas(QPointer<QWidget> context);
    // What the confirmation says of the writes still owed to the accounting file (their count,
    // what each is for and URSSAF's reference; for those the linked file holds the row of under
    // names the user must confirm, the answer awaited and where to give it); empty when none is.
    static QString lostWritesText(const QList<OwedAccountingWrites::WaitingWrite> &owed);
};
