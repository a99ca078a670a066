// The dashboard (empty, filled, each evolution chart with its tooltip, not connected, the
// accounting file locked or damaged, another provider's file, the own file damaged) and the URSSAF
// search dialog (empty, the period message, results, no result).

#include "Tour.h"

#include "AccountingFileAway.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/NotConnectedPanel.h"
#include "app/screens/dashboard/charts/AnnualRequestEvolutionChart.h"
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"
#include "app/screens/dashboard/charts/ChartTooltip.h"
#include "app/screens/dashboard/charts/EvolutionPlot.h"
#include "app/screens/search/SearchResultList.h"
#include "app/screens/search/ShowAtpSearchDialog.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/Date.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "tests/support/accounting/AccountingFileTroubles.h"
#include "tests/support/app/AppHarness.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTest>

#include <optional>

namespace {

using Endpoint = UrssafTestServer::Endpoint;

// Registers an ordered run of stops whose callbacks bring the application to a state, tell when
// that state is on screen and undo it. The dashboard stops lean on one another: requests stored by
// the second feed the charts hovered by the next two, and the least number of ended refreshes
// asked for rises from one to five along the way. Stops that lock a file or work on a copy keep
// what must be undone in static variables, filled on entering and used on leaving. The search
// stops share one dialog, opened by the first, closed by the last and found again through the
// route stack.
MainView *dashboard(TourScene &scene)
{
    return qobject_cast<MainView *>(scene.app.homeView());
}

// The dashboard is shown and no refresh runs.
bool dashboardSettled(TourScene &scene, int refreshes)
{
    // The cast gives null when the home view is not a MainView; the test below then returns false,
    // so callers that check this first can use dashboard() after it without a test of their own.
    MainView *view = dashboard(scene);
    // The count is a running total over the whole tour, so `refreshes` is a lower bound and not an
    // exact number. Refreshes asked for on leaving a stop add to it as well; that is why the later
    // stops also test a failure kind or a notice, which tells their own state from the one before.
    return view && view->shown() == MainView::Shown::dashboard &&
           view->refresher().endedCount() >= refreshes && !view->refresher().isRunning();
}

// The date is moved first and a fixed local hour set afterwards, so the result does not depend on
// the time of day the tour runs: daysAgo(2, 15) is 15:00 two days before today.
QDateTime daysAgo(int days, int hour = 10)
{
    return QDateTime(QDate::currentDate().addDays(-days), QTime(hour, 0));
}

// `day` must exist in the month, or the QDate and the date-time made of it are invalid. The
// callers stay at or below the 25th, which suits February too.
QDateTime thisYear(int month, int day)
{
    return QDateTime(QDate(QDate::currentDate().year(), month, day), QTime(10, 0));
}

// Same hour and same condition on the day as thisYear(), one year back, so that the two years can
// be compared month by month.
QDateTime lastYear(int month, int day)
{
    return QDateTime(QDate(QDate::currentDate().year() - 1, month, day), QTime(10, 0));
}

// Inserts the customer and returns the id the insert gives, which storeRequest() takes as
// `customer` to tie a request to its person.
qint64 storeCustomer(const QString &lastName, const QString &firstName)
{
    CustomerModel customer = CustomerHelper::New();
    customer.LastName = lastName;
    customer.FirstName = firstName;
    return CustomerUtils::insertAsync(customer);
}

// Stores one request. An empty `atpId` leaves it as a prepared one: the id, the sent flag and the
// status keep the values given by New(), and `status` is ignored. Without a `customer`, -1 goes in
// as the customer's id.
void storeRequest(const QString &atpId, const QString &status, double amount, const QDateTime &sent,
                  double transfer = 0, std::optional<QDateTime> transferDate = std::nullopt,
                  qint64 customer = -1)
{
    PaymentRequestModel model = PaymentRequestHelper::New();
    model.IdCustomer = customer;
    // The last four characters of the id end the invoice number: DP-0001 gives FA0001, DP-103A
    // gives FA103A, and an empty id gives a bare FA. The search answers further down carry the
    // same FA0001 to FA0003.
    model.InvoiceNo = QStringLiteral("FA") + atpId.right(4);
    model.InvoiceAmountTTC = amount;
    // Id, flag and status go together, so that a stored request is either wholly sent or wholly
    // prepared.
    if (!atpId.isEmpty()) {
        model.AtpIdDemandePaiement = atpId;
        model.RequestSend = true;
        model.StatusCode = status;
    }
    // Set outside the branch above: a prepared request carries a date here as well.
    model.RequestSendDate = sent;
    model.TransfertAmount = transfer;
    model.TransfertDate = transferDate;
    // A new data set for each request holds nothing but the row just added, which is the one
    // sqlUpdateCurrent() is counted on to write.
    PaymentRequestDataSet requests;
    requests.addRow(model);
    requests.sqlUpdateCurrent();
}

// Requests of this year and the last in every status, three of them sent in the last days.
void storeRequests()
{
    // The customers come first, as their ids are needed by the requests below.
    const qint64 durand = storeCustomer(QStringLiteral("DURAND"), QStringLiteral("Camille"));
    const qint64 martin = storeCustomer(QStringLiteral("MARTIN"), QStringLiteral("Lucie"));
    // Two requests without an id: these stay prepared, dated today, one for each customer.
    storeRequest({}, {}, 180, daysAgo(0), 0, std::nullopt, durand);
    storeRequest({}, {}, 95.5, daysAgo(0), 0, std::nullopt, martin);
    storeRequest(QStringLiteral("DP-0001"), QStringLiteral("10"), 240, daysAgo(2), 0, std::nullopt,
                 durand);
    storeRequest(QStringLiteral("DP-0002"), QStringLiteral("20"), 312.4, daysAgo(2, 15), 0,
                 std::nullopt, martin);
    // Transferred in full, 150 of 150, one day after it was sent.
    storeRequest(QStringLiteral("DP-0003"), QStringLiteral("30"), 150, daysAgo(1), 150, daysAgo(0),
                 durand);
    // This year's series stops at the current month while last year's has its twelve: a tour run
    // in April stores twelve "A" requests and four "B" ones.
    const int months = QDate::currentDate().month();
    for (int month = 1; month <= 12; ++month) {
        // The month is padded to two digits, so March gives DP-103 and its two requests DP-103A
        // and DP-103B; the letter keeps the ids of the two years apart.
        const QString id = QStringLiteral("DP-1%1").arg(month, 2, 10, QLatin1Char('0'));
        // Last year's amounts climb steadily, and the transfer is 20 below the invoice: March has
        // 800 + 270 = 1070 invoiced and 780 + 270 = 1050 transferred.
        storeRequest(id + QStringLiteral("A"), QStringLiteral("70"), 800 + 90 * month,
                     lastYear(month, 10), 780 + 90 * month, lastYear(month, 25));
        // The remainder by five makes this year's amounts rise and fall instead: March gives 1100
        // + 450 = 1550 with 1450 transferred, May drops back to 1100 with 1000. Months divisible
        // by three take status 120, the others 70.
        if (month <= months)
            storeRequest(id + QStringLiteral("B"), month % 3 ? QStringLiteral("70") : "120",
                         1100 + 150 * (month % 5), thisYear(month, 8), 1000 + 150 * (month % 5),
                         thisYear(month, 20));
    }
    // Both are dated in January, so they belong to the current year whatever the month of the run.
    // They have no customer and no transfer.
    storeRequest(QStringLiteral("DP-0110"), QStringLiteral("110"), 60, thisYear(1, 12));
    storeRequest(QStringLiteral("DP-0040"), QStringLiteral("40"), 75, thisYear(1, 14));
}

// Moves the mouse to `at`, given in the chart's own coordinates. The event goes to the plot's
// viewport, because a scroll area gets its mouse events there, and mapFrom() needs the viewport to
// be a descendant of the chart.
void hoverAt(EvolutionChartFrame *chart, QPointF at)
{
    QWidget *viewport = chart->plot()->viewport();
    QTest::mouseMove(viewport, viewport->mapFrom(chart, at.toPoint()));
}

// The search dialog's list while its route is the open one on top.
SearchResultList *searchList()
{
    const QList<ModalRoute *> routes = ModalRoute::stack();
    for (auto at = routes.rbegin(); at != routes.rend(); ++at) {
        // A popped route may still be on the stack; it is passed over so that a dialog being
        // closed does not hide the one beneath it.
        if ((*at)->isPopped())
            continue;
        // The topmost route still open decides alone. When it is a message, whose content is no
        // CustomModalDialog, the result is null even with the search dialog open below, so the
        // stops see the list again once the message is gone.
        auto *frame = qobject_cast<CustomModalDialog *>((*at)->content());
        return frame ? qobject_cast<SearchResultList *>(frame->body()) : nullptr;
    }
    return nullptr;
}

// Writes one request of a search answer as a JSON object. The texts go in unescaped, so they must
// hold no quote or backslash; numbers are written with at most six significant digits, enough for
// amounts such as 312.4.
QByteArray result(const char *id, const char *status, const char *label, const char *invoice,
                  double amount, double transfer = 0)
{
    QByteArray text = QByteArray(R"({"idDemandePaiement":")") + id + R"(","statut":{"code":")" +
                      status + R"(","libelle":")" + label +
                      R"("},"demandePaiement":{"numFactureTiers":")" + invoice +
                      R"(","mntFactureTTC":)" + QByteArray::number(amount) + "}";
    // A transfer of 0 leaves the whole infoVirement object out rather than writing a zero amount.
    if (transfer > 0)
        text += R"(,"infoVirement":{"mntVirement":)" + QByteArray::number(transfer) + "}";
    return text + "}";
}

