// Searching URSSAF from the search dialog, over the local URSSAF stand-in and a real own
// database.

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/ApiJson.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/search/SearchQuery.h"
#include "app/screens/search/SearchResultList.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuNotice.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "tests/screens/search/SearchScreenTest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Endpoint = UrssafTestServer::Endpoint;
using Reply = UrssafTestServer::Reply;

namespace {

QDateTime resultDay(int month, int dayOfMonth, int hour = 0)
{
    return QDateTime(QDate(2024, month, dayOfMonth), QTime(hour, 0));
}

// Reads the rows from the list's results rather than from the grid, so the order checked is that
// of the data behind the display.
QStringList shownIds(SearchResultList *list)
{
    QStringList ids;
    for (const SearchModel &row : list->results().rows())
        ids << row.idDemandePaiement;
    return ids;
}

// Flattens one grid row into its texts. A cell with a child gives one entry per text part and
// skips its other parts, so a cell can add several entries or none. Indexes into the returned list
// match the columns as long as each cell holds exactly one text.
QStringList cellTexts(SearchResultList *list, int index)
{
    QStringList texts;
    for (const BodyCellListView &cell : list->controller().rowChild(index).cells) {
        if (cell.child) {
            for (const CellPart &part : cell.child->parts) {
                if (const auto *text = std::get_if<CellText>(&part))
                    texts << text->text;
            }
        } else {
            texts << cell.text;
        }
    }
    return texts;
}

// An error answer with a JSON body, for a window that the server refuses with the given HTTP
// status.
Reply failure(int status)
{
    Reply reply;
    reply.status = status;
    reply.body = R"({"code":"ERR_TECHNIQUE","message":"indisponible"})";
    return reply;
}

} // namespace

class SearchResultsTest : public SearchScreenTest
{
protected:
    // The search period: 1 to 7 March (four two-day windows).
    SearchResultList *openOnFirstWeekOfMarch()
    {
        SearchResultList *list = openSearch();
        if (!list)
            return nullptr;
        // The 18:00 end leaves a remainder after the three full windows from 1 March: 7 March from
        // midnight to 18:00, which becomes the fourth window. Tests that queue one reply per
        // window depend on this count.
        list->periodField()->setEndDateChange(resultDay(3, 7, 18));
        list->periodField()->setBeginDateChange(resultDay(3, 1));
        settle();
        return list;
    }
};

