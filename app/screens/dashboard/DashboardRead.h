#pragma once

#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/data/paymentrequest/RequestStatus.h"
#include "app/screens/dashboard/DashboardFigures.h"
#include "app/screens/dashboard/charts/DashboardSeries.h"
#include "common/core/records/RowList.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class SqliteConnection;

// What a refresh of the dashboard reads of the application's own file, all at one moment: the
// request figures of the tiles, the chart inputs drawn from the requests and the rows of each
// request panel, so that tiles, badges and panels tell one state.
//
// The application's file keeps a write-ahead log (OwnDatabaseJournal): everything is read in
// one read transaction, the state of one moment, while the application writes on. A file that
// kept its rollback journal is read in pages of a few hundred rows, by Id, each page a
// statement of its own: the file is let go between two, so that a write of the application
// never waits for more than a page. Either way the file's data version, taken before the first
// page and after the last, tells whether anything was written in between: when nothing was,
// every page read the same state, the one of a single moment.
struct DashboardOwnRead
{
    // Something was written to the file while it was read: the parts may tell two states, and
    // are not to be shown; a new read is due.
    bool writtenMeanwhile = false;
    // The request figures; the invoice figures (the accounting file's) are left at 0.
    DashboardFigures figures;
    QList<serieChartXY> turnover;
    serieChartXY validated;
    serieChartXY paid;
    seriePieCharts statusPie;
    // For each group asked, its requests as a list reads them (in the list's order,
    // PaymentRequestDataSet::listedBefore, with the customer's name), narrowed by SQL: the
    // list's own filter then keeps the group's.
    std::vector<RowList<PaymentRequestModel>> groups;
};

namespace DashboardRead {

// Reads on `connection` (the application's when null); `year` is the charts' current year.
// Throws SqlError.
DashboardOwnRead readNow(const std::shared_ptr<SqliteConnection> &connection, int year,
                         const QList<RequestStatus> &groups);

// The same, off the interface thread: a read-only connection of its own to the application's
// file, on a worker thread, so that the window turns meanwhile; a database that is not a file
// has no other connection and is read here. A damaged file is told as the application's own
// reads tell it. Throws SqlError.
QCoro::Task<DashboardOwnRead> read(int year, QList<RequestStatus> groups);

} // namespace DashboardRead
