#pragma once

#include "app/data/accounting/customer/CustomersListRegistrationStates.h"
#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/customer/CustomerModel.h"
#include "app/screens/customer/list/CustomersListController.h"
#include "app/screens/list_parts/ListScreenParts.h"
#include "common/desktop/modal/ModalDialogReturn.h"
#include "common/widgets/menu/ZuMenuItem.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class CustomModalDialogButtons;
class DatasListView;
class FollowedRows;
class HeaderCellListView;
class QHBoxLayout;
class ZuBusyIndicator;
class ZuCardContainer;
class ZuInputText;
class ZuSlidingSegmentedControl;

struct QuarvoComptaCustomerListOptions
{
    // Select mode: "Annuler" / "Ok", a double click or Enter chooses the row. Browse mode:
    // the registration filter, "Fermer", a double click or Enter edits the row.
    bool selectDialog = false;
    CustomersListRegistrationStates initialRegistrationState = CustomersListRegistrationStates::all;
    // How the list ends its dialog: ok with the chosen row, cancel, or close.
    std::function<void(const ModalDialogReturn &)> onReturn;
};

// The body of the accounting customer list dialog: a header row, the grid of the accounting
// customers (QuarvoComptaCustomerDataSet, loaded when the list is first shown, searched and
// filtered in memory) and a bottom bar with the search box, the registration filter and the
// ending buttons.
//
// From a row the user starts the registration road ("Inscrire", "Réinscrire": the customer
// dialog in registration mode, the URSSAF call, the write-back into both databases) or the
// edit road ("Modifier", the eye, a double click: the customer dialog, saved locally). A road
// goes on when the list is closed meanwhile (the writes of an accepted registration are still
// made) but then shows and redraws nothing. While a customer's registration road runs, its
// button and menu entry do nothing, its edit road is refused with a message (in every customer
// list), and its row shows the call to URSSAF while it runs. The edit road's save reads the
// stored customer again and writes nothing over a registration stored meanwhile. A customer
// written by any road while the list is open (a registration started from a list closed
// since, an owed registration written into the file) is read again and shown as stored, a run
// of customers per turn of the event loop: a restore or a backup's relinking of every customer
// keeps the window answering, and changes nothing on screen when the rows read are as shown.
class QuarvoComptaCustomerList : public QWidget, public ListScreenParts
{
    Q_OBJECT
public:
    using Options = QuarvoComptaCustomerListOptions;
    static constexpr int listHeight = 620;

    explicit QuarvoComptaCustomerList(Options options, QWidget *parent = nullptr);
    ~QuarvoComptaCustomerList() override;

    const Options &options() const { return _options; }
    QuarvoComptaCustomerDataSet &dataSet() { return _dataSet; }
    CustomersListController &controller() { return _controller; }
    qint64 selectedId() const { return _selectedId; }
    // The first read of the customers has ended (with rows or, when it failed, none).
    bool isLoaded() const { return _loaded; }
    // Every local customer written since it was told has been read again and shown.
    bool followsCaughtUp() const;
    // Written local customers read again per run (a local read, then one accounting read).
    static constexpr int followRunRows = 512;
    // A registration road of that accounting customer is under way (in any list) / calling
    // URSSAF (from this list).
    bool isRegistering(qint64 accountingId) const { return _registering.contains(accountingId); }
    bool isCalling(qint64 accountingId) const { return _calling.contains(accountingId); }

    // The row menu of the selected row ("Modifier", then "Inscrire" or "Réinscrire"); empty
    // when the selected id matches no shown row.
    QList<ZuMenuItem> menuItems();
    // A row menu choice: "registration" starts the registration road, "edit" the edit road;
    // nothing for an empty record or another key.
    void actions(const QString &key, const QuarvoComptaCustomerModel &row);
    // Ends the dialog with `id` and its row (select mode's "Ok"); nothing for -1.
    void select(qint64 id);

    // The roads. The registration road does nothing while one runs for the same customer.
    QCoro::Task<> registration(std::optional<CustomerModel> datas,
                               std::optional<QuarvoComptaCustomerModel> qvoDatas);
    QCoro::Task<> edit(QuarvoComptaCustomerModel row);

    // The bar's parts, for tests and screenshots.
    ZuInputText *searchBox() const { return _search; }
    // Null in select mode.
    ZuSlidingSegmentedControl *registrationFilter() const { return _filter; }
    CustomModalDialogButtons *buttons() const { return _buttons; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class RegistrationGuard;

    void firstBuild();
    // Reads the customers through the accounting worker, the list busy meanwhile.
    QCoro::Task<> loadData();
    void setBusy(bool busy);
    void refreshFilter();
    void sortRows();
    void onOrder(const QString &column);
    void setSearch(const QString &text);
    void setRegistrationState(CustomersListRegistrationStates state);
    void validateIndex(int index);
    void startRegistration(const QuarvoComptaCustomerModel &row);
    void startEdit(const QuarvoComptaCustomerModel &row);
    void markRegistered(qint64 accountingId, const QString &idClient);
    // "Inscrire" on accounting customer `row` whose local customer `local` holds URSSAF's
    // client identifier already: nothing is posted; the identifier is written into `row` when
    // it is the same person, else the difference is told.
    QCoro::Task<> registeredAlready(CustomerModel local, QuarvoComptaCustomerModel row);
    // Whether the road may go on for accounting customer `row` and its local customer `local`:
    // where the row's names share nothing with those kept of it, the user is asked whether it
    // is that customer ("Oui": its names are kept; "Non": told, nothing done).
    QCoro::Task<bool> namesAnswered(CustomerModel local, QuarvoComptaCustomerModel row);
    // Reads again which customers' last registration URSSAF did not confirm, and redraws when
    // that changed.
    void loadUnconfirmed();
    // The local customers `ids` were written (by any road): the rows of their accounting
    // customers are read again a run at a time (`_followed`), and shown as stored when they
    // changed; the doubts are read again once the runs have caught up.
    void followStored(const QList<qint64> &ids);
    QCoro::Task<> applyStored(QList<qint64> ids);
    void followEmptied(const QString &table);
    void finish(ModalDialogReturn result);

    // Parts (QuarvoComptaCustomerListBars.cpp).
    void buildHeader();
    void rebuildHeader();
    void buildBottomBar();
    void rebuildFilter();
    void rebuildGrid();
    void placeParts();
    void placeBarControls();

    Options _options;
    QuarvoComptaCustomerDataSet _dataSet;
    CustomersListController _controller;
    qint64 _selectedId = -1;
    bool _firstBuild = true;
    bool _loaded = false;
    // The accounting customers whose registration road runs, in any customer list: a list
    // closed and opened again during the call still knows them.
    inline static QSet<qint64> _registering;
    QSet<qint64> _calling;
    // The accounting customers whose last registration is in doubt.
    QSet<qint64> _unconfirmed;
    FollowedRows *_followed = nullptr;
    // The kind of this list's reads of written customers (AccountingWorker): a newer one of
    // another list never supersedes them.
    QString _followKind;

    QWidget *_header = nullptr;
    ZuInputText *_search = nullptr;
    ZuSlidingSegmentedControl *_filter = nullptr;
    CustomModalDialogButtons *_buttons = nullptr;
};