// Wraps the objects in the array the search reads. An empty list still gives valid JSON, with an
// empty array; the reply's other fields keep their defaults.
UrssafTestServer::Reply answer(const QList<QByteArray> &results)
{
    UrssafTestServer::Reply reply;
    reply.body = R"({"infoDemandePaiements":[)" + results.join(',') + "]}";
    return reply;
}

} // namespace

// The order of registration matters: the empty dashboard must be pictured before storeRequests()
// runs, the tooltips need its figures, and the file stops expect the accounting link given back by
// the one before.
void addDashboardStops(Tour &tour)
{
    // One ended refresh is enough here, since nothing has been stored by these stops yet.
    tour.add({.name = QStringLiteral("dashboard-01-empty"),
              .ready = [](TourScene &scene) { return dashboardSettled(scene, 1); }});
    tour.add({.name = QStringLiteral("dashboard-02-filled"),
              .enter =
                  [](TourScene &) {
                      // The rows are written straight to the database, so the refresh has to be
                      // asked for after them.
                      storeRequests();
                      AppFlags::requestRefresh();
                  },
              .ready =
                  [](TourScene &scene) {
                      // The flag must have been taken up first, or a refresh still to start would
                      // go unnoticed. A paid count above zero then shows that the figures come
                      // from the stored requests and not from the empty state.
                      return !AppFlags::dashboardRefreshRequested && dashboardSettled(scene, 2) &&
                             dashboard(scene)->datas().figures().paidCount > 0;
                  }});
    // Leaving moves the pointer to (1, 1), near the chart's corner and off the bar, so that the
    // tooltip does not stay for the next picture.
    tour.add(
        {.name = QStringLiteral("dashboard-03-turnover-tooltip"),
         .enter =
             [](TourScene &scene) {
                 AnnualTurnoverEvolutionChart *chart = dashboard(scene)->turnoverChart();
                 // The chart is asked for the bar's place, so the hover follows the layout and the
                 // amounts instead of fixed pixels.
                 hoverAt(chart, chart->barRect(0, 0).center());
             },
         .ready =
             [](TourScene &scene) {
                 return dashboard(scene)->turnoverChart()->tooltip()->isVisible();
             },
         .leave =
             [](TourScene &scene) { hoverAt(dashboard(scene)->turnoverChart(), QPointF(1, 1)); }});
    tour.add(
        {.name = QStringLiteral("dashboard-04-requests-tooltip"),
         .enter =
             [](TourScene &scene) {
                 AnnualRequestEvolutionChart *chart = dashboard(scene)->requestChart();
                 // spotPosition() already gives a point, so no centre is taken as for the bar.
                 hoverAt(chart, chart->spotPosition(1, 0));
             },
         .ready =
             [](TourScene &scene) {
                 return dashboard(scene)->requestChart()->tooltip()->isVisible();
             },
         .leave =
             [](TourScene &scene) { hoverAt(dashboard(scene)->requestChart(), QPointF(1, 1)); }});
    // No accounting file where the application looks: the not-connected panel, held until the
    // file is back and linked again.
    tour.add({.name = QStringLiteral("dashboard-05-not-connected"),
              .enter = accountingFileAway::take,
              .ready =
                  [](TourScene &scene) {
                      // The panel alone is not enough: while a rebuild of the shell is still asked
                      // for, the view shown may be about to be replaced.
                      return dashboard(scene)->shown() == MainView::Shown::notConnected &&
                             !AppFlags::shellRebuildRequested;
                  },
              .leave = accountingFileAway::putBack,
              .restored = accountingLinked});

    // The accounting program holds its lock: the accounting figures give way to a notice.
    static std::optional<AccountingFileLock> lock;
    // The lock lives in a static because entering and leaving are separate callbacks, run after
    // this function has returned. The stop where the link is made under a lock uses the same
    // variable.
    tour.add({.name = QStringLiteral("dashboard-06-locked-file"),
              .enter =
                  [](TourScene &scene) {
                      // The lock must be held before the refresh is asked for, so that the refresh
                      // meets it.
                      lock.emplace(scene.harness.accountingPath());
                      AppFlags::requestRefresh();
                  },
              .ready =
                  [](TourScene &scene) {
                      // The failure kind is the real proof; the count of three only rules out the
                      // refreshes that ended before the lock.
                      return dashboardSettled(scene, 3) &&
                             dashboard(scene)->datas().accountingFailure() == FailureKind::locked;
                  },
              .leave =
                  [](TourScene &) {
                      // Released first, so that the refresh asked for next can read the accounting
                      // figures again.
                      lock.reset();
                      AppFlags::requestRefresh();
                  },
              .timeoutMs = 30000});
    // A copy of the file with a bad page in its lines, linked for the stop: the application's
    // own figures, and the notice in place of the accounting ones.
    static QString original;
    tour.add({.name = QStringLiteral("dashboard-07-damaged-file"),
              .enter =
                  [](TourScene &scene) {
                      // Kept before the link moves to the copy: leaving has to reconnect to this
                      // path.
                      original = QuarvoCompta::dbPath;
                      const QString copy = QDir(scene.harness.folder()).filePath("endommagé.db");
                      // QFile::copy() does not overwrite, so a copy left by an earlier run has to
                      // go first.
                      QFile::remove(copy);
                      QFile::copy(original, copy);
                      // The damage is done to the copy, before it is linked; the original stays
                      // untouched and can be linked again on leaving.
                      damageTable(copy, QStringLiteral("BOOKDOCUMENTDETAIL"));
                      // Waits for the connection to end, so that the refresh asked for next reads
                      // the copy and not the file linked before.
                      QCoro::waitFor(QuarvoCompta::connectToFileAsync(copy));
                      AppFlags::requestRefresh();
                  },
              .ready =
                  [](TourScene &scene) {
                      // Four ended refreshes and the damaged kind together; the kind tells this
                      // stop from the locked one just before.
                      return dashboardSettled(scene, 4) &&
                             dashboard(scene)->datas().accountingFailure() == FailureKind::damaged;
                  },
              .leave =
                  [](TourScene &) {
                      // The original must be linked again before the refresh, or the damaged copy
                      // would be read once more.
                      QCoro::waitFor(QuarvoCompta::connectToFileAsync(original));
                      AppFlags::requestRefresh();
                  },
              .timeoutMs = 30000});
    // The file locked when the link was to be made: the panel says why, and the link comes by
    // itself once the file is free.
    tour.add({.name = QStringLiteral("dashboard-08-locked-at-link"),
              .enter =
                  [](TourScene &scene) {
                      // The lock is taken before the link is dropped, so that the attempt to link
                      // again finds the file held.
                      lock.emplace(scene.harness.accountingPath());
                      // The link let go, as when its file could not be read: a check of the
                      // file begun before the lock cannot give it back.
                      QuarvoCompta::linkId = 0;
                      QuarvoCompta::connected = false;
                      // Asked for last, with the link already cleared, so that the rebuilt shell
                      // starts from the not-connected state.
                      AppFlags::shellRebuildRequested = true;
                  },
              .ready =
                  [](TourScene &scene) {
                      MainView *view = dashboard(scene);
                      // isVisibleTo() asks whether the reason would show inside the view, whatever
                      // the state of the windows above it. It tells this panel, which gives a
                      // reason, from one that gives none.
                      return view->shown() == MainView::Shown::notConnected &&
                             view->notConnectedPanel()->reason()->isVisibleTo(view) &&
                             !AppFlags::shellRebuildRequested;
                  },
              .leave = [](TourScene &) { lock.reset(); },
              .restored = accountingLinked,
              .timeoutMs = 30000});
    // A copy of the application's own file with a bad page in its requests, opened in its
    // place for the stop: the notice instead of the own figures and charts, and the file, its
    // backups and that it was left as it is over each request list.
    static std::shared_ptr<SqliteConnection> ownFile;
    tour.add({.name = QStringLiteral("dashboard-09-own-file-damaged"),
              .enter =
                  [](TourScene &scene) {
                      // Holding the shared pointer keeps the application's connection open while
                      // sqlite::database points to the copy, and it is what leaving puts back.
                      ownFile = sqlite::database;
                      const QString copy =
                          QDir(scene.harness.folder()).filePath("quarvo_desk-endommagé.db");
                      // VACUUM INTO refuses a target file that already has content, so an older
                      // copy is removed first.
                      QFile::remove(copy);
                      // A copy of what the file holds now: its latest writes may still be in
                      // its write-ahead log, beside it.
                      sqlite::connection().execute(QStringLiteral("VACUUM INTO ?"), {copy});
                      // Damaged after the copy is written and before it is opened, so that the new
                      // connection finds the bad page from its first read.
                      damageTable(copy, QStringLiteral("PAYMENT_REQUEST"));
                      sqlite::database = SqliteConnection::open(copy);
                      AppFlags::requestRefresh();
                  },
              .ready =
                  [](TourScene &scene) {
                      // The test is on the own file's failure here, not the accounting one used by
                      // the stops above.
                      return dashboardSettled(scene, 5) &&
                             dashboard(scene)->datas().ownFailure() == FailureKind::damaged;
                  },
              .leave =
                  [](TourScene &) {
                      // The connection goes back before the static lets go of its share, so the
                      // original is never without an owner.
                      sqlite::database = ownFile;
                      ownFile.reset();
                      AppFlags::requestRefresh();
                  },
              .timeoutMs = 30000});
    // The file at the accounting program's place has lost its customers' table: the panel
    // names the file and why it is not linked.
    const auto renameCustomers = [](TourScene &scene, const char *from, const char *to) {
        // Works on the accounting file itself and not on a copy, so a rename made on entering has
        // to be undone on leaving. The connection is local and ends with the call.
        SqliteConnection file(scene.harness.accountingPath());
        file.execute(QStringLiteral("ALTER TABLE [%1] RENAME TO [%2]")
                         .arg(QLatin1String(from), QLatin1String(to)));
    };
    // The callbacks capture the helper by value: it is a local of this function, and they run
    // after it has returned.
    tour.add({.name = QStringLiteral("dashboard-10-not-an-accounting-file"),
              .enter =
                  [renameCustomers](TourScene &scene) {
                      // Renamed before the link is cleared, so that the next attempt to link meets
                      // a file without its CUSTOMER table.
                      renameCustomers(scene, "CUSTOMER", "CLIENTS");
                      // Found again as at a start-up.
                      QuarvoCompta::linkId = 0;
                      QuarvoCompta::connected = false;
                      AppFlags::shellRebuildRequested = true;
                  },
              .ready =
                  [](TourScene &scene) {
                      MainView *view = dashboard(scene);
                      // A refusal that is not empty sets this state apart from a file that is
                      // merely absent or locked.
                      return view->shown() == MainView::Shown::notConnected &&
                             !QuarvoCompta::refusal.isEmpty() &&
                             view->notConnectedPanel()->reason()->isVisibleTo(view) &&
                             !AppFlags::shellRebuildRequested;
                  },
              .leave = [renameCustomers](
                           TourScene &scene) { renameCustomers(scene, "CLIENTS", "CUSTOMER"); },
              .restored = accountingLinked,
              .timeoutMs = 30000});
    // A copy of the file made for another provider (its company's numbers not the settings'),
    // linked for the stop: what is shown of it, under the notice that it is another
    // provider's.
    tour.add({.name = QStringLiteral("dashboard-11-another-providers-file"),
              .enter =
                  [](TourScene &scene) {
                      // The static of the damaged-file stop serves again; that stop has finished
                      // with it by now.
                      original = QuarvoCompta::dbPath;
                      const QString copy =
                          QDir(scene.harness.folder()).filePath("autre-prestataire.db");
                      QFile::remove(copy);
                      QFile::copy(original, copy);
                      {
                          // The braces end this connection before the file is linked, so the
                          // change is written and nothing else holds the copy.
                          SqliteConnection file(copy, {});
                          file.execute(QStringLiteral(
                              "UPDATE [COMPANY] SET [CompanyName] = 'Aide Plus Services', "
                              "[SAP_RegistrationNo] = 'SAP 998 765 432', [NoSIREN] = '', "
                              "[NoSIRET] = ''"));
                      }
                      QCoro::waitFor(QuarvoCompta::connectToFileAsync(copy));
                      AppFlags::requestRefresh();
                  },
              .ready =
                  [](TourScene &scene) {
                      // The dashboard itself stays shown here, unlike in the stops where the link
                      // is refused, so the notice is what marks the state.
                      return dashboardSettled(scene, 5) &&
                             dashboard(scene)->providerNotice()->isVisible() &&
                             !AppFlags::shellRebuildRequested;
                  },
              .leave =
                  [](TourScene &) {
                      // Links the original again and then asks for the refresh; the stop also has
                      // accountingLinked as the condition for being restored.
                      QCoro::waitFor(QuarvoCompta::connectToFileAsync(original));
                      AppFlags::requestRefresh();
                  },
              .restored = accountingLinked,
              .timeoutMs = 30000});
}

