// Steps 10 and 11: a backup from "Outils", restored into a fresh data folder, then the about box
// and "Quitter".

#include "tests/e2e/WholeRoad.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/screens/about/AboutFormContent.h"
#include "app/screens/about/ShowAboutForm.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/backup/BackupNames.h"
#include "common/core/database/DatabaseFile.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIconButton.h"
#include "tests/e2e/AccountingRows.h"
#include "tests/e2e/RoadDriver.h"
#include "tests/support/app/HarnessSecureStore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The values of `member` in the rows of the backup's array `name`.
QStringList valuesIn(const QJsonObject &backup, const QString &name, const QString &member)
{
    QStringList values;
    for (const QJsonValue &row : backup.value(name).toArray())
        values << row.toObject().value(member).toString();
    return values;
}

} // namespace

void WholeRoad::backUpAndRestoreIntoAFreshFolder()
{
    using namespace RoadDriver;
    SCOPED_TRACE("10. backup and restore");
    const QString fileName = BackupNames::fileName(
        QString::fromLatin1(DatabaseFile::applicationAlias), QDate::currentDate());
    const QString folder = harness->folder() + QStringLiteral("/sauvegardes");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString backupPath = folder + QLatin1Char('/') + fileName;
    harness->fileDialogs().choices = {backupPath};

    ASSERT_TRUE(choose(app(), {QStringLiteral("Outils"), QStringLiteral("Base de données"),
                               QStringLiteral("Sauvegarder les données")}));
    ZuDialogButtons *confirm = message(QStringLiteral("Créer une sauvegarde"));
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(answer(confirm, ModalDialogActionResults::yes));
    ZuDialogButtons *done = message(QStringLiteral("Sauvegarde terminée"));
    ASSERT_NE(done, nullptr) << topMessageTitle().toStdString();
    shoot(QStringLiteral("10-backup"));
    ASSERT_TRUE(answer(done, ModalDialogActionResults::close));

    // The file holds the customer and the request, and no credential.
    QFile file(backupPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    const QJsonObject backup = QJsonDocument::fromJson(text).object();
    EXPECT_TRUE(valuesIn(backup, QStringLiteral("customer"), QStringLiteral("AtpIdClient"))
                    .contains(idClient));
    EXPECT_TRUE(
        valuesIn(backup, QStringLiteral("paymentrequest"), QStringLiteral("AtpIdDemandePaiement"))
            .contains(idDemandePaiement));
    for (const QString &secret : {clientId, clientSecret, harness->server().accessToken()})
        EXPECT_FALSE(text.contains(secret.toUtf8())) << "no credential in the backup";

    // The backup and the accounting file taken along; the first run ends.
    const QString keptBackup = kept.filePath(fileName);
    ASSERT_TRUE(QFile::copy(backupPath, keptBackup));
    const QString keptAccounting = kept.filePath(QStringLiteral("compta.db"));
    ASSERT_TRUE(AccountingRows::copyFile(accountingFile, keptAccounting));
    harness.reset();

    // A fresh data folder, the same accounting file at its default place.
    AppHarness::Options options;
    options.accountingFile = false;
    newRun(std::move(options));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(harness->defaultAccountingPath()).absolutePath()));
    ASSERT_TRUE(QFile::copy(keptAccounting, harness->defaultAccountingPath()));
    accountingFile = harness->defaultAccountingPath();
    harness->start();
    ASSERT_TRUE(AppHarness::waitUntil([&] {
        return AppFlags::appInitialized && AppFlags::homePageBuilt && QuarvoCompta::connected;
    }));
    EXPECT_EQ(ownRow(QStringLiteral("SELECT COUNT(*) AS n FROM [CUSTOMER]")).value(u"n").toInt(),
              0);

    // The restore's menu entry is hidden: its screen is opened through the shell's screen
    // table, as that entry would; from there on the user answers the real dialogs.
    harness->fileDialogs().choices = {keptBackup};
    QCoro::Task<void> restore = ScreenActions::open(ScreenAction::databaseRestore, &window());
    ZuDialogButtons *ask = message(QStringLiteral("Restaurer une sauvegarde"));
    ASSERT_NE(ask, nullptr) << topMessageTitle().toStdString();
    shoot(QStringLiteral("10-restore"));
    ASSERT_TRUE(answer(ask, ModalDialogActionResults::yes));
    // Its end is told once the restore has committed.
    ZuDialogButtons *restored = message(QStringLiteral("Restauration terminée"));
    ASSERT_NE(restored, nullptr) << topMessageTitle().toStdString();
    ASSERT_TRUE(answer(restored, ModalDialogActionResults::close));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return restore.isReady(); }));
    ASSERT_TRUE(noDialog());

    // The customer is back, with its URSSAF identifier and its link to the accounting customer.
    const RowMap customer =
        ownRow(QStringLiteral("SELECT [LastName], [AtpIdClient], [IdCustomerQVO] FROM [CUSTOMER] "
                              "WHERE [Deleted] = 0"));
    EXPECT_EQ(customer.value(u"LastName").toString(), QStringLiteral("DUBOIS"));
    EXPECT_EQ(customer.value(u"AtpIdClient").toString(), idClient);
    EXPECT_EQ(customer.value(u"IdCustomerQVO").toLongLong(), accounting.dubois);
    shoot(QStringLiteral("10-restored"));
    expectNoWidgetTreeFault();
}

void WholeRoad::aboutBoxThenQuit()
{
    using namespace RoadDriver;
    SCOPED_TRACE("11. about box and quit");
    ASSERT_TRUE(choose(app(), {QStringLiteral("?"), QStringLiteral("À propos de")}));
    AboutFormContent *about = waitForBody<AboutFormContent>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(aboutFormOpen());
    shoot(QStringLiteral("11-about"));
    click(about->okButton());
    ASSERT_TRUE(AppHarness::waitUntil([] { return !aboutFormOpen(); }));

    ASSERT_TRUE(choose(app(), {QStringLiteral("Fichier"), QStringLiteral("Quitter")}));
    ASSERT_TRUE(AppHarness::waitUntil([&] { return exitCode.has_value(); }));
    EXPECT_EQ(*exitCode, 0);
    expectNoWidgetTreeFault();
}