TEST_F(SearchResultsTest, onePostPerWindowAFailingWindowSkippedResultsSortedAndRequestsUpdated)
{
    // LATE is stored before EARLY, so the order of insertion is not the order expected on screen.
    // Both start with the default status "10", which lets the later checks on "30" and "70" prove
    // an update.
    storeRequest(QStringLiteral("LATE"), resultDay(3, 6, 9));
    storeRequest(QStringLiteral("EARLY"), resultDay(3, 2, 9));
    SearchResultList *list = openOnFirstWeekOfMarch();
    ASSERT_NE(list, nullptr);
    const auto windows = SearchQuery::windows(list->period().begin, list->period().end);
    // Four replies are queued below, one per window. With another count the replies would fall on
    // the wrong windows, so the test stops here.
    ASSERT_EQ(windows.size(), 4);

    // Answers in window order (1-3, 3-5, 5-7 and 7 March): a stored request is matched in the
    // window whose answer names it; the second window fails.
    server->enqueue(Endpoint::search,
                    answer({result("EARLY", R"("statut":{"code":"30","libelle":"Validée"})")}));
    // The failure sits between two good answers: LATE, which comes from the third window, can be
    // shown only if the search goes on after the error.
    server->enqueue(Endpoint::search, failure(500));
    server->enqueue(Endpoint::search,
                    answer({result("LATE", R"("statut":{"code":"70","libelle":"Payée"},)"
                                           R"("infoVirement":{"mntVirement":120.5,)"
                                           R"("dateVirement":"2024-03-10T00:00:00"})")}));
    server->enqueue(Endpoint::search,
                    answer({result("UNKNOWN", R"("statut":{"code":"10","libelle":"Reçue"},)"
                                              R"("demandePaiement":{"numFactureTiers":"F-9",)"
                                              R"("mntFactureTTC":80.5,"idClient":"C-9"})")}));
    searchAndWait(list);

    // Requests are compared with the windows index by index, so the windows must be asked in date
    // order as well as all be asked.
    const QList<UrssafTestServer::Request> calls = server->requests(Endpoint::search);
    ASSERT_EQ(calls.size(), windows.size()) << "one POST per two-day window, the failing included";
    for (int at = 0; at < windows.size(); ++at) {
        const QJsonObject body = QJsonDocument::fromJson(calls[at].body).object();
        EXPECT_EQ(body.value(QStringLiteral("dateDebut")).toString(),
                  ApiJson::dateText(windows[at].first));
        EXPECT_EQ(body.value(QStringLiteral("dateFin")).toString(),
                  ApiJson::dateText(windows[at].second));
    }

    // Sorted by send date; a result no stored request matches has none (counted as now).
    EXPECT_EQ(shownIds(list), (QStringList{"EARLY", "LATE", "UNKNOWN"}));
    EXPECT_TRUE(list->isSearched());
    EXPECT_FALSE(list->isBusy());
    // isVisibleTo asks whether the widget would show if the list did, so the check does not depend
    // on the dialog window itself being on screen.
    EXPECT_FALSE(list->busyIndicator()->isVisibleTo(list));
    EXPECT_FALSE(list->isNoResultShown());
    EXPECT_EQ(list->selectedId(), list->results().rows()[0].Id) << "the first result selected";
    EXPECT_EQ(list->grid()->selectedIndex(), 0);

    const QStringList early = cellTexts(list, 0);
    EXPECT_EQ(early[0], Date::getLocalString(resultDay(3, 2, 9)));
    EXPECT_EQ(early.last(), QStringLiteral("Validée"));
    // UNKNOWN matches no stored request, so its send date is "-" and its customer is empty. Its
    // invoice number and 80.5 amount come from the answer, and with no transfer sent the transfer
    // amount is shown as zero.
    const QStringList unknown = cellTexts(list, 2);
    EXPECT_EQ(unknown, (QStringList{"-", "F-9", "", Currency::formatToString(80.5),
                                    Currency::formatToString(0), QStringLiteral("Reçue")}));

    // The matching stored requests took what URSSAF sent.
    EXPECT_EQ(stored(QStringLiteral("EARLY")).StatusCode, QStringLiteral("30"));
    // Read back from the database after the search, not from the rows shown, so this proves that
    // the status and the transfer were saved.
    const PaymentRequestModel late = stored(QStringLiteral("LATE"));
    EXPECT_EQ(late.StatusCode, QStringLiteral("70"));
    EXPECT_EQ(late.StatusLabel, QStringLiteral("Payée"));
    EXPECT_DOUBLE_EQ(late.TransfertAmount, 120.5);
}

// URSSAF's period is on the invoice date: a request invoiced within it may have been sent after
// it, and is shown with its send date and customer all the same, and takes what URSSAF sent.
TEST_F(SearchResultsTest, aRequestInvoicedInThePeriodAndSentAfterItShowsItsDateAndCustomer)
{
    CustomerModel customer = CustomerHelper::New();
    customer.LastName = QStringLiteral("FAURE");
    customer.FirstName = QStringLiteral("Elise");
    // The customer goes in first because the request needs its identifier. The check that follows
    // matters, since storeRequest uses -1 when no customer is given.
    const qint64 idCustomer = CustomerUtils::insertAsync(customer);
    ASSERT_GT(idCustomer, 0);
    // 12 March lies five days after the end of the searched period, while the invoice date in the
    // answer, 2 March, lies within it. A lookup of stored requests limited to the searched dates
    // would miss this one.
    const QDateTime sent = resultDay(3, 12, 9);
    storeRequest(QStringLiteral("SENT-LATER"), sent, QStringLiteral("10"), idCustomer);
    SearchResultList *list = openOnFirstWeekOfMarch();
    ASSERT_NE(list, nullptr);

    // One reply is queued for four windows, so the first window receives it and the others get the
    // server's default reply.
    server->enqueue(Endpoint::search,
                    answer({result("SENT-LATER", R"("statut":{"code":"30","libelle":"Validée"},)"
                                                 R"("demandePaiement":{"numFactureTiers":"F-12",)"
                                                 R"("dateFacture":"2024-03-02T00:00:00",)"
                                                 R"("mntFactureTTC":133,"idClient":"C-12"})")}));
    searchAndWait(list);

    ASSERT_EQ(shownIds(list), QStringList{"SENT-LATER"});
    const QStringList cells = cellTexts(list, 0);
    ASSERT_GE(cells.size(), 3);
    EXPECT_EQ(cells[0], Date::getLocalString(sent));
    EXPECT_EQ(cells[1], QStringLiteral("F-12"));
    // The name comes from the stored customer, last name first; the answer itself carries just the
    // identifier "C-12".
    EXPECT_EQ(cells[2], QStringLiteral("FAURE Elise"));
    EXPECT_EQ(stored(QStringLiteral("SENT-LATER")).StatusCode, QStringLiteral("30"));
}