// The four stops work on one open dialog and cannot be reordered: the period message must be
// closed before the list is found again, and the last stop closes the dialog.
void addSearchStops(Tour &tour)
{
    tour.add({.name = QStringLiteral("search-01-empty"),
              .enter = [](TourScene &scene) { ShowAtpSearchDialog(&scene.window); },
              .ready = [](TourScene &) { return searchList() != nullptr; }});
    tour.add({.name = QStringLiteral("search-02-period-message"),
              .enter =
                  [](TourScene &) {
                      SearchResultList *list = searchList();
                      // The begin goes 45 days before the end, beyond the 30 allowed, which brings
                      // up the message: an end on 30 June gives a begin on 16 May.
                      list->periodField()->setBeginDateChange(Date::add(list->period().end, -45));
                  },
              .ready =
                  [](TourScene &) {
                      ModalRoute *route = ModalRoute::top();
                      // The message is the route's content itself, which tells it from the search
                      // dialog, whose content is a CustomModalDialog. Leaving pops this one route
                      // and keeps the dialog for the next stop.
                      return route && qobject_cast<ZuDialogButtons *>(route->content());
                  },
              .leave = [](TourScene &) { ModalRoute::top()->pop(); }});
    tour.add({.name = QStringLiteral("search-03-results"),
              .enter =
                  [](TourScene &scene) {
                      SearchResultList *list = searchList();
                      // Without the list nothing is queued or searched, and the ready test below
                      // stays false.
                      if (!list)
                          return;
                      // The begin first: the period never passes 30 days on the way.
                      list->periodField()->setBeginDateChange(daysAgo(3, 0));
                      list->periodField()->setEndDateChange(QDateTime::currentDateTime());
                      // The replies are queued before search() is called, so they are there when
                      // it asks. DP-0001 to DP-0003 repeat ids and amounts stored by
                      // storeRequests(), while DP-9999 is not among those.
                      UrssafTestServer &server = scene.harness.server();
                      server.enqueue(Endpoint::search,
                                     answer({result("DP-0001", "10", "Reçue", "FA0001", 240),
                                             result("DP-0002", "20", "En attente de validation",
                                                    "FA0002", 312.4)}));
                      server.enqueue(
                          Endpoint::search,
                          answer({result("DP-0003", "30", "Validée", "FA0003", 150, 150),
                                  result("DP-9999", "70", "Payée", "FA0999", 88.8, 88.8)}));
                      list->search();
                  },
              .ready =
                  [](TourScene &) {
                      SearchResultList *list = searchList();
                      // Both tests are needed: a search can have ended with nothing found, which
                      // is the state of the next stop.
                      return list && list->isSearched() && !list->results().isEmpty();
                  }});
    tour.add({.name = QStringLiteral("search-04-no-result"),
              .enter =
                  [](TourScene &) {
                      // Queues no reply of its own, so this search counts on the results queued by
                      // the stop before having been used up.
                      if (SearchResultList *list = searchList())
                          list->search();
                  },
              .ready =
                  [](TourScene &) {
                      SearchResultList *list = searchList();
                      return list && list->isNoResultShown();
                  },
              .leave = [](TourScene &scene) { Pages::popUntilRoot(&scene.window); }});
}
