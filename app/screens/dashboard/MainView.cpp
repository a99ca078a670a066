#include "app/screens/dashboard/MainView.h"

#include "app/data/accounting/company/AccountingProvider.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/customer/CustomerSql.h"
#include "app/data/paymentrequest/PaymentRequestSql.h"
#include "app/data/schema/StoredRowChanges.h"
#include "app/screens/common/AccountingNotice.h"
#include "app/screens/common/ProviderNotice.h"
#include "app/screens/dashboard/DashboardRefresher.h"
#include "app/screens/dashboard/DashboardTile.h"
#include "app/screens/dashboard/NotConnectedPanel.h"
#include "app/screens/dashboard/RequestPanel.h"
#include "app/screens/dashboard/charts/AnnualRequestEvolutionChart.h"
#include "app/screens/dashboard/charts/AnnualTurnoverEvolutionChart.h"
#include "app/screens/dashboard/charts/DistributionCharts.h"
#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/list/ShowPaymentRequestListDialog.h"
#include "app/shell/AppFlags.h"
#include "app/shell/AppServices.h"
#include "app/shell/bars/DesktopButtonsBar.h"
#include "common/core/database/OwnDatabaseNotice.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/FirstTabStop.h"

#include <QApplication>
#include <QStackedLayout>
#include <QTimer>

MainView::MainView(QWidget *context, QWidget *parent)
    : HomeView(parent)
    , _context(context)
{
    // A refresh asked while one runs is served by one that begins after it: the running one
    // may have read part of the figures already.
    _refresher = new DashboardRefresher([this] { return _datas.updateDatas(); }, this);
    connect(_refresher, &DashboardRefresher::finished, this, &MainView::refreshed);
    // Another program's save of the accounting file: its figures alone are read again.
    _accountingRefresher =
        new DashboardRefresher([this] { return _datas.updateAccountingFigures(); }, this);
    connect(_accountingRefresher, &DashboardRefresher::finished, this, [this](bool read) {
        if (!read)
            return;
        _customerChart->rebuild();
        rebuild();
    });
    // The requests or customers emptied whole (delete-all): no figure, chart nor list keeps
    // them, nor a customer's name.
    StoredRowChanges::follow();
    connect(&StoredRowChanges::instance(), &StoredRowChanges::emptied, this,
            [this](const QString &table) {
                if (table == PaymentRequestSql::t || table == CustomerSql::t)
                    _refresher->request();
            });
    _pages = new QStackedLayout(this);
    _dashboard = buildDashboard();
    for (RequestPanel *panel : _panels)
        _datas.panelGroups.append(panel->status());
    // From the moment the own requests are read, the panels note what is written: it is read
    // again over the rows the refresh brings.
    _datas.onOwnRead = [this] {
        for (RequestPanel *panel : _panels) {
            if (auto *list = qobject_cast<PaymentRequestList *>(panel->list()))
                list->markHostRead();
        }
    };
    _empty = new QWidget;
    _notConnected = new NotConnectedPanel([this] { selectDatabaseFile(); });
    _pages->addWidget(_dashboard);
    _pages->addWidget(_empty);
    _pages->addWidget(_notConnected);
    showState();
}

MainView::~MainView() = default;

void MainView::rebuild()
{
    if (AppFlags::dashboardRefreshRequested) {
        AppFlags::dashboardRefreshRequested = false;
        AppFlags::accountingRefreshRequested = false;
        _refresher->request();
    }
    if (AppFlags::accountingRefreshRequested) {
        AppFlags::accountingRefreshRequested = false;
        _accountingRefresher->request();
    }
    showState();
    _buttonsBar->rebuild();
    showFigures();
}

void MainView::resizeEvent(QResizeEvent *event)
{
    HomeView::resizeEvent(event);
    showState();
}

void MainView::showState()
{
    const QSize size = window()->size();
    if (!QuarvoCompta::connected)
        _shown = Shown::notConnected;
    else if (size.width() > minimumWidth && size.height() > minimumHeight)
        _shown = Shown::dashboard;
    else
        _shown = Shown::empty;
    QWidget *page = _shown == Shown::dashboard ? _dashboard
                    : _shown == Shown::empty   ? _empty
                                               : static_cast<QWidget *>(_notConnected);
    if (_pages->currentWidget() == page)
        return;
    // The keyboard goes to the new page's first control when it was on the page replaced (or
    // on nothing), not to whatever follows the old control in the chain.
    QWidget *old = _pages->currentWidget();
    QWidget *focus = QApplication::focusWidget();
    const bool focusHere =
        old && (focus ? old->isAncestorOf(focus) ||
                            (focus->window() == window() && kit::focusIsLost(window(), focus))
                      : window()->isActiveWindow());
    _pages->setCurrentWidget(page);
    if (!focusHere)
        return;
    // Once the build that switched has shown the page's figures (a tile's link comes with them).
    QTimer::singleShot(0, page, [this, page] {
        if (_pages->currentWidget() == page)
            kit::focusFirstTabStop(page);
    });
}

