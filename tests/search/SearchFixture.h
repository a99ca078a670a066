#pragma once

#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "tests/api/ApiTestFixture.h"
#include "tests/search/QStringPrinter.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>

// The URSSAF stand-in and a connected ApiAccess (ApiTest), with a fresh own database file in
// a temporary folder holding the business tables.
class SearchFixture : public ApiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores a sent request with that URSSAF identifier, send date and status.
    PaymentRequestModel addRequest(const QString &atpId, const QDateTime &sendDate,
                                   const QString &status = QStringLiteral("10"));
    // Stores `model` as it is and gives it with its Id.
    PaymentRequestModel store(PaymentRequestModel model);
    // The stored request with that URSSAF identifier, read back from the file.
    PaymentRequestModel stored(const QString &atpId);

    // A 200 search answer with these result objects (JSON texts), as UTF-8 JSON.
    static UrssafTestServer::Reply answer(const QList<QByteArray> &results,
                                          const QByteArray &contentType = "application/json");
    // The identifiers asked for by each search call, in order.
    QList<QStringList> askedIds() const;
    // The "dateDebut" and "dateFin" texts of each search call, in order.
    QList<QPair<QString, QString>> askedDates() const;

    QTemporaryDir dir;
};
