// Steps 8 and 9: URSSAF pays the request; the statuses brought up to date, the search screen
// and its detail view, then the dashboard's figures and charts.

#include "tests/e2e/WholeRoad.h"

#include "app/data/search/SearchQuery.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/screens/paymentrequest/detail/SearchPaymentRequestDetailForm.h"
#include "app/screens/search/SearchResultList.h"
#include "app/shell/MyApp.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/charts/ZuLegend.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "tests/e2e/RoadDriver.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using R = ModalDialogActionResults;
using Endpoint = UrssafTestServer::Endpoint;

namespace {

// URSSAF's answer to a search: the given results.
UrssafTestServer::Reply searchAnswer(const QJsonArray &results)
{
    // Fields other than the body keep their defaults. An empty array gives
    // {"infoDemandePaiements":[]}, the answer of a search that finds nothing.
    UrssafTestServer::Reply reply;
    reply.body = QJsonDocument(QJsonObject{{QStringLiteral("infoDemandePaiements"), results}})
                     .toJson(QJsonDocument::Compact);
    return reply;
}

// Keeps the order of the captions, so that the joined list in a failure message reads like the
// form.
QStringList captionTexts(const QList<ZuText *> &captions)
{
    QStringList texts;
    for (const ZuText *caption : captions)
        texts << caption->text();
    return texts;
}

} // namespace

// One `paid` object serves both the status update and the search screen, so the two must agree on
// it. The payment request must have been posted beforehand: its body is read from the server's
// record, and idDemandePaiement, request and invoiceTotal must describe it.
void WholeRoad::updateTheStatuses()
{
    using namespace RoadDriver;
    SCOPED_TRACE("8. status update, search and detail");
    // URSSAF has paid the request by a transfer of the whole amount, today.
    transferDate = QDateTime(QDate::currentDate(), QTime(0, 0));
    // The request as URSSAF holds it: the message it received (an array of one request).
    const QJsonObject posted =
        QJsonDocument::fromJson(harness->server().requests(Endpoint::paymentRequest).first().body)
            .array()
            .first()
            .toObject();
    // One check covers the whole chain above: a body that is not JSON, not an array, or an empty
    // array each ends as an empty object.
    ASSERT_FALSE(posted.isEmpty());
    // The date is sent at midnight without a zone: 5 March 2026 gives "2026-03-05T00:00:00".
    const QJsonObject paid{
        {QStringLiteral("idDemandePaiement"), idDemandePaiement},
        {QStringLiteral("demandePaiement"), posted},
        {QStringLiteral("statut"),
         QJsonObject{{QStringLiteral("code"), QStringLiteral("70")},
                     {QStringLiteral("libelle"), QStringLiteral("Payée")}}},
        {QStringLiteral("infoVirement"),
         QJsonObject{{QStringLiteral("mntVirement"), invoiceTotal},
                     {QStringLiteral("dateVirement"),
                      transferDate.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))}}}};
    // Queued before the menu entry is chosen, so that the answer is ready when the update asks for
    // it.
    harness->server().enqueue(Endpoint::search, searchAnswer({paid}));
    // Forgets the calls of the earlier steps, so that the count checked below is that of this
    // update alone. `posted` has already been copied out.
    harness->server().clearRequests();

    ASSERT_TRUE(choose(app(), {QStringLiteral("Fonctions"),
                               QStringLiteral("Mise à jour du statut des demandes")}));
    ZuDialogButtons *told = message(QStringLiteral("Information"));
    ASSERT_NE(told, nullptr) << topMessageTitle().toStdString();
    EXPECT_EQ(told->messageText()->text(),
              QStringLiteral("Le statut de demandes de paiement a été mis à jour."));
    shoot(QStringLiteral("08-status-updated"));
    ASSERT_TRUE(answer(told, ModalDialogActionResults::close));
    EXPECT_EQ(harness->server().requests(Endpoint::search).size(), 1);

    // Reads the row back from the database, so the check does not rest on the message shown.
    const RowMap stored = ownRow(
        QStringLiteral("SELECT [StatusCode], [StatusLabel], [TransfertAmount], [TransfertDate] "
                       "FROM [PAYMENT_REQUEST] WHERE [Id] = ?"),
        {request});
    EXPECT_EQ(stored.value(u"StatusCode").toString(), QStringLiteral("70"));
    EXPECT_EQ(stored.value(u"StatusLabel").toString(), QStringLiteral("Payée"));
    // Amounts are doubles; half a cent of tolerance absorbs rounding without hiding a wrong cent.
    EXPECT_NEAR(stored.value(u"TransfertAmount").toDouble(), invoiceTotal, 0.005);
    // Compares the start of the text, yyyy-MM-dd, so that a time stored after the date does not
    // matter.
    EXPECT_TRUE(stored.value(u"TransfertDate")
                    .toString()
                    .startsWith(transferDate.date().toString(Qt::ISODate)))
        << stored.value(u"TransfertDate").toString().toStdString();

    // The search screen over its default period: URSSAF answers each two-day window; the
    // window of today's send holds the request.
    ASSERT_TRUE(choose(app(), {QStringLiteral("Fonctions"),
                               QStringLiteral("Recherche d'informations sur vos demandes")}));
    SearchResultList *search = waitForBody<SearchResultList>();
    ASSERT_NE(search, nullptr);
    // The windows are computed from the period the form shows, which gives the number of answers
    // to queue.
    const auto windows = SearchQuery::windows(search->period().begin, search->period().end);
    ASSERT_FALSE(windows.isEmpty());
    // One answer is queued per window, in order, up to the one that holds today. With windows 7-8,
    // 9-10 and 11-12 and today the 10th, the queue is an empty answer, then the paid request; the
    // break leaves the third window out and keeps the request from being served twice.
    for (const auto &window : windows) {
        const bool holdsToday = window.first.date() <= QDate::currentDate() &&
                                QDate::currentDate() <= window.second.date();
        harness->server().enqueue(Endpoint::search,
                                  searchAnswer(holdsToday ? QJsonArray{paid} : QJsonArray{}));
        if (holdsToday)
            break;
    }
    click(search->searchButton());
    // Not being busy could also describe a screen whose search has not begun, so isSearched() is
    // required too.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return search->isSearched() && !search->isBusy(); }));
    // Stays at -1 when no row carries the identifier, which the check after the loop turns into a
    // failure.
    int found = -1;
    for (int i = 0; i < search->results().rows().size(); ++i) {
        if (search->results().rows()[i].idDemandePaiement == idDemandePaiement)
            found = i;
    }
    ASSERT_GE(found, 0);
    // A reference into the form's results, so it must not be used once they are replaced or the
    // form is closed.
    const SearchModel &result = search->results().rows()[found];
    EXPECT_EQ(result.statutCode, QStringLiteral("70"));
    EXPECT_NEAR(result.mntVirement, invoiceTotal, 0.005);
    shoot(QStringLiteral("08-search"));

    // Its detail view.
    const int index = search->controller().indexOfId(result.Id);
    // The grid's position is looked up by Id in the controller, not taken from `found`, which is
    // an index into the results. A negative value would give no row to click.
    ASSERT_GE(index, 0);
    QTest::mouseDClick(search->grid(), Qt::LeftButton, {},
                       search->grid()->rowRect(index).center().toPoint());
    SearchPaymentRequestDetailForm *detail = waitForBody<SearchPaymentRequestDetailForm>();
    ASSERT_NE(detail, nullptr);
    // The texts are searched as a set, so the checks do not depend on where the form places each
    // caption.
    const QStringList texts = captionTexts(detail->captions());
    EXPECT_TRUE(texts.contains(QStringLiteral("Payée (code statut: 70)")))
        << texts.join(" | ").toStdString();
    // The expected amount and date go through the application's own formatters: what is checked is
    // the value shown, not the format.
    EXPECT_TRUE(texts.contains(Currency::formatToString(invoiceTotal)));
    EXPECT_TRUE(texts.contains(Date::getLocalString(transferDate)));
    EXPECT_TRUE(texts.contains(idDemandePaiement));
    shoot(QStringLiteral("08-detail"));
    // The detail is the top dialog and must go first; the search beneath it has its own button
    // row, used next.
    click(topFrame()->buttonsRow()->button(R::close));
    ASSERT_TRUE(closed(detail));
    click(search->closeButtons()->row()->button(R::close));
    ASSERT_TRUE(noDialog());
    expectNoWidgetTreeFault();
}