void MainView::showFigures()
{
    const DashboardFigures &figures = _datas.figures();
    _tiles[0]->setFigures(figures.invoiceAmount, figures.invoiceCount);
    // The accounting file's figures give way to what happened to its reads.
    const std::optional<FailureKind> failure = _datas.accountingFailure();
    _tiles[0]->setNotice(failure ? AccountingNotice::shortText(*failure) : QString());
    _customerChart->setNotice(failure ? AccountingNotice::text(*failure) : QString());
    _notConnected->setFailure(QuarvoCompta::lastFailure, QuarvoCompta::refusal,
                              QuarvoCompta::dbPath);
    _tiles[1]->setFigures(figures.preparedAmount, figures.preparedCount);
    _tiles[2]->setFigures(figures.sentAmount, figures.sentCount);
    _tiles[3]->setFigures(figures.paidAmount, figures.paidCount);
    // The application's own figures and charts give way to why its file could not be read,
    // rather than zeros and turning indicators.
    const std::optional<FailureKind> own = _datas.ownFailure();
    const QString ownNotice = own ? OwnDatabaseNotice::shortText(*own) : QString();
    for (DashboardTile *tile : {_tiles[1], _tiles[2], _tiles[3]})
        tile->setNotice(ownNotice);
    _turnover->setNotice(ownNotice);
    _requestsChart->setNotice(ownNotice);
    _statusChart->setNotice(ownNotice);
    for (std::size_t at = 0; at < _panels.size(); ++at)
        _panels[at]->setBadgeCount(_badgeCounts[at]);
    const LinkedProvider provider = AccountingProvider::known();
    _providerNotice->setText(
        provider.isOther() ? provider.text() + u' ' + LinkedProvider::remedyText() : QString());
    _providerNotice->setVisible(provider.isOther());
}

void MainView::refreshed(bool succeeded)
{
    // Read while the requests were written: nothing was applied; once more, from the state
    // they have now.
    if (_datas.readOverWrites()) {
        _refresher->request();
        return;
    }
    // A refresh that failed keeps what it could recompute but draws nothing, except why the
    // application's own file could not be read (the lists below tell it with its path).
    if (!succeeded) {
        if (_datas.ownFailure()) {
            // The customer pie is the accounting file's: read whatever happened to the own file.
            _customerChart->rebuild();
            showPanelRows();
            rebuild();
        }
        return;
    }
    _turnover->rebuild();
    _requestsChart->rebuild();
    _customerChart->rebuild();
    _statusChart->rebuild();
    showPanelRows();
    ++_redraws;
    rebuild();
}

void MainView::showPanelRows()
{
    std::vector<RowList<PaymentRequestModel>> rows = _datas.takePanelRows();
    const std::optional<FailureKind> own = _datas.ownFailure();
    for (std::size_t at = 0; at < _panels.size(); ++at) {
        auto *list = qobject_cast<PaymentRequestList *>(_panels[at]->list());
        if (!list)
            continue;
        if (own)
            list->showReadFailure(*own);
        else if (at < rows.size())
            list->takeRows(std::move(rows[at]));
        // The badge tells the rows of the refresh's moment, as the tiles do; what the list
        // follows afterwards shows in the list and in the next refresh's figures.
        _badgeCounts[at] = _listCounts[at];
    }
}

FileDialogService *MainView::fileDialogs() const
{
    return _fileDialogs ? _fileDialogs : AppServices::current().fileDialogs;
}

QCoro::Task<> MainView::selectDatabaseFile()
{
    QPointer<MainView> self(this);
    FileDialogService *dialogs = fileDialogs();
    if (!dialogs)
        co_return;
    const QString path = co_await QuarvoCompta::dbSelectFile(*dialogs);
    if (!self || path.isEmpty())
        co_return;
    const bool linked = co_await QuarvoCompta::connectToFileAsync(path);
    if (!self)
        co_return;
    if (linked) {
        // The menus and buttons follow the new link at the next shell tick; the refresh the
        // new link asks for is this one.
        AppFlags::shellRebuildRequested = true;
        AppFlags::dashboardRefreshRequested = false;
        co_await _refresher->requestAndWait();
        if (!self)
            co_return;
        self->rebuild();
        co_await ProviderNotice::tellLinked(self->_context);
        co_return;
    }
    // Arguments of awaited calls are named locals: the compiler mishandles temporaries there.
    const QString message = QStringLiteral("Le fichier que vous avez sélectionné ne correspond pas "
                                           "à un fichier de la base de données du logiciel Quarvo "
                                           "Compta.");
    const QString title = QStringLiteral("Fichier non valide\u00A0!");
    const ShowConfirmOptions options{.buttons = dialogButtons::close, .dismissible = false};
    co_await Dialogs::showConfirm(this, message, title, options);
}

QCoro::Task<> MainView::showInvoices()
{
    const InvoiceListDialogOptions toTransmit{.title = QStringLiteral("Factures à transmettre"),
                                              .width = 800};
    QWidget *context = _context;
    co_await ShowQuarvoComptaAccountingDocumentListDialog(context, toTransmit);
}

QCoro::Task<> MainView::showRequestList(RequestStatus status)
{
    QWidget *context = _context;
    co_await ShowPaymentRequestListDialog(context, status);
}
