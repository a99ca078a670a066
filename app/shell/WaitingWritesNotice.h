#pragma once

#include "app/data/roads/OwedAccountingWrites.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

// Tells the user, over the top window (else `window`), of the owed writes the keeper found
// waiting for the accounting file that holds their row: the invoice marks first, then the
// registrations, each with URSSAF's reference.
QCoro::Task<> tellWritesWaitingForTheirFile(QPointer<QWidget> window,
                                            QList<OwedAccountingWrites::WaitingWrite> waiting);
