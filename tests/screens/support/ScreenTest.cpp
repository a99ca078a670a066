/*
 * Gives a business-screen test its own database, preferences and settings through process-wide
 * globals, and helps it make files and read what widgets say. SetUp() opens the database before it
 * loads the settings, since they are read from it. TearDown() releases the statements, then the
 * database handle, then the folder lock. visibleTexts() needs no fixture: it gathers the strings
 * of a widget tree, so a test can look for wording without knowing which widget shows it.
 */
#include "tests/screens/support/ScreenTest.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/settings/SettingData.h"
#include "common/core/attributes/dbObject.h"
#include "common/core/database/DataFolderLock.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"
#include "tests/support/accounting/AccountingDbBuilder.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <sqlite3.h>

namespace {

void resetAccountingLink()
{
    QuarvoCompta::dbPath.clear();
    QuarvoCompta::connected = false;
    QuarvoCompta::linkId = 0;
}

} // namespace

void ScreenTest::SetUp()
{
    DialogTest::SetUp();
    pathUtils::setApplicationSupportDirectory(current.filePath(QStringLiteral("support")));
    PreferenceStore::resetShared();
    globalVar::userfileId = -1;
    sqlite::databaseInitialise(DatabaseFile::fileName());
    setting::data = std::make_shared<SettingData>();
    setting::data->load();
    // A copy of the loaded settings: both objects start with the same values but are distinct.
    setting::temp = std::make_shared<SettingData>(*setting::data);
    resetAccountingLink();
    QuarvoCompta::defaultLocation = current.filePath(QStringLiteral("default/rozurorad.db"));
}

void ScreenTest::TearDown()
{
    DialogTest::TearDown();
    resetAccountingLink();
    setting::data = std::make_shared<SettingData>();
    setting::temp = std::make_shared<SettingData>();
    // Comes before the handle is dropped, as SQLite does not fully close a connection while
    // prepared statements on it remain.
    dbObject::releaseStatements();
    sqlite::database.reset();
    DataFolderLock::release();
    globalVar::userfileId = -1;
    PreferenceStore::resetShared();
    pathUtils::setApplicationSupportDirectory(QString());
}

void ScreenTest::makeAccountingFile(const QString &path, bool accounting)
{
    if (accounting) {
        AccountingDbBuilder db(path);
        db.addCustomer().code(QStringLiteral("C0001")).insert();
        db.close();
        return;
    }
    sqlite3 *handle = nullptr;
    // A failed ASSERT returns from this helper alone; the calling test goes on unless it checks
    // for the failure itself.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &handle), SQLITE_OK);
    // Opening a new path writes no database content yet. Creating one unrelated table makes it a
    // real SQLite file.
    ASSERT_EQ(sqlite3_exec(handle, "CREATE TABLE NOTES (Id INTEGER PRIMARY KEY, Text TEXT)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(handle);
}

QString ScreenTest::preferenceFileText() const
{
    QFile file(PreferenceStore::shared().filePath());
    // A file that cannot be opened and an empty one give the same result.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void ScreenTest::activateTopRoute()
{
    ModalRoute *route = topRoute();
    if (!route)
        return;
    QApplication::setActiveWindow(route);
    EXPECT_TRUE(QTest::qWaitForWindowActive(route));
}

// Duplicates are kept: a text found both as a property and through the accessible interface
// appears twice.
QStringList visibleTexts(QWidget *root)
{
    QStringList texts;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren() leaves out the root itself.
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        texts << widget->toolTip() << widget->accessibleName() << widget->accessibleDescription();
        if (auto *caption = qobject_cast<ZuText *>(widget))
            texts << caption->text() << caption->options().textAbove << caption->options().textBelow
                  << caption->options().textAfter;
        if (auto *caption = qobject_cast<vellText *>(widget))
            texts << caption->text();
        if (auto *editor = qobject_cast<QLineEdit *>(widget))
            texts << editor->displayText() << editor->placeholderText();
        // The accessible interface may compute texts that the plain properties above do not hold,
        // such as a value; it can also be null.
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget)) {
            for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description,
                                           QAccessible::Value, QAccessible::Help})
                texts << accessible->text(kind);
        }
    }
    // A null QString compares equal to an empty one, so this drops both kinds.
    texts.removeAll(QString());
    return texts;
}
