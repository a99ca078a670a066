/*
 * Prepares and clears the surroundings of the search dialog tests, and gives them helpers to open
 * the dialog, run a search, store requests and build JSON answers. SetUp fixes the date and
 * connects the global ApiAccess to a local server before a test opens the dialog. TearDown closes
 * the dialog, waits for its task, then resets that shared state.
 */
#include "tests/screens/search/SearchScreenTest.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/schema/database.h"
#include "app/screens/search/SearchResultList.h"
#include "app/screens/search/ShowAtpSearchDialog.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIconButton.h"
#include "tests/screens/support/ScreenDriving.h"
#include "tests/support/requests/StoredRequests.h"

#include <QTest>

void SearchScreenTest::SetUp()
{
    ScreenTest::SetUp();
    database::checkTable();
    database::updateTable();
    today = std::make_unique<FixedToday>(QDateTime(QDate(2024, 3, 15), QTime(14, 0)));
    server = std::make_unique<UrssafTestServer>();
    ApiAccess = ApiAccessDatas();
    connectApiAccess(*server);
}

void SearchScreenTest::TearDown()
{
    Pages::popUntilRoot(&mainWindow());
    if (shown) {
        // An expectation rather than an assertion, so the cleanup below still runs if the task
        // does not finish.
        EXPECT_TRUE(QTest::qWaitFor([this] { return shown->isReady(); }, 30000));
    }
    shown.reset();
    ScreenTest::TearDown();
    // ApiAccess is reset before the server it points to is destroyed.
    ApiAccess = ApiAccessDatas();
    server.reset();
    today.reset();
}

SearchResultList *SearchScreenTest::openSearch()
{
    shown.emplace(ShowAtpSearchDialog(&mainWindow()));
    auto *frame = topContent<CustomModalDialog>();
    return frame ? qobject_cast<SearchResultList *>(frame->body()) : nullptr;
}

ZuDialogButtons *SearchScreenTest::topMessage()
{
    return topContent<ZuDialogButtons>();
}

void SearchScreenTest::searchAndWait(SearchResultList *list)
{
    click(list->searchButton());
    // A failed assertion leaves this helper but not the calling test, which goes on with its own
    // checks.
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isBusy(); }, 15000));
    settle();
}

PaymentRequestModel SearchScreenTest::storeRequest(const QString &atpId, const QDateTime &sendDate,
                                                   const QString &status, qint64 idCustomer)
{
    PaymentRequestModel model =
        sentRequest(atpId, sendDate, status, QStringLiteral("Libellé ") + status);
    model.IdCustomer = idCustomer;
    // The leading :: picks the free function; without it the member of the same name would hide
    // it.
    return ::storeRequest(std::move(model));
}

PaymentRequestModel SearchScreenTest::stored(const QString &atpId)
{
    return storedWithAtpId(atpId);
}

UrssafTestServer::Reply SearchScreenTest::answer(const QList<QByteArray> &results)
{
    UrssafTestServer::Reply reply;
    reply.body = R"({"infoDemandePaiements":[)" + results.join(',') + "]}";
    return reply;
}

QByteArray SearchScreenTest::result(const QByteArray &id, const QByteArray &members)
{
    // The members are pasted in as raw JSON without outer braces, and the comma is added when
    // there are some: "A" alone gives {"idDemandePaiement":"A"}.
    return R"({"idDemandePaiement":")" + id + '"' + (members.isEmpty() ? "" : ",") + members + '}';
}
