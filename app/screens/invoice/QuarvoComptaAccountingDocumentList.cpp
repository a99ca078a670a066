#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"

#include "app/data/accounting/QuarvoComptaAmounts.h"
#include "app/data/accounting/worker/AccountingWorker.h"
#include "app/screens/common/AccountingNotice.h"
#include "app/screens/list_parts/ListCells.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"

#include <QDebug>
#include <QPointer>
#include <QShowEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

QuarvoComptaAccountingDocumentList::QuarvoComptaAccountingDocumentList(Options options,
                                                                       QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
{
    _controller.setDataSet(&_dataSet);
    buildHeader();
    _grid = new DatasListView(&_controller, _selectedId, {}, {}, this);
    buildBottomBar();
    buildBusyIndicator(this);
    rebuildGrid();
    placeParts();
}

QuarvoComptaAccountingDocumentList::~QuarvoComptaAccountingDocumentList() = default;

QSize QuarvoComptaAccountingDocumentList::sizeHint() const
{
    return {800, listHeight};
}

void QuarvoComptaAccountingDocumentList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_firstBuild)
        return;
    _firstBuild = false;
    loadData();
}

void QuarvoComptaAccountingDocumentList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

QCoro::Task<> QuarvoComptaAccountingDocumentList::loadData()
{
    // Shown busy while the worker reads: a large accounting file takes a moment, and the
    // window keeps answering meanwhile.
    setBusy(true);
    _dataSet.idCustomer = _options.idCustomer;
    _dataSet.excludeInvoiceIdList = _options.excludeInvoiceIdList;
    QPointer<QuarvoComptaAccountingDocumentList> self(this);
    const QuarvoComptaInvoiceQuery query{.documentType = _dataSet.documentType,
                                         .idCustomer = _options.idCustomer,
                                         .excludeInvoiceIdList = _options.excludeInvoiceIdList};
    const AccountingRead<RowList<QuarvoComptaAccountingDocumentModel>> read =
        co_await AccountingWorker::shared().invoices(QStringLiteral("invoiceList"), query);
    // A newer read of the list brings its rows.
    if (!self || read.superseded())
        co_return;
    // No accounting file, an unreadable one, or a read past its deadline: an empty list (the
    // read's neutral value).
    if (!read.ok())
        qWarning().noquote() << "**ERROR (QuarvoComptaAccountingDocumentList.loadData) =>"
                             << read.error;
    showNotice(read.ok() ? QString() : AccountingNotice::text(read.failure));
    _dataSet.setFilledRows(read.value);
    _loaded = true;
    refreshFilter();
    setBusy(false);
    rebuildGrid();
}

void QuarvoComptaAccountingDocumentList::setBusy(bool busy)
{
    if (showBusy(busy))
        placeParts();
}

void QuarvoComptaAccountingDocumentList::refreshFilter()
{
    // Whatever search still runs was asked of older rows or an older text.
    _searchShown = ++_searchAsked;
    _shownSearch = _dataSet.search;
    _dataSet.filterExec();
    if (_dataSet.isNotEmpty())
        _selectedId = _dataSet.getFirstId();
}

void QuarvoComptaAccountingDocumentList::setSearch(const QString &text)
{
    _dataSet.search = text;
    searchOffThread();
}

// Tens of thousands of invoices take longer to search than a key may wait. The worker reads a
// copy of the list of rows, whose row objects nothing changes: the list only reads them. A text
// that holds the one whose rows show keeps only some of those rows, in their order: they alone
// are searched, which gives what the whole search gives.
QCoro::Task<> QuarvoComptaAccountingDocumentList::searchOffThread()
{
    const quint64 asked = ++_searchAsked;
    const QString text = _dataSet.search;
    const bool narrows = text.toLower().contains(_shownSearch.toLower());
    QPointer<QuarvoComptaAccountingDocumentList> self(this);
    QFuture<RowList<QuarvoComptaAccountingDocumentModel>> searching =
        QtConcurrent::run([rows = narrows ? _dataSet.rows() : _dataSet.unfilteredRows(), text] {
            return QuarvoComptaAccountingDocumentDataSet::searched(rows, text);
        });
    QFuture<void> searched(searching);
    co_await searched;
    // A later text, or rows read again, supersede it; the application ending cancels it.
    if (!self || asked != self->_searchAsked || searching.isCanceled())
        co_return;
    showSearched(searching.takeResult(), text);
}

void QuarvoComptaAccountingDocumentList::showSearched(
    RowList<QuarvoComptaAccountingDocumentModel> found, const QString &text)
{
    _searchShown = _searchAsked;
    _shownSearch = text;
    // As filterExec leaves rows read as none.
    if (!_dataSet.unfilteredRows().isEmpty())
        _dataSet.setFilteredRows(std::move(found));
    if (_dataSet.isNotEmpty())
        _selectedId = _dataSet.getFirstId();
    rebuildGrid();
}

void QuarvoComptaAccountingDocumentList::settleSearch()
{
    if (!searching())
        return;
    refreshFilter();
    rebuildGrid();
}

void QuarvoComptaAccountingDocumentList::select(qint64 id)
{
    if (id == -1)
        return;
    if (searching()) {
        // Chosen as the rows of the text typed show it.
        settleSearch();
        id = _selectedId;
    }
    // Only an invoice shown can be chosen: a search that hides every row chooses nothing.
    const QuarvoComptaAccountingDocumentModel *row = _dataSet.rowOfId(id);
    if (!row)
        row = _dataSet.rowOfIndex(0);
    if (!row)
        return;
    const QuarvoComptaAccountingDocumentModel chosen = *row;
    if (!chosen.UnreadableAmount.isEmpty()) {
        tellUnreadable(chosen);
        return;
    }
    ModalDialogReturn result;
    result.result = ModalDialogActionResults::ok;
    result.id = int(chosen.Id);
    result.datas = QVariant::fromValue(chosen);
    finish(std::move(result));
}

QString QuarvoComptaAccountingDocumentList::unreadableMessage(
    const QuarvoComptaAccountingDocumentModel &invoice)
{
    const auto unreadable = QuarvoComptaAmounts::Unreadable::of(invoice.UnreadableAmount);
    return QStringLiteral("La facture n°") + listparts::cellText(invoice.DocumentRef) +
           QStringLiteral(" ne peut pas devenir une demande de paiement\u00A0: dans Quarvo "
                          "Compta, ") +
           (unreadable ? unreadable->describe() : QString()) +
           QStringLiteral(".\nCorrigez ce montant dans Quarvo Compta (il s'écrit par exemple ") +
           QuarvoComptaAmounts::Unreadable::example() +
           QStringLiteral("), puis choisissez la facture à nouveau.");
}

QCoro::Task<>
QuarvoComptaAccountingDocumentList::tellUnreadable(QuarvoComptaAccountingDocumentModel invoice)
{
    ShowInformationOptions told;
    told.type = dialogInformations::error;
    told.title = QStringLiteral("Montant illisible");
    told.messageText = unreadableMessage(invoice);
    co_await Dialogs::showInformation(this, told);
}

void QuarvoComptaAccountingDocumentList::finish(ModalDialogReturn result)
{
    if (_options.onReturn)
        _options.onReturn(result);
}
