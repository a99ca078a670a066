/*
 * Resets the static link, settings and preference store around each test, since they outlive the
 * fixture, and runs the link's coroutines to their end so tests stay synchronous.
 */
#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/settings/SettingData.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"

#include <QCoro/QCoroTask>

namespace {

void resetLink()
{
    QuarvoCompta::dbPath.clear();
    QuarvoCompta::connected = false;
    QuarvoCompta::linkId = 0;
    // Customers without home-service lines are left out unless a test asks for them.
    setting::data = std::make_shared<SettingData>();
    setting::data->customer.showAll = false;
}

} // namespace

// Members initialise in declaration order, so `current` must stay declared before `accountingPath`
// and `db`, which are built from it.
AccountingTest::AccountingTest()
    : accountingPath(current.filePath(QStringLiteral("compta.db")))
    , db(accountingPath)
{
    pathUtils::setApplicationSupportDirectory(current.filePath(QStringLiteral("support")));
    PreferenceStore::resetShared();
    resetLink();
    QuarvoCompta::defaultLocation = current.filePath(QStringLiteral("default/rozurorad.db"));
}

// The body runs before the members are destroyed, so the link is cleared while `current` still
// exists.
AccountingTest::~AccountingTest()
{
    resetLink();
    PreferenceStore::resetShared();
    pathUtils::setApplicationSupportDirectory(QString());
}

bool AccountingTest::startUp()
{
    return QCoro::waitFor(QuarvoCompta::connectAsync());
}

bool AccountingTest::checkedAgain()
{
    QCoro::waitFor(QuarvoCompta::checkConnectAsync());
    return QuarvoCompta::connected;
}

void AccountingTest::connect()
{
    // A failed ASSERT returns from this helper only; the calling test's body goes on.
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accountingPath)));
}
