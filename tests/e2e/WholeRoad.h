#pragma once

#include "common/core/sql/RowMap.h"
#include "tests/e2e/RoadAccounting.h"
#include "tests/e2e/RoadArtifacts.h"
#include "tests/e2e/WidgetTreeWarnings.h"
#include "tests/support/app/AppHarness.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

class MainView;
class MainWindow;
class MyApp;

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The road of a provider through the real application, from its first start to "Quitter":
// each step drives the running application only through its user interface (RoadDriver) and
// checks what the user and the two databases see. Steps run in order, each from where the last
// one left the application, and each ends with a picture and a check for widget-tree faults.
class WholeRoad : public ::testing::Test
{
protected:
    static inline const QString clientId = QStringLiteral("test-client-id");
    static inline const QString clientSecret = QStringLiteral("test-client-secret");

    // The road runs as the application's users see it: dates and numbers in French.
    void SetUp() override;
    void TearDown() override;

    // The steps (one source file per pair of steps).
    void startOnTheNotConnectedPanel();      // 1
    void linkTheAccountingFile();            // 2
    void changeTheSettings();                // 3
    void connectToUrssaf();                  // 4
    void registerTheCustomer();              // 5
    void prepareThePaymentRequest();         // 6
    void sendThePaymentRequest();            // 7
    void updateTheStatuses();                // 8
    void readTheDashboard();                 // 9
    void backUpAndRestoreIntoAFreshFolder(); // 10
    void aboutBoxThenQuit();                 // 11

    // A run of the application in a fresh folder, with the status labels an installation
    // ships beside the executable.
    void newRun(AppHarness::Options options);
    MyApp &app();
    MainWindow &window();
    // The home page, once it is the dashboard's.
    MainView *home();

    // The picture of a step, once the animations it started have ended.
    void shoot(const QString &name);
    // Keeps bytes that URSSAF received.
    void keep(const QString &fileName, const QByteArray &bytes);
    void expectNoWidgetTreeFault();
    // The build's test-artifacts folder, or the one E2E_ARTIFACTS names (two runs at once
    // each keep their own).
    static QString artifactsFolder();
    // The folder of the road that runs, in artifactsFolder(): "<fixture>.<test>", the road's
    // whole name (each road keeps its own, whatever the order they run in).
    static QString roadFolder();

    // The rows of a query on the application's own database.
    static QList<RowMap> ownRows(const QString &sql, const QVariantList &arguments = {});
    static RowMap ownRow(const QString &sql, const QVariantList &arguments = {});
    // Every column of an accounting row, read apart from the application.
    QStringList accountingRow(const QString &table, qint64 id) const;

    WidgetTreeWarnings warnings;
    RoadArtifacts artifacts{roadFolder()};
    std::optional<AppHarness> harness;
    RoadAccounting accounting;
    QString accountingFile;
    QTemporaryDir kept;
    std::optional<int> exitCode;
    QLocale previousLocale;

    // What the steps learn and later steps check.
    QString idClient;
    qint64 localCustomer = -1;
    qint64 request = -1;
    QString idDemandePaiement;
    QDateTime transferDate;
    double invoiceTotal = 0;
};
