#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/core/records/RowList.h"

#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <exception>

class PaymentRequestDataSet;

// The rows a payment request list reads (`PaymentRequestDataSet::fill` with the list's own
// condition and customer), or the status synchronisation the requests it follows, read off the
// interface thread: a hundred thousand requests take seconds to read and order, during which
// the window keeps turning. A read-only connection of
// its own to the application's file, on a worker thread; a database that is not a file has no
// other connection and is read here. A damaged file is told as the application's own reads
// tell it.
namespace RequestListRead {

struct Outcome
{
    RowList<PaymentRequestModel> rows;
    // The read failed (SqlError, or any other failure); no row then.
    std::exception_ptr failure;
};

// What a list's data set asks of the file: its condition and its customer.
struct Question
{
    QString filter;
    QVariantList filterArguments;
    qint64 idCustomer = -1;

    static Question of(const PaymentRequestDataSet &set);
};

QCoro::Task<Outcome> read(Question question);

} // namespace RequestListRead
