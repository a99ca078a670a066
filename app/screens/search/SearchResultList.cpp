#include "app/screens/search/SearchResultList.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/api_utils/ApiCause.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/screens/paymentrequest/detail/ShowSearchPaymentRequestDetail.h"
#include "app/shell/AppFlags.h"
#include "common/core/globals/globalVar.h"
#include "common/core/values/Date.h"
#include "common/widgets/calendar/Today.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/display/ZuNotice.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <utility>

SearchResultList::SearchResultList(Options options, QWidget *parent)
    : QWidget(parent)
    , _options(std::move(options))
    , _results(std::make_shared<SearchDataSet>())
    , _period(SearchPeriod::lastDays(Today::now()))
{
    _controller.setDataSet(_results.get());
    _controller.onSelect = [this](qint64 id) {
        _selectedId = id;
        rebuildGrid();
    };
    _controller.onShowDetail = [this](int index) { showDetail(index); };
    buildHeader();
    buildBottomBar();
    buildNoResult();
    rebuild();
    connect(qApp, &QApplication::focusChanged, this, [this] { periodFocusMoved(); });
}

SearchResultList::~SearchResultList()
{
    // The period's boxes may lose the focus while they are deleted.
    disconnect(qApp, nullptr, this, nullptr);
    // The grid may still ask its controller for rows while it goes.
    _controller.clearDataSet();
}

QSize SearchResultList::sizeHint() const
{
    return QSize(900, listHeight);
}

void SearchResultList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

bool SearchResultList::isNoResultShown() const
{
    return _searched && _results->isEmpty();
}

QString SearchResultList::noResultText() const
{
    const QString period = Date::getLocalString(_period.begin) + QStringLiteral(" au ") +
                           Date::getLocalString(_period.end);
    // A search that could not be made is never told as one that found nothing.
    if (!_results->failures.isEmpty()) {
        return QStringLiteral("La recherche n'a pas pu être effectuée\u00A0: ") +
               ApiCause::ofCall(_results->failures.first()) +
               QStringLiteral("\nPour la période allant du ") + period;
    }
    return QStringLiteral("Aucunes informations sur des demandes n'ont été trouvés. \nPour la "
                          "période allant du ") +
           period;
}

void SearchResultList::setBeginDate(const QDateTime &date)
{
    // A message saying the begin was moved no longer holds once the user sets it.
    if (_periodMessage == SearchPeriod::Moved::begin)
        _periodMessage.reset();
    if (_periodField->typing()) {
        _period.begin = date;
        _typedBegin = true;
        return;
    }
    periodMoved(_period.setBegin(date), keyboardInPeriodBox());
}

void SearchResultList::setEndDate(const QDateTime &date)
{
    if (_periodMessage == SearchPeriod::Moved::end)
        _periodMessage.reset();
    if (_periodField->typing()) {
        _period.end = date;
        _typedBegin = false;
        return;
    }
    periodMoved(_period.setEnd(date), keyboardInPeriodBox());
}

void SearchResultList::periodTyped()
{
    if (!_typedBegin)
        return;
    const bool begin = *std::exchange(_typedBegin, std::nullopt);
    periodMoved(begin ? _period.setBegin(_period.begin) : _period.setEnd(_period.end), true);
}

void SearchResultList::periodMoved(SearchPeriod::Moved moved, bool byKeyboard)
{
    if (moved == SearchPeriod::Moved::none)
        return;
    rebuildPeriodField();
    if (!setting::data->searchRequest.showunvalidperioddatemsg)
        return;
    _periodMessage = moved;
    if (!byKeyboard || !keyboardInPeriod())
        showPeriodMessageLater();
}

bool SearchResultList::keyboardInPeriod() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && _periodField->isAncestorOf(focus);
}

bool SearchResultList::keyboardInPeriodBox() const
{
    return keyboardInPeriod() && qobject_cast<FieldLineEdit *>(QApplication::focusWidget());
}

void SearchResultList::periodFocusMoved()
{
    // The calendar of a date takes the focus for a while: the message waits for it.
    if (_periodMessage && !keyboardInPeriod() && !_periodField->beginField()->isCalendarOpen() &&
        !_periodField->endField()->isCalendarOpen())
        showPeriodMessageLater();
}

void SearchResultList::showPeriodMessageLater()
{
    QTimer::singleShot(0, this, [this] {
        if (const std::optional<SearchPeriod::Moved> moved = std::exchange(_periodMessage, {}))
            showNoValidPeriod(*moved);
    });
}

QCoro::Task<> SearchResultList::showNoValidPeriod(SearchPeriod::Moved moved)
{
    QPointer<SearchResultList> self(this);
    // Arguments of awaited calls are named locals: the compiler mishandles temporaries there.
    const ShowInformationOptions options{.messageIcon = Glyphs::warning,
                                         .messageIconColor = periodWarningColor,
                                         .messageText = SearchPeriod::movedMessage(moved),
                                         .title = QStringLiteral("Période non valide"),
                                         .visibilityOption = true};
    const dialogReturn answer = co_await Dialogs::showInformation(this, options);
    if (answer.visibility)
        co_return;
    // The choice outlives the dialog: it is the user file's setting.
    setting::data->searchRequest.showunvalidperioddatemsg = false;
    if (!setting::data->searchRequest.save(globalVar::userfileId))
        qWarning() << "ERROR (SearchResultList.showNoValidPeriod) : the choice was not saved";
    if (self)
        self->rebuild();
}

