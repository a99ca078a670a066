#pragma once

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentListController.h"
#include "app/screens/list_parts/ListScreenParts.h"
#include "common/desktop/modal/ModalDialogReturn.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class CustomModalDialogButtons;
class DatasListView;
class HeaderCellListView;
class ZuBusyIndicator;
class ZuCardContainer;
class ZuInputText;

struct QuarvoComptaAccountingDocumentListOptions
{
    QList<qint64> excludeInvoiceIdList;
    qint64 idCustomer = -1;
    // Select mode: "Annuler" / "Ok", a double click or Enter chooses the row. Browse mode:
    // "Fermer" only.
    bool selectDialog = false;
    // How the list ends its dialog: ok with the chosen invoice, cancel, or close.
    std::function<void(const ModalDialogReturn &)> onReturn;
};

// The body of the invoice list dialog: a header row, the grid of the invoices that can still
// become payment requests (QuarvoComptaAccountingDocumentDataSet for the customer, without the
// excluded ones, read when the list is first shown and searched in memory) and a bottom bar
// with the search box and the ending buttons. Nothing is written.
class QuarvoComptaAccountingDocumentList : public QWidget, public ListScreenParts
{
    Q_OBJECT
public:
    using Options = QuarvoComptaAccountingDocumentListOptions;
    static constexpr int listHeight = 620;

    explicit QuarvoComptaAccountingDocumentList(Options options, QWidget *parent = nullptr);
    ~QuarvoComptaAccountingDocumentList() override;

    const Options &options() const { return _options; }
    QuarvoComptaAccountingDocumentDataSet &dataSet() { return _dataSet; }
    qint64 selectedId() const { return _selectedId; }
    bool isLoaded() const { return _loaded; }

    // Reads the invoices through the accounting worker, the list busy meanwhile (the first
    // showing does it). A newer call supersedes a read still running.
    QCoro::Task<> loadData();
    // The search text applied: the invoices are searched on a worker thread, and each text
    // supersedes the ones before it, so that the rows shown at the end are those the whole
    // search of the last text gives; the first row shown selected (the selection is kept when
    // none is shown).
    void setSearch(const QString &text);
    // A search asked has not shown its rows yet.
    bool searching() const { return _searchShown != _searchAsked; }
    // Ends the dialog with `id` and its invoice (select mode's "Ok"); nothing for -1. An
    // invoice holding an amount that cannot be read is not chosen: a message names it.
    void select(qint64 id);
    // The message of an invoice that cannot be chosen for the amount it holds.
    static QString unreadableMessage(const QuarvoComptaAccountingDocumentModel &invoice);

    // The bar's parts, for tests and screenshots.
    ZuInputText *searchBox() const { return _search; }
    CustomModalDialogButtons *buttons() const { return _buttons; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setBusy(bool busy);
    void refreshFilter();
    QCoro::Task<> searchOffThread();
    // The rows a search of `text` found shown, the first selected.
    void showSearched(RowList<QuarvoComptaAccountingDocumentModel> found, const QString &text);
    // Ends a search still running at once, on this thread (before an invoice is chosen).
    void settleSearch();
    void finish(ModalDialogReturn result);
    QCoro::Task<> tellUnreadable(QuarvoComptaAccountingDocumentModel invoice);

    // Parts (QuarvoComptaAccountingDocumentListBars.cpp).
    void buildHeader();
    void buildBottomBar();
    void rebuildGrid();
    void placeParts();
    void placeBarControls();

    Options _options;
    QuarvoComptaAccountingDocumentDataSet _dataSet;
    QuarvoComptaAccountingDocumentListController _controller;
    qint64 _selectedId = -1;
    bool _firstBuild = true;
    bool _loaded = false;
    // Searches asked and shown: the rows of an older one are never shown.
    quint64 _searchAsked = 0;
    quint64 _searchShown = 0;
    // The text whose rows show.
    QString _shownSearch;

    ZuCardContainer *_header = nullptr;
    ZuInputText *_search = nullptr;
    CustomModalDialogButtons *_buttons = nullptr;
};
