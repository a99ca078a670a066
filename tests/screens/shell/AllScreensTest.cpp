/*
 * Creates the attribute store's missing tables in the test's own database, then registers three
 * windows by name after the base class's set-up.
 */
#include "tests/screens/shell/AllScreensTest.h"

#include "common/core/database/StoreSchema.h"

void AllScreensTest::prepareOwnDatabase()
{
    StoreSchema::createMissingTables(*own);
}

void AllScreensTest::SetUp()
{
    RequestScreenTest::SetUp();
    registerWindows({QStringLiteral("customer_list"), QStringLiteral("customer_edit"),
                     QStringLiteral("payment_request_search")});
}
