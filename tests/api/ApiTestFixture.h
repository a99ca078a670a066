#pragma once

#include "app/data/api/ApiAccessDatas.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// Everything the debug output receives while an object lives.
class CapturedMessages
{
public:
    CapturedMessages();
    ~CapturedMessages();

    QStringList lines() const;
    bool contains(const QString &text) const;
};

// A fresh URSSAF stand-in and a fresh `ApiAccess` pointed at it, holding the server's
// credentials, a time-out of ten seconds and a clock the test can move.
class ApiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets ApiAccess's token and expiry as if a connection had been made.
    void connectDirectly();

    std::unique_ptr<UrssafTestServer> server;
    QDateTime clock;
    CapturedMessages messages;
};