TEST_F(SearchResultsTest, aPeriodWithoutAnswerShowsTheNoResultMessageWithBothDates)
{
    SearchResultList *list = openOnFirstWeekOfMarch();
    ASSERT_NE(list, nullptr);
    // No reply is queued, so each window gets the server's default reply, and the test relies on
    // that reply holding no result.
    searchAndWait(list);

    EXPECT_TRUE(list->isNoResultShown());
    EXPECT_TRUE(list->noResultLabel()->isVisibleTo(list));
    EXPECT_TRUE(list->noResultIcon()->isVisibleTo(list));
    EXPECT_EQ(list->noResultLabel()->text(),
              QStringLiteral("Aucunes informations sur des demandes n'ont été trouvés. \nPour la "
                             "période allant du ") +
                  Date::getLocalString(resultDay(3, 1)) + QStringLiteral(" au ") +
                  Date::getLocalString(resultDay(3, 7, 18)));
    // With no row to select, the selected identifier is -1.
    EXPECT_EQ(list->selectedId(), -1);
    // Screen readers are told what the search ended with, as a notification shown.
    ASSERT_NE(list->toldResult(), nullptr);
    EXPECT_TRUE(list->toldResult()->isVisible());
    EXPECT_EQ(list->toldResult()->text(), list->noResultLabel()->text());

    // A new search hides the message while it runs.
    server->enqueue(Endpoint::search, answer({result("A")}));
    // Pressed directly instead of through searchAndWait, which would return after the search had
    // ended, too late to see the busy state and the hidden message.
    click(list->searchButton());
    EXPECT_TRUE(list->isBusy());
    EXPECT_FALSE(list->isNoResultShown());
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isBusy(); }, 15000));
    EXPECT_EQ(shownIds(list), QStringList{"A"});
    EXPECT_FALSE(list->isNoResultShown());
    ASSERT_NE(list->toldResult(), nullptr);
    // The single queued answer goes to the first of the four windows and the rest add nothing,
    // hence one result and the singular wording.
    EXPECT_EQ(list->toldResult()->text(), QStringLiteral("1 demande trouvée"));
}

// A search URSSAF could not answer is never told as one that found nothing: a refused token
// (dropped, as a logout does) and an unreachable server say so.
TEST_F(SearchResultsTest, aSearchThatCouldNotBeMadeSaysSoInsteadOfNoResult)
{
    SearchResultList *list = openOnFirstWeekOfMarch();
    ASSERT_NE(list, nullptr);
    // Set as the default reply rather than queued, so that a further window would be refused too.
    // The request count of 1 below then shows that the search stopped by itself after the first
    // refusal.
    server->setDefaultReply(Endpoint::search, UrssafTestServer::unauthorized());
    searchAndWait(list);

    // The same label serves for both outcomes, so this flag is also true after a search that
    // failed; the text tells the two apart.
    EXPECT_TRUE(list->isNoResultShown());
    const QString text = list->noResultLabel()->text();
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("La recherche n'a pas pu être effectuée\u00A0: L'Urssaf "
                                       "n'accepte plus la connexion en cours")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Aucunes informations")));
    EXPECT_TRUE(ApiAccess.accessToken.isEmpty()) << "the refused token was dropped";
    EXPECT_EQ(server->requests(Endpoint::search).size(), 1)
        << "the next windows are not asked with a refused token";
}

