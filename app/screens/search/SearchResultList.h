#pragma once

#include "app/data/search/SearchDataSet.h"
#include "app/screens/list_parts/ListScreenParts.h"
#include "app/screens/search/SearchPeriod.h"
#include "app/screens/search/SearchResultListController.h"
#include "common/desktop/modal/ModalDialogReturn.h"
#include "common/widgets/menu/ZuMenuItem.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class CustomModalDialogButtons;
class DatasListView;
class HeaderCellListView;
class ZuBusyIndicator;
class ZuCardContainer;
class ZuIcon;
class ZuIconButton;
class ZuInputDateSpanDesktopPicker;
class ZuNotice;
class ZuText;

struct SearchResultListOptions
{
    // How the list ends its dialog ("Fermer": close, id -1).
    std::function<void(const ModalDialogReturn &)> onReturn;
};

// The body of the URSSAF search dialog: a header row, the grid of the results, and a bottom
// bar with the period (at most 30 days), "Rechercher" and "Fermer". The grid stays empty until
// the user searches; a search over a period without any answer shows the no-result message.
//
// Each "Rechercher" searches into a result set of its own and shows it: a search started
// while an earlier one still runs replaces it on screen, and the answers the earlier one still
// receives (which keep bringing the stored requests up to date) are never shown, so the
// results of two searches are never mixed in the list.
class SearchResultList : public QWidget, public ListScreenParts
{
    Q_OBJECT
public:
    using Options = SearchResultListOptions;
    static constexpr int listHeight = 580;
    // The bottom bar is 40 high, or as high as the period field when it is higher (its
    // decoration keeps room for a label above the dates): see bottomBarHeight().
    static constexpr int minimumBottomBarHeight = ListScreenParts::bottomBarHeight;
    static constexpr int periodWidth = 350;
    static constexpr QRgb noResultColor = 0xFFF44336;
    static constexpr QRgb periodWarningColor = 0xFFFFC107;

    explicit SearchResultList(Options options, QWidget *parent = nullptr);
    ~SearchResultList() override;

    const SearchPeriod &period() const { return _period; }
    // The results shown: those of the last search started.
    SearchDataSet &results() { return *_results; }
    SearchResultListController &controller() { return _controller; }
    qint64 selectedId() const { return _selectedId; }
    // A search has ended since the last one started.
    bool isSearched() const { return _searched; }
    bool isNoResultShown() const;
    // "Aucunes informations ... du <begin> au <end>" for the current period.
    QString noResultText() const;

    // The period field's callbacks: the date changes, then the 30-day rule, whose correction
    // is told by the "Période non valide" message unless the user asked not to see it again.
    // A date being typed is kept as it comes; the rule waits for the end of the typing run
    // (periodTyped), as the first digit of a day is not the day meant. A correction made while
    // the keyboard is in the period (a run ended by Tab into the other date, an arrow step)
    // keeps its message until the focus leaves the period or "Rechercher" is pressed, so that
    // the message never takes the keys meant for the dates.
    void setBeginDate(const QDateTime &date);
    void setEndDate(const QDateTime &date);
    void periodTyped();
    // "Rechercher": the connection check, then the search of the period.
    QCoro::Task<> search();
    // Opens the detail of the result at `index` (nothing for -1 or outside the results).
    QCoro::Task<> showDetail(int index);
    // "Fermer": asks the shell and the dashboard to follow what the search changed, then ends
    // the dialog.
    void close();

    // The row menu: "Voir le détail" while the selected id is that of a result.
    QList<ZuMenuItem> menuItems();

    // The bar's parts and the no-result message, for tests and screenshots.
    ZuInputDateSpanDesktopPicker *periodField() const { return _periodField; }
    ZuIconButton *searchButton() const { return _searchButton; }
    CustomModalDialogButtons *closeButtons() const { return _closeButtons; }
    ZuIcon *noResultIcon() const { return _noResultIcon; }
    ZuText *noResultLabel() const { return _noResultText; }
    // What the last search ended with, as screen readers are told it (null before one ended).
    ZuNotice *toldResult() const;

    int bottomBarHeight() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader();
    void buildBottomBar();
    void buildNoResult();
    void rebuild();
    void rebuildGrid();
    void rebuildPeriodField();
    void placeParts();
    void placeBarControls();
    // `byKeyboard`: the change came from keys typed in the period field.
    void periodMoved(SearchPeriod::Moved moved, bool byKeyboard);
    // The focus is in the period field (anywhere / in one of its digit boxes).
    bool keyboardInPeriod() const;
    bool keyboardInPeriodBox() const;
    // A kept message is shown once the focus has left the period.
    void periodFocusMoved();
    // Shows the kept message once the current event is over (the key or click that led to it
    // done), unless it was dropped meanwhile.
    void showPeriodMessageLater();
    QCoro::Task<> showNoValidPeriod(SearchPeriod::Moved moved);
    // Tells screen readers what the search found, as a notification they read as it shows.
    void tellResult();

    Options _options;
    std::shared_ptr<SearchDataSet> _results;
    SearchResultListController _controller;
    SearchPeriod _period;
    // The date typed since the rule last applied: true for the begin, false for the end.
    std::optional<bool> _typedBegin;
    // The message of the last correction, not shown yet; dropped when the user changes the
    // date it names.
    std::optional<SearchPeriod::Moved> _periodMessage;
    qint64 _selectedId = -1;
    bool _searched = false;
    // Counts the searches started: only the last one may show its answers.
    int _searchRun = 0;

    QWidget *_header = nullptr;
    ZuInputDateSpanDesktopPicker *_periodField = nullptr;
    ZuIconButton *_searchButton = nullptr;
    CustomModalDialogButtons *_closeButtons = nullptr;
    QWidget *_noResult = nullptr;
    ZuIcon *_noResultIcon = nullptr;
    ZuText *_noResultText = nullptr;
    QPointer<ZuNotice> _toldResult;
};
