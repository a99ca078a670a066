// A restore killed part-way, then the application started again: the own database is found as
// it was before the restore began and the user is told that the restore was undone.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/settings/SettingData.h"
#include "app/shell/AppFlags.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "tests/backup/InterruptedRestore.h"
#include "tests/support/app/AppHarness.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(InterruptedRestoreStartTest, theStartAfterAKilledRestoreFindsEverythingAsBeforeAndSaysSo)
{
    QStringList before;
    QString failure;
    bool killed = false;
    AppHarness harness({.ownDatabase = [&] {
        // A previous run: its settings (the company number set, so that the start copies none
        // from the accounting file) and customers.
        setting::data->load();
        setting::data->company.numnova = QStringLiteral("SAP123456789");
        ASSERT_TRUE(setting::data->save());
        CustomerModel stored;
        stored.IdKey = QStringLiteral("k-5");
        stored.LastName = QStringLiteral("Stockée");
        stored.ModDate = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        CustomerUtils::insertAsync(stored);
        before = everyTableOfTheOwnDatabase();

        // Then a restore of 300 customers, the settings wiped first, killed after 128 rows.
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (int index = 0; index < 300; ++index)
            rows.push_back({{"IdKey", "k-" + std::to_string(index)},
                            {"ModDate", "2025-01-01 00:00:00.000"},
                            {"LastName", "Nom " + std::to_string(index)}});
        const nlohmann::ordered_json document = {{"backup",
                                                  {{"backupDate", "2024-09-01 10:00:00.000"},
                                                   {"appAlias", "quarvo_desk"},
                                                   {"appVersion", 1.22},
                                                   {"rows", 300}}},
                                                 {"customer", rows}};
        const QString backup = QDir::current().filePath(QStringLiteral("interrompue.json"));
        QFile file(backup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(document.dump()));
        file.close();
        killed = killRestorePartWay(pathUtils::dbSqlitePath() + QDir::separator() +
                                        DatabaseFile::fileName(),
                                    QuarvoCompta::defaultLocation, backup, 128, &failure);
    }});
    ASSERT_TRUE(killed) << failure.toStdString();

    harness.start();
    ZuDialogButtons *told = nullptr;
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        ModalRoute *route = ModalRoute::top();
        told = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
        return told != nullptr;
    }));
    EXPECT_EQ(told->titleText()->text(), QStringLiteral("Restauration interrompue"));
    EXPECT_TRUE(told->messageText()->text().contains(
        QStringLiteral("vos données sont telles qu'elles étaient avant la restauration")));
    EXPECT_TRUE(AppFlags::appInitialized);
    EXPECT_EQ(everyTableOfTheOwnDatabase(), before);
}
