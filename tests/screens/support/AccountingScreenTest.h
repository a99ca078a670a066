#pragma once

#include "tests/dialogs/DialogTestSupport.h"
#include "tests/screens/support/PrintQString.h"
#include "tests/screens/support/ScreenDriving.h"
#include "tests/support/TempCurrentDir.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <QDateTime>
#include <QPointF>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class SqliteConnection;
class ZuInputText;

// Fixture of the screens over the accounting file: the dialog fixture (a shown 900 x 700 main
// window, immediate animations, a manual kit clock) in a fresh temporary current folder holding
// the own database (business tables created), an accounting file "compta.db" made by the
// fixture builder (with the home-service item "MENAGE") and opened through the accounting link,
// the URSSAF stand-in with `ApiAccess` pointed at it and connected, the settings at their
// defaults and "today" fixed at 15 June 2026, 10:00. Everything is reset afterwards.
class AccountingScreenTest : public DialogTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static QDateTime today() { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); }
    // Adds the dialog registry entries the screens under test open.
    static void registerWindows(const QStringList &ids);
    // Called on the opened own database before its business tables are made.
    virtual void prepareOwnDatabase() {}

    // Drops the URSSAF token (the connection check then fails).
    static void disconnectUrssaf() { disconnectApiAccess(); }
    // Makes the top route the active window, so that focus changes reach its widgets as they
    // reach a user's.
    static void activateTopRoute() { activateTopRouteWindow(); }
    // A click on a control that waits for a possible double click (kit clock) before it acts.
    void tap(QWidget *widget);
    void tapAt(QWidget *widget, QPointF at);
    // Replaces the text of a field as the user types it over its selected text.
    static void type(ZuInputText *field, const QString &text);
    // Replaces the text of a list's search box as the user types it (an empty text: the
    // selection erased).
    static void typeInSearchBox(ZuInputText *searchBox, const QString &text);

    std::unique_ptr<TempCurrentDir> current;
    std::unique_ptr<AccountingDbBuilder> accounting;
    std::unique_ptr<UrssafTestServer> server;
    std::shared_ptr<SqliteConnection> own;
    qint64 homeService = -1;
    // Roads started by the tests, dropped before the globals are reset.
    std::vector<QCoro::Task<>> tasks;
};
