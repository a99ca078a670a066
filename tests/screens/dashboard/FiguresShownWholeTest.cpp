// The dashboard's figures at the main window's smallest size and at its first size: every sum
// shows all its digits, its cents and its currency; every legend its whole text; a panel's badge
// its whole count.

#include "app/data/paymentrequest/PaymentRequestDataSet.h"
#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/MainView.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/shell/AppFlags.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "common/core/sql/sqlite.h"
#include "common/widgets/charts/ZuLegend.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/DatasListViewController.h"
#include "common/widgets/display/ZuText.h"
#include "host/Host.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/app/AppHarness.h"

#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// 17 requests in each status group; in the prepared, sent and paid ones, one of 123456789.12
// and the others of 1400.00.
void storeRequests()
{
    // Per group: its URSSAF status (none: prepared), its first request's amount.
    const struct
    {
        QString status;
        double amount;
    } groups[] = {
        {{}, 123456789.12}, {"10", 123456789.12}, {"70", 123456789.12}, {"110", 60}, {"40", 75}};
    for (const auto &group : groups) {
        for (int at = 0; at < 17; ++at) {
            PaymentRequestModel request = PaymentRequestHelper::New();
            request.InvoiceNo = QStringLiteral("FA%1").arg(at, 4, 10, QLatin1Char('0'));
            request.InvoiceAmountTTC = at == 0 ? group.amount : 1400;
            if (!group.status.isEmpty()) {
                request.AtpIdDemandePaiement = QStringLiteral("DP-%1-%2").arg(group.status).arg(at);
                request.RequestSend = true;
                request.StatusCode = group.status;
                request.RequestSendDate = QDateTime::currentDateTime().addDays(-at);
            }
            PaymentRequestDataSet requests;
            requests.addRow(request);
            requests.sqlUpdateCurrent();
        }
    }
}

// One invoice to transmit of 123456789.12 incl. VAT.
void fillAccounting(AccountingDbBuilder &db)
{
    db.defaultUserFile();
    const qint64 item = db.addItem()
                            .reference(QStringLiteral("MEN"))
                            .description(QStringLiteral("Ménage"))
                            .homeService(true)
                            .price(50)
                            .insert();
    const qint64 customer = db.addCustomer().code(QStringLiteral("C0001")).insert();
    const qint64 invoice = db.addInvoice().customer(customer).insert();
    db.addLine(invoice).item(item).price(102880657.60).quantity(1).vatRate(20).insert();
}

// What of `widget` the window shows: its rectangle, in the window's coordinates, cut by every
// widget that holds it.
QRect shownPart(QWidget *widget)
{
    QWidget *window = widget->window();
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget())
        shown &= QRect(holder->mapTo(window, QPoint(0, 0)), holder->size());
    return shown;
}

// The caption is shown whole: no ellipsis, its text as painted within its place, the caption
// given at least the width its content needs, and nothing of it hidden by what holds it.
void expectWhole(ZuText *caption, const QString &where)
{
    const std::string at = where.toStdString() + " \"" + caption->text().toStdString() + "\"";
    ASSERT_TRUE(caption->isVisible()) << at;
    EXPECT_FALSE(caption->isTextCut()) << at;
    const QFontMetricsF metrics(caption->shownTextStyle().toFont());
    EXPECT_LE(metrics.horizontalAdvance(caption->text()), caption->mainTextRect().width() + 0.5)
        << at;
    EXPECT_TRUE(caption->rect().contains(caption->mainTextRect())) << at;
    EXPECT_GE(caption->width(), caption->minimumSizeHint().width()) << at;
    EXPECT_EQ(shownPart(caption),
              QRect(caption->mapTo(caption->window(), QPoint(0, 0)), caption->size()))
        << at;
}

// The started application's dashboard, once its first refresh has ended with figures that
// `ready` accepts; none when it never does.
MainView *shownDashboard(AppHarness &harness,
                         const std::function<bool(const DashboardFigures &)> &ready)
{
    MyApp &app = harness.start();
    MainView *view = nullptr;
    const bool shown = AppHarness::waitUntil([&] {
        view = AppHarness::dashboardOf(app);
        return view && view->shown() == MainView::Shown::dashboard &&
               view->refresher().endedCount() >= 1 && !view->refresher().isRunning() &&
               ready(view->datas().figures());
    });
    return shown ? view : nullptr;
}

} // namespace