TEST_F(SearchResultsTest, aSecondSearchWhileOneRunsNeverMixesTheirResults)
{
    // Short enough for the hanging request to give up within the test, yet long enough for the
    // second search to finish first. ApiAccess is global; TearDown puts its defaults back.
    ApiAccess.transferTimeout = std::chrono::milliseconds(1500);
    SearchResultList *list = openSearch();
    ASSERT_NE(list, nullptr);
    // The end stays at the fixed today, 15 March at 14:00, so the windows are 13 to 15 March and
    // the remainder of 15 March.
    list->periodField()->setBeginDateChange(resultDay(3, 13));
    settle();
    ASSERT_EQ(SearchQuery::windows(list->period().begin, list->period().end).size(), 2);

    // The first search's first window never answers; its second window, asked once the first
    // has timed out, gets the default answer "OLD". The second search gets "NEW-1", "NEW-2".
    Reply hang;
    hang.behaviour = UrssafTestServer::Behaviour::hang;
    server->enqueue(Endpoint::search, hang);
    server->enqueue(Endpoint::search, answer({result("NEW-1")}));
    server->enqueue(Endpoint::search, answer({result("NEW-2")}));
    server->setDefaultReply(Endpoint::search, answer({result("OLD")}));

    click(list->searchButton());
    // The first request must have reached the server before the second press. Otherwise the second
    // search could take the hanging reply, and the two searches would swap roles.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return server->requests(Endpoint::search).size() == 1; }, 5000));
    click(list->searchButton());
    ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isBusy(); }, 5000));
    EXPECT_EQ(shownIds(list), (QStringList{"NEW-1", "NEW-2"}));

    // The first search goes on to its end; what it receives is not shown.
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return server->requests(Endpoint::search).size() == 4; }, 10000));
    // The count rises when the server receives the request, before the dialog has handled the
    // reply. This pause gives "OLD" time to arrive and to wrongly replace the rows if it were
    // going to.
    QTest::qWait(200);
    EXPECT_EQ(shownIds(list), (QStringList{"NEW-1", "NEW-2"}));
    EXPECT_FALSE(list->isBusy());
    EXPECT_TRUE(list->isSearched());
}

TEST_F(SearchResultsTest, withoutTheUrssafConnectionNothingIsSearchedAndTheUserIsTold)
{
    SearchResultList *list = openOnFirstWeekOfMarch();
    ASSERT_NE(list, nullptr);
    // A first successful search gives the list a row, so that the end of the test can tell kept
    // results from an empty list.
    server->enqueue(Endpoint::search, answer({result("KEPT")}));
    searchAndWait(list);
    ASSERT_EQ(shownIds(list), QStringList{"KEPT"});
    const qsizetype calls = server->requests(Endpoint::search).size();

    // Both are cleared: with the secret still there, the press would ask for a new token and
    // search, as the next test shows.
    ApiAccess.accessToken.clear();
    ApiAccess.clientSecret.clear();
    click(list->searchButton());
    auto *message = topMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Pas de connexion"));
    EXPECT_TRUE(message->messageText()->text().startsWith(
        QStringLiteral("Pour effectuer une recherche, vous devez être connecté")));
    EXPECT_EQ(server->requests(Endpoint::search).size(), calls);
    EXPECT_EQ(shownIds(list), QStringList{"KEPT"}) << "the previous results stay";
    EXPECT_FALSE(list->isBusy());
}

// The token dropped while the system reports no network (the background connection then waits
// for its return): the press asks for one itself and searches.
TEST_F(SearchResultsTest, aSearchWithoutATokenAsksForOneWhateverTheNetworkReported)
{
    SearchResultList *list = openOnFirstWeekOfMarch();
    ASSERT_NE(list, nullptr);
    ApiAccess.accessToken.clear();
    // Counted after the setup and the opening of the dialog, so that tokens asked for earlier do
    // not matter. Exactly one more is expected, although four windows are searched: they share it.
    const qsizetype tokens = server->requests(Endpoint::token).size();
    server->enqueue(Endpoint::search, answer({result("FOUND")}));

    searchAndWait(list);

    EXPECT_EQ(server->requests(Endpoint::token).size(), tokens + 1);
    EXPECT_EQ(shownIds(list), QStringList{"FOUND"});
    EXPECT_EQ(topMessage(), nullptr);
}
