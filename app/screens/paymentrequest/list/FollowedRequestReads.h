#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/core/records/RowList.h"

#include <QList>

// The requests the open lists read again once they were written (StoredRowChanges): one read
// per run of ids, shared by every list that asks for the same run before rows are told again.
// The dashboard's three lists and the dialog's hold the same requests and take the same runs,
// which are then read once. Interface thread only.
namespace FollowedRequestReads {

// The stored requests of `ids` (those deleted or gone are left out), in no order; the rows are
// shared with the other readers of the run: copy them, never change them. Throws SqlError.
RowList<PaymentRequestModel> read(const QList<qint64> &ids);

} // namespace FollowedRequestReads