QCoro::Task<> SearchResultList::search()
{
    QPointer<SearchResultList> self(this);
    // "Rechercher" takes no focus: a date still being typed is ended first, and the message
    // of a correction is not kept for later.
    _periodField->finishTyping();
    if (_periodMessage)
        showPeriodMessageLater();
    // A date typed that is no date: nothing is searched for it, and the user is told which.
    ZuInputDateDesktopPicker *notADate =
        !_periodField->beginField()->isDate() ? _periodField->beginField()
        : !_periodField->endField()->isDate() ? _periodField->endField()
                                              : nullptr;
    if (notADate) {
        const QString which = notADate == _periodField->beginField() ? QStringLiteral("de début")
                                                                     : QStringLiteral("de fin");
        const ShowInformationOptions options{
            .messageIcon = Glyphs::warning,
            .messageIconColor = periodWarningColor,
            .messageText = QStringLiteral("La date %1 de la période n'est pas une date\u00A0: %2.\n"
                                          "Saisissez-la sous la forme jj/mm/aaaa.")
                               .arg(which, notADate->dateString()),
            .title = QStringLiteral("Période non valide")};
        const dialogReturn told = co_await Dialogs::showInformation(this, options);
        Q_UNUSED(told)
        co_return;
    }
    // The press asks for its URSSAF connection when none is held (the background one may wait
    // for a network the system has not reported back yet); the list shows it waits meanwhile.
    const QString prefix = QStringLiteral("Pour effectuer une recherche");
    const bool busyBefore = _busy;
    const ApiUtils::PressBusy busy = [self, busyBefore](bool waiting) {
        if (!self)
            return;
        self->_busy = waiting || busyBefore;
        self->rebuild();
    };
    const bool connected = co_await ApiUtils::connectForUser(self.data(), prefix, busy);
    if (!connected || !self)
        co_return;
    // A result set of its own: an earlier search still running keeps filling its own set,
    // which is no longer shown.
    auto results = std::make_shared<SearchDataSet>();
    const int run = ++_searchRun;
    _results = results;
    _controller.setDataSet(results.get());
    _selectedId = -1;
    _searched = false;
    _busy = true;
    rebuild();

    const auto current = [self, run] { return self && self->_searchRun == run; };
    const SearchDataSet::Redraw redraw = [self, current] {
        if (current())
            self->rebuildGrid();
    };
    const QDateTime begin = _period.begin;
    const QDateTime end = _period.end;
    const QStringList noIds;
    co_await results->search(noIds, true, begin, end, redraw);
    if (!current())
        co_return;
    _selectedId = results->isEmpty() ? -1 : results->rows().first().Id;
    _searched = true;
    _busy = false;
    rebuild();
    tellResult();
}

ZuNotice *SearchResultList::toldResult() const
{
    return _toldResult;
}

void SearchResultList::tellResult()
{
    delete _toldResult;
    const qsizetype found = _results->failures.isEmpty() ? _results->rows().size() : 0;
    const QString text = found == 0   ? noResultText()
                         : found == 1 ? QStringLiteral("1 demande trouvée")
                                      : QStringLiteral("%1 demandes trouvées").arg(found);
    // Shown only to be told: one transparent point of the list.
    _toldResult = new ZuNotice(text, this);
    _toldResult->setAttribute(Qt::WA_TransparentForMouseEvents);
    _toldResult->setGeometry(0, 0, 1, 1);
    _toldResult->show();
}

QCoro::Task<> SearchResultList::showDetail(int index)
{
    if (index == -1)
        co_return;
    const std::optional<DataRow> data = _controller.dataOfIndex(index);
    const SearchModel *row = data ? data->as<SearchModel>() : nullptr;
    if (!row)
        co_return;
    const SearchModel entry = *row;
    CustomerModel customer;
    if (!entry.idClient.isEmpty()) {
        try {
            customer = CustomerUtils::getAsync({.atpIdClient = entry.idClient});
        } catch (const std::exception &error) {
            qWarning() << "ERROR (SearchResultList.showDetail) :" << error.what();
        }
    }
    QPointer<SearchResultList> self(this);
    if (!self || !isVisible())
        co_return;
    co_await ShowSearchPaymentRequestDetail(self, customer, entry);
}

void SearchResultList::close()
{
    AppFlags::requestRefresh();
    if (_options.onReturn)
        _options.onReturn(ModalDialogReturn{});
}

QList<ZuMenuItem> SearchResultList::menuItems()
{
    if (_controller.indexOfId(_selectedId) < 0)
        return {};
    return {ZuMenuItem{.key = QStringLiteral("show"),
                       .text = QStringLiteral("Voir le détail"),
                       .icon = Glyphs::eye}};
}
