#pragma once

#include "tests/screens/paymentrequest/RequestScreenTest.h"

// The request screens' set-up with the attribute store (the search and settings dialogs read
// their settings there) and the list, customer and search dialogs registered, so that every
// screen of the application can be opened.
class AllScreensTest : public RequestScreenTest
{
protected:
    void prepareOwnDatabase() override;
    void SetUp() override;
};
