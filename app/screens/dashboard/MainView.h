#pragma once

#include "app/data/paymentrequest/RequestStatus.h"
#include "app/screens/dashboard/DashboardDatas.h"
#include "app/shell/HomeView.h"

#include <QList>
#include <QPointer>
#include <QRgb>

#include <qcoro/qcorotask.h>

#include <array>

class AnnualRequestEvolutionChart;
class AnnualTurnoverEvolutionChart;
class CustomerDistributionChart;
class DashboardRefresher;
class DashboardTile;
class DesktopButtonsBar;
class FileDialogService;
class NotConnectedPanel;
class QStackedLayout;
class RequestPanel;
class RequestStatusDistributionChart;
class ZuText;

// The dashboard, the home page once start-up has finished. While the accounting file is
// connected and the window is larger than 800 x 600 it shows the buttons bar, a white card
// with the four figure tiles, the turnover and request charts and the two distribution pies,
// and the three request panels; while connected in a smaller window, nothing; while not
// connected, the panel that chooses the accounting file.
//
// Refreshes: a rebuild (the shell's, at most every 500 ms) that finds dashboardRefreshRequested
// set clears it and asks for a refresh; so do the file choice of the not-connected panel and
// the payment requests or customers emptied whole (delete-all). Refreshes run one at a time;
// requests made while one runs coalesce into one more, which reads after them
// (DashboardRefresher). A refresh reads everything off the interface thread, the own requests
// at one moment; each one that succeeds then, in one step, redraws the charts, gives the three
// embedded lists the rows of their groups, sets the badges to their counts and redraws the
// dashboard: tiles, charts and badges tell one moment. A read that met writes shows nothing and
// is made again. The lists read nothing themselves: between refreshes they follow the requests
// written. Other rebuilds (focus, dialogs, connection changes) read nothing.
class MainView : public HomeView
{
    Q_OBJECT
public:
    static constexpr int minimumWidth = 800;
    static constexpr int minimumHeight = 600;
    static constexpr QRgb providerNoticeColor = 0xFFC62828;

    enum class Shown { dashboard, empty, notConnected };

    // `context` is the main window the dialogs open over.
    explicit MainView(QWidget *context, QWidget *parent = nullptr);
    ~MainView() override;

    void rebuild() override;

    // The file dialogs of the not-connected panel (those of AppServices when none is set).
    void setFileDialogs(FileDialogService *dialogs) { _fileDialogs = dialogs; }

    // The not-connected panel's button: choose a file, connect to it, refresh; a file that is
    // not an accounting file is told and changes nothing.
    QCoro::Task<> selectDatabaseFile();
    // The first tile's count line: the invoices to transmit.
    QCoro::Task<> showInvoices();
    // A panel's dots: the full list of that status.
    QCoro::Task<> showRequestList(RequestStatus status);

    Shown shown() const { return _shown; }
    DashboardDatas &datas() { return _datas; }
    DashboardRefresher &refresher() { return *_refresher; }
    // The refreshes of the accounting file's figures alone (AppFlags::accountingRefreshRequested).
    DashboardRefresher &accountingRefresher() { return *_accountingRefresher; }
    // Refreshes that ended and redrew.
    int redrawCount() const { return _redraws; }

    // The parts, for tests and screenshots.
    DesktopButtonsBar *buttonsBar() const { return _buttonsBar; }
    const std::array<DashboardTile *, 4> &tiles() const { return _tiles; }
    AnnualTurnoverEvolutionChart *turnoverChart() const { return _turnover; }
    AnnualRequestEvolutionChart *requestChart() const { return _requestsChart; }
    CustomerDistributionChart *customerChart() const { return _customerChart; }
    RequestStatusDistributionChart *statusChart() const { return _statusChart; }
    const std::array<RequestPanel *, 3> &panels() const { return _panels; }
    NotConnectedPanel *notConnectedPanel() const { return _notConnected; }
    // Above the figures while the linked file is another provider's; hidden otherwise.
    ZuText *providerNotice() const { return _providerNotice; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // MainViewLayout.cpp
    QWidget *buildDashboard();
    QWidget *buildFigures();
    void buildPanels(QWidget *row);

    void showState();
    void showFigures();
    void refreshed(bool succeeded);
    // The rows the refresh read, given to the three panels' lists (or why they could not be).
    void showPanelRows();
    FileDialogService *fileDialogs() const;

    QPointer<QWidget> _context;
    FileDialogService *_fileDialogs = nullptr;
    DashboardDatas _datas;
    DashboardRefresher *_refresher = nullptr;
    DashboardRefresher *_accountingRefresher = nullptr;
    Shown _shown = Shown::empty;
    int _redraws = 0;
    // The rows each panel's list last reported, and those of the last refresh's moment.
    std::array<int, 3> _listCounts{};
    std::array<int, 3> _badgeCounts{};

    QStackedLayout *_pages = nullptr;
    QWidget *_dashboard = nullptr;
    QWidget *_empty = nullptr;
    NotConnectedPanel *_notConnected = nullptr;
    DesktopButtonsBar *_buttonsBar = nullptr;
    ZuText *_providerNotice = nullptr;
    std::array<DashboardTile *, 4> _tiles{};
    AnnualTurnoverEvolutionChart *_turnover = nullptr;
    AnnualRequestEvolutionChart *_requestsChart = nullptr;
    CustomerDistributionChart *_customerChart = nullptr;
    RequestStatusDistributionChart *_statusChart = nullptr;
    std::array<RequestPanel *, 3> _panels{};
};
