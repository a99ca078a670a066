/*
 * Builds and clears the process-wide state that a screen test over an accounting file needs, and
 * sends taps and typed text to widgets. SetUp() resets the globals first, then puts the folder,
 * the own database, the accounting link and the API session in place, in that order. TearDown()
 * drops the started tasks, runs the same reset, then releases the server and the databases. The
 * input helpers let the event loop settle after their input, so a test can check the outcome
 * straight away.
 */
#include "tests/screens/support/AccountingScreenTest.h"

#include "app/data/accounting/link/AccountingLinkKeeper.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/shell/AppFlags.h"
#include "app/shell/AppServices.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

void resetGlobals()
{
    QuarvoCompta::dbPath.clear();
    QuarvoCompta::connected = false;
    QuarvoCompta::linkId = 0;
    QuarvoCompta::lastFailure.reset();
    AccountingLinkKeeper::shared().reset();
    // Two separate objects, so that a change made to one does not show in the other.
    setting::data = std::make_shared<SettingData>();
    setting::temp = std::make_shared<SettingData>();
    globalVar::userfileId = -1;
    ApiAccess = ApiAccessDatas();
    // Services an earlier test installed may be gone: the roads ask for the network.
    AppServices::install({});
    Today::setFixed({});
    AppFlags::reset();
}

} // namespace

void AccountingScreenTest::SetUp()
{
    DialogTest::SetUp();
    resetGlobals();
    // Set after resetGlobals(), which has just passed an empty value for the fixed day.
    Today::setFixed(today());

    current = std::make_unique<TempCurrentDir>();
    pathUtils::setApplicationSupportDirectory(current->filePath(QStringLiteral("support")));
    PreferenceStore::resetShared();
    QuarvoCompta::defaultLocation = current->filePath(QStringLiteral("default/none.db"));

    own = SqliteConnection::open(current->filePath(QStringLiteral("quarvo_desk.db")));
    // The global and the fixture refer to the same connection, so the hook and the table calls
    // below work on one database.
    sqlite::database = own;
    prepareOwnDatabase();
    database::checkTable();
    database::updateTable();

    const QString accountingPath = current->filePath(QStringLiteral("compta.db"));
    accounting = std::make_unique<AccountingDbBuilder>(accountingPath);
    homeService = accounting->addItem().reference(QStringLiteral("MENAGE")).insert();
    // A failure here returns before the server is made. Google Test then skips the test body but
    // still runs TearDown(), where resetting the null pointer does nothing.
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(accountingPath)));

    server = std::make_unique<UrssafTestServer>();
    connectApiAccess(*server);
}

void AccountingScreenTest::TearDown()
{
    DialogTest::TearDown();
    tasks.clear();
    resetGlobals();
    server.reset();
    sqlite::database.reset();
    own.reset();
    accounting.reset();
    PreferenceStore::resetShared();
    pathUtils::setApplicationSupportDirectory(QString());
    // Last, because both database files lie in this folder and their holders are released above.
    current.reset();
}

void AccountingScreenTest::registerWindows(const QStringList &ids)
{
    for (const QString &id : ids) {
        // An id that is already registered is skipped, so repeated calls add it once.
        if (WindowsManager::instance().indexOf(id) < 0)
            WindowsManager::instance().add(id);
    }
}

void AccountingScreenTest::tap(QWidget *widget)
{
    tapAt(widget, widget->rect().center());
}

void AccountingScreenTest::tapAt(QWidget *widget, QPointF at)
{
    clickAt(widget, at);
    // The kit clock is manual, so it has to be moved past the double-click interval: with 400 ms
    // it advances by 401.
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    settle();
}

void AccountingScreenTest::type(ZuInputText *field, const QString &text)
{
    field->editor()->setFocus();
    settle();
    // The first key typed replaces the whole selection, so the old text needs no separate erasing.
    field->editor()->selectAll();
    QTest::keyClicks(field->editor(), text);
    settle();
}

void AccountingScreenTest::typeInSearchBox(ZuInputText *searchBox, const QString &text)
{
    activateTopRoute();
    FieldLineEdit *editor = searchBox->editor();
    editor->setFocus();
    editor->selectAll();
    // Typing an empty string sends no key at all, so Backspace is what erases the selection.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        QTest::keyClicks(editor, text);
    settle();
}
