#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/core/sql/SqliteConnection.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A fresh own database with its business tables, opened as the main database, and a small
// set of payment requests of `year` and the year before stored in it.
class DashboardFixture : public ::testing::Test
{
protected:
    static constexpr int year = 2024;

    DashboardFixture();
    ~DashboardFixture() override;

    struct Request
    {
        bool send = false;
        const char *idDemande = "";
        const char *status = "";
        std::optional<QDateTime> sent;
        double invoiceTTC = 0;
        std::optional<QDateTime> transfer;
        double transferAmount = 0;
    };
    void store(const Request &request);
    // The fixture's requests: see the .cpp for what each one stands for.
    void storeYearOfRequests();

    static QDateTime at(int year, int month, int day);

    QTemporaryDir dir;
    std::shared_ptr<SqliteConnection> own;
};