TEST(FiguresShownWholeTest, nineDigitSumsAmountsAndLegendsShowWholeAtTheSmallestAndTheFirstSize)
{
    AppHarness::Options options;
    options.accounting = fillAccounting;
    options.ownDatabase = storeRequests;
    AppHarness harness(options);
    MainView *view = shownDashboard(harness, [](const DashboardFigures &figures) {
        return figures.paidCount > 0 && figures.invoiceCount > 0;
    });
    ASSERT_NE(view, nullptr);
    MainWindow &window = harness.host().window();
    for (const QSize size : {window.minimumSize(), QSize(1024, 768)}) {
        window.resize(size);
        ASSERT_TRUE(AppHarness::waitUntil(
            [&] { return window.size() == size && view->tiles()[3]->amountText()->width() > 0; }));
        QTest::qWait(50);
        const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());

        for (DashboardTile *tile : view->tiles()) {
            ASSERT_TRUE(tile->amountText()->text().startsWith("1234"))
                << where.toStdString() << " " << tile->amountText()->text().toStdString();
            for (ZuText *caption : {tile->label(), tile->amountText(), tile->countLine()})
                expectWhole(caption, where);
        }

        ZuLegend *legend = view->statusChart()->legend();
        QStringList entries;
        for (const QList<ZuLegendIndicator *> &row : legend->rows()) {
            for (ZuLegendIndicator *entry : row) {
                entries << entry->text();
                ZuText *caption = entry->findChild<ZuText *>();
                ASSERT_NE(caption, nullptr);
                expectWhole(caption, where);
            }
        }
        EXPECT_EQ(entries, (QStringList{"17 préparées", "17 envoyées", "17 payées", "17 annulées",
                                        "17 rejetées"}));
        for (ZuText *line :
             {view->customerChart()->registeredLine(), view->customerChart()->nonRegisteredLine()})
            expectWhole(line, where);

        // The panels' rows: every amount of 1400.00 shown whole.
        for (RequestPanel *panel : view->panels()) {
            auto *list = qobject_cast<PaymentRequestList *>(panel->list());
            ASSERT_NE(list, nullptr);
            DatasListView *grid = list->grid();
            ASSERT_GT(grid->controller()->length(), 1);
            int shown = 0;
            for (int row = 0; row < grid->controller()->length(); ++row) {
                const QRectF box = grid->cellRect(row, 1);
                if (box.isEmpty() || box.bottom() > grid->height())
                    continue;
                const ListRow described = grid->controller()->rowChild(row);
                if (!described.cells[1].text.startsWith("1400"))
                    continue;
                ++shown;
                EXPECT_FALSE(grid->isCellTextCut(row, 1))
                    << where.toStdString() << " " << panel->title()->text().toStdString()
                    << ", row " << row;
            }
            EXPECT_GT(shown, 2) << where.toStdString();
        }
    }
}

// 20 000 prepared requests: at the window's smallest size the panel's badge reads the whole
// count, beside a whole title and the dots, none of them cut.
TEST(FiguresShownWholeTest, aBadgeShowsItsWholeCountAtTheSmallestSize)
{
    constexpr int prepared = 20000;
    AppHarness::Options options;
    options.ownDatabase = [] {
        sqlite::connection().executeScript(
            QStringLiteral(
                "BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                "%1) INSERT INTO PAYMENT_REQUEST (IdKey, IdFile, IdCustomer, IdInvoice, AddDate, "
                "ModDate, Deleted, RequestNumber, RequestSend, AtpIdDemandePaiement, InvoiceNo, "
                "InvoiceDate, InvoiceAmountHT, InvoiceAmountTTC, CodeServiceType, StatusCode, "
                "StatusLabel) SELECT printf('%08x-bbbb-11ef-9a3b-0242ac120002', i), 1, 1, i, "
                "'2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, i, 0, '', 'FA' || i, "
                "'2024-02-29 00:00:00.000', 80, 100, '10', '', '' FROM n; COMMIT;")
                .arg(prepared));
    };
    AppHarness harness(options);
    MainView *view = shownDashboard(
        harness, [](const DashboardFigures &figures) { return figures.preparedCount == prepared; });
    ASSERT_NE(view, nullptr);
    MainWindow &window = harness.host().window();
    window.resize(window.minimumSize());
    ASSERT_TRUE(AppHarness::waitUntil([&] { return window.size() == window.minimumSize(); }));
    QTest::qWait(50);

    RequestPanel *panel = view->panels()[0];
    EXPECT_EQ(panel->badgeText(), QStringLiteral("20000"));
    // The badge as wide as its text asks, and every part of the header shown whole.
    EXPECT_GE(panel->badge()->width(), panel->badge()->sizeHint().width());
    QWidget *header = panel->title()->parentWidget();
    for (QWidget *part : header->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!part->isVisible())
            continue;
        EXPECT_EQ(shownPart(part), QRect(part->mapTo(&window, QPoint(0, 0)), part->size()))
            << part->metaObject()->className() << " is cut";
    }
    expectWhole(panel->title(), QStringLiteral("900x700"));
}