// Opens and clicks nothing: it relies on the paid request left by the previous step and on the
// refresh asked for when the search was closed.
void WholeRoad::readTheDashboard()
{
    SCOPED_TRACE("9. dashboard");
    MainView *view = home();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->shown(), MainView::Shown::dashboard);
    // The search's "Fermer" asked for a refresh.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return view->datas().figures().paidCount == 1; }));

    // Tiles are taken by position. The label check below confirms that the one at index 3 is the
    // paid tile.
    DashboardTile *invoices = view->tiles()[0];
    DashboardTile *paid = view->tiles()[3];
    EXPECT_EQ(paid->label()->text(), QStringLiteral("Factures payées"));
    EXPECT_EQ(paid->amountText()->text(), DashboardTile::amountText(invoiceTotal));
    EXPECT_EQ(paid->countLine()->text(), DashboardTile::countText(1));
    // The invoice has already been requested and paid, so none is left to send.
    EXPECT_EQ(invoices->countLine()->text(), DashboardTile::countText(0)) << "nothing to send";
    EXPECT_EQ(invoices->amountText()->text(), DashboardTile::amountText(0));

    // The paid line's point in the transfer month.
    const serieChartXY &line = view->datas().charts()->paid;
    // Months count from 1 and points from 0: a transfer in July is points[6].
    const int month = transferDate.date().month();
    // Without this check, a line too short to reach the transfer month would pass the loop with
    // zeros alone.
    ASSERT_GE(line.points.size(), month);
    for (int m = 1; m <= line.points.size(); ++m)
        EXPECT_NEAR(line.points[m - 1].y, m == month ? invoiceTotal : 0, 0.005) << "month " << m;

    // The status pie's legend.
    QStringList legend;
    // The entries are gathered first and then looked up by text, so their order in the legend does
    // not matter.
    for (const ZuLegendIndicator *entry :
         view->statusChart()->legend()->findChildren<ZuLegendIndicator *>())
        legend << entry->text();
    // The accented literals are plain bytes, hence the fromUtf8 before the comparison.
    for (const char *expected : {"0 préparées", "0 envoyées", "1 payées"})
        EXPECT_TRUE(legend.contains(QString::fromUtf8(expected)))
            << expected << " in " << legend.join(" | ").toStdString();
    // The panels: nothing prepared or waiting, the request among URSSAF's transfers.
    ASSERT_TRUE(AppHarness::waitUntil([&] { return view->panels()[2]->badgeCount() == 1; }));
    EXPECT_EQ(view->panels()[2]->status(), RequestStatus::paid);
    // Zero could also be the count of a panel not yet filled, so these two are read after the wait
    // on the third one.
    EXPECT_EQ(view->panels()[0]->badgeCount(), 0);
    EXPECT_EQ(view->panels()[1]->badgeCount(), 0);
    shoot(QStringLiteral("09-dashboard"));
    expectNoWidgetTreeFault();
}
