#include "tests/accounting/AccountingTestFixture.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"

namespace {

void resetLink()
{
    QuarvoCompta::dbPath.clear();
    QuarvoCompta::connected = false;
    QuarvoCompta::database.reset();
    QuarvoComptaCustomerDataSet::showAllSetting = nullptr;
}

} // namespace

AccountingTest::AccountingTest()
    : accountingPath(current.filePath(QStringLiteral("compta.db")))
    , db(accountingPath)
{
    pathUtils::setApplicationSupportDirectory(current.filePath(QStringLiteral("support")));
    PreferenceStore::resetShared();
    resetLink();
    QuarvoCompta::defaultLocation = current.filePath(QStringLiteral("default/rozurorad.db"));
}

AccountingTest::~AccountingTest()
{
    resetLink();
    PreferenceStore::resetShared();
    pathUtils::setApplicationSupportDirectory(QString());
}

void AccountingTest::connect()
{
    ASSERT_TRUE(QuarvoCompta::dbConnectToDataBaseFile(accountingPath));
}
