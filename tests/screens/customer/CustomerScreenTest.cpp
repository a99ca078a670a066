#include "tests/screens/customer/CustomerScreenTest.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/schema/database.h"
#include "app/data/settings/SettingData.h"
#include "app/shell/AppFlags.h"
#include "common/core/database/StoreSchema.h"
#include "common/core/globals/globalVar.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/PreferenceStore.h"
#include "common/core/storage/pathUtils.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/calendar/Today.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

void resetGlobals()
{
    QuarvoCompta::dbPath.clear();
    QuarvoCompta::connected = false;
    QuarvoCompta::database.reset();
    setting::data = std::make_shared<SettingData>();
    setting::temp = std::make_shared<SettingData>();
    globalVar::userfileId = -1;
    ApiAccess = ApiAccessDatas();
    Today::setFixed({});
    AppFlags::reset();
}

} // namespace

void CustomerScreenTest::SetUp()
{
    DialogTest::SetUp();
    resetGlobals();
    Today::setFixed(today());
    for (const QString &id : {QStringLiteral("customer_list"), QStringLiteral("customer_edit")}) {
        if (WindowsManager::instance().indexOf(id) < 0)
            WindowsManager::instance().add(id);
    }

    current = std::make_unique<TempCurrentDir>();
    pathUtils::setApplicationSupportDirectory(current->filePath(QStringLiteral("support")));
    PreferenceStore::resetShared();
    QuarvoCompta::defaultLocation = current->filePath(QStringLiteral("default/none.db"));

    own = SqliteConnection::open(current->filePath(QStringLiteral("quarvo_desk.db")));
    sqlite::database = own;
    StoreSchema::createMissingTables(*own);
    database::checkTable();
    database::updateTable();

    const QString accountingPath = current->filePath(QStringLiteral("compta.db"));
    accounting = std::make_unique<AccountingDbBuilder>(accountingPath);
    homeService = accounting->addItem().reference(QStringLiteral("MENAGE")).insert();
    ASSERT_TRUE(QuarvoCompta::dbConnectToDataBaseFile(accountingPath));

    server = std::make_unique<UrssafTestServer>();
    ApiAccess.apiBaseUrl = server->baseUrl();
    ApiAccess.clientId = QStringLiteral("test-client-id");
    ApiAccess.clientSecret = QStringLiteral("test-client-secret");
    ApiAccess.transferTimeout = std::chrono::seconds(10);
    ApiAccess.accessToken = server->accessToken();
    ApiAccess.expiration = QDateTime::currentDateTime().addSecs(3600);
}

void CustomerScreenTest::TearDown()
{
    DialogTest::TearDown();
    resetGlobals();
    server.reset();
    sqlite::database.reset();
    own.reset();
    accounting.reset();
    PreferenceStore::resetShared();
    pathUtils::setApplicationSupportDirectory(QString());
    current.reset();
}

void CustomerScreenTest::disconnectUrssaf()
{
    ApiAccess.accessToken.clear();
    ApiAccess.expiration.reset();
}

CustomerModel validCustomer()
{
    CustomerModel c;
    c.Id = -1;
    c.IdKey = QStringLiteral("0b4c0a80-dac1-11ee-8000-0242ac120002");
    c.AddDate = c.ModDate = c.DeletedDate = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
    c.CivilityCode = 2;
    c.Civility = QStringLiteral("Madame");
    c.LastName = QStringLiteral("Durand");
    c.UseName = QStringLiteral("Martin-Durand");
    c.FirstName = QStringLiteral("Marie Anne");
    c.DateOfBirth = QDateTime(QDate(1980, 4, 12), QTime(0, 0));
    c.CountryCodeOfBirth = QStringLiteral("99100");
    c.CountryOfBirth = QStringLiteral("FRANCE");
    c.CityPostCodeOfBirth = QStringLiteral("69001");
    c.CityCodeOfBirth = QStringLiteral("381");
    c.CityOfBirth = QStringLiteral("Lyon 1er Arrondissement");
    c.DepartmentCodeOfBirth = QStringLiteral("069");
    c.Phone = QStringLiteral("0612345678");
    c.Email = QStringLiteral("marie.durand@example.fr");
    c.AddressNo = QStringLiteral("12");
    c.AddressTypeCode = QStringLiteral("R");
    c.AddressType = QStringLiteral("Rue");
    c.Address = QStringLiteral("de la Paix");
    c.PostCode = QStringLiteral("75011");
    c.City = QStringLiteral("Paris 11e Arrondissement");
    c.CityCode = QStringLiteral("75111");
    c.CountryCode = QStringLiteral("99100");
    c.Country = QStringLiteral("FRANCE");
    c.BankHolder = QStringLiteral("Madame Marie Durand");
    c.BankIBAN = QStringLiteral("FR7630006000011234567890189");
    c.BankBIC = QStringLiteral("BNPAFRPPXXX");
    return c;
}

qint64 CustomerScreenTest::addAccountingCustomer(const QString &code, const QString &civility,
                                                 const QString &name, const QString &foreName)
{
    const qint64 id =
        accounting->addCustomer().code(code).person(civility, name, foreName).insert();
    const qint64 invoice = accounting->addInvoice().customer(id).insert();
    accounting->addLine(invoice).item(homeService).insert();
    return id;
}

QuarvoComptaCustomerModel CustomerScreenTest::accountingCustomer(qint64 id)
{
    QuarvoComptaCustomerDataSet customers;
    customers.idFilter = id;
    return customers.fill() > 0 ? customers.rows()[0] : QuarvoComptaCustomerModel();
}

qint64 CustomerScreenTest::localCustomerCount()
{
    return own->query(QStringLiteral("SELECT COUNT(*) AS n FROM [CUSTOMER]"))
        .first()
        .value(u"n")
        .toLongLong();
}

CustomerModel CustomerScreenTest::localCustomerOf(qint64 accountingId)
{
    return CustomerUtils::getAsync({.idCustomerQVO = accountingId});
}

bool CustomerScreenTest::waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void CustomerScreenTest::activateTopRoute()
{
    ModalRoute *route = ModalRoute::top();
    if (!route)
        return;
    QApplication::setActiveWindow(route);
    EXPECT_TRUE(QTest::qWaitForWindowActive(route));
}

void CustomerScreenTest::clickAt(QWidget *widget, QPointF at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.toPoint());
}

void CustomerScreenTest::tap(QWidget *widget)
{
    tapAt(widget, widget->rect().center());
}

void CustomerScreenTest::tapAt(QWidget *widget, QPointF at)
{
    clickAt(widget, at);
    clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    settle();
}

void CustomerScreenTest::pressCross()
{
    tap(topFrame()->closeCross()->icon());
}

QWidget *frameBody(CustomModalDialog *frame)
{
    return frame->body();
}

CustomModalDialog *topFrame()
{
    ModalRoute *route = ModalRoute::top();
    return route ? qobject_cast<CustomModalDialog *>(route->content()) : nullptr;
}
