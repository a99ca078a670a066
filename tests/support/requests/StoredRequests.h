#pragma once

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

// Payment requests written to the own database and read back, for tests.

// A new request sent to URSSAF under `atpId` on `sendDate`, with that status (not stored).
inline PaymentRequestModel sentRequest(const QString &atpId, const QDateTime &sendDate,
                                       const QString &status, const QString &statusLabel = {})
{
    PaymentRequestModel model = PaymentRequestHelper::New();
    model.AtpIdDemandePaiement = atpId;
    model.RequestSend = true;
    model.RequestSendDate = sendDate;
    model.StatusCode = status;
    model.StatusLabel = statusLabel;
    return model;
}

// Stores `model` as a new row; the model with its Id.
inline PaymentRequestModel storeRequest(PaymentRequestModel model)
{
    PaymentRequestDataSet requests;
    requests.addRow(model);
    model.Id = requests.sqlUpdateCurrent();
    return model;
}

// The one stored request with that URSSAF identifier (deleted ones included); a failure when
// there is not exactly one.
inline PaymentRequestModel storedWithAtpId(const QString &atpId)
{
    PaymentRequestDataSet requests({.defaultFilters = false});
    requests.filter = QStringLiteral("[PAYMENT_REQUEST].[AtpIdDemandePaiement] = ?");
    requests.filterArguments = {atpId};
    requests.fill();
    EXPECT_EQ(requests.length(), 1) << atpId.toStdString();
    return requests.row();
}
