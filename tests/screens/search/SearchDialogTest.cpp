// The URSSAF search dialog: opening, closing, the period rule and its message.

#include "app/data/settings/SettingData.h"
#include "app/screens/search/SearchResultList.h"
#include "app/shell/AppFlags.h"
#include "common/core/globals/globalVar.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/HeaderCellListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/dialogs/vellCheckImage.h"
#include "common/widgets/display/ImageButton.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/kit/Glyphs.h"
#include "tests/screens/search/SearchScreenTest.h"
#include "tests/support/PersonTyping.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

const QString searchId = QStringLiteral("payment_request_search");

QDateTime dialogDay(int month, int dayOfMonth, int hour = 0)
{
    return QDateTime(QDate(2024, month, dayOfMonth), QTime(hour, 0));
}

// The result of a task that has completed (awaiting it resumes at once).
ModalDialogReturn resultOfReady(QCoro::Task<ModalDialogReturn> &task)
{
    std::optional<ModalDialogReturn> result;
    [&]() -> QCoro::Task<> { result = co_await task; }();
    EXPECT_TRUE(result.has_value());
    return result.value_or(ModalDialogReturn{});
}

bool searchOpen()
{
    const int at = WindowsManager::instance().indexOf(searchId);
    return at >= 0 && WindowsManager::instance().entries()[at].isOpen;
}

} // namespace

class SearchDialogTest : public SearchScreenTest
{
protected:
    void SetUp() override
    {
        SearchScreenTest::SetUp();
        if (WindowsManager::instance().indexOf(searchId) < 0)
            WindowsManager::instance().add(searchId);
    }

    // Closes the message dialog on top with its close button, having first asked not to see
    // it again when `optOut`.
    void closeMessage(bool optOut)
    {
        ZuDialogButtons *message = topMessage();
        ASSERT_NE(message, nullptr);
        if (optOut)
            click(message->visibilityToggle()->button());
        click(message->button(ModalDialogActionResults::close));
        settle();
    }
};

TEST_F(SearchDialogTest, opensEmptyOnTheLastThirtyDays)
{
    SearchResultList *list = openSearch();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(searchOpen());
    auto *frame = topContent<CustomModalDialog>();
    EXPECT_EQ(frame->options().title,
              QStringLiteral("Recherche d'informations sur les demandes de paiements"));
    EXPECT_EQ(frame->actionButtons(), ModalDialogActionButtons::none);
    EXPECT_EQ(list->height(), SearchResultList::listHeight);

    QStringList headers;
    for (HeaderCellListView *cell : list->headerCells())
        headers << cell->caption()->text();
    EXPECT_EQ(headers,
              (QStringList{"Date", "N° Facture", "Client", "Montant", "Paiement", "Statut"}));
    EXPECT_EQ(list->controller().length(), 0);
    EXPECT_EQ(list->selectedId(), -1);
    EXPECT_FALSE(list->isNoResultShown());
    EXPECT_FALSE(list->noResultLabel()->isVisibleTo(list));
    EXPECT_FALSE(list->busyIndicator()->isVisibleTo(list));
    EXPECT_EQ(server->requests(UrssafTestServer::Endpoint::search).size(), 0)
        << "nothing is searched before the user asks";

    ZuInputDateSpanDesktopPicker *period = list->periodField();
    EXPECT_EQ(period->beginDate(), dialogDay(2, 14));
    EXPECT_EQ(period->endDate(), dialogDay(3, 15, 14));
    EXPECT_EQ(period->beginPrefix()->text(), QStringLiteral("du"));
    EXPECT_EQ(period->endPrefix()->text(), QStringLiteral("au"));
    EXPECT_EQ(period->width(), SearchResultList::periodWidth);
}

TEST_F(SearchDialogTest, fermerAsksForARefreshAndTheCloseIconDoesNot)
{
    for (const bool byButton : {true, false}) {
        AppFlags::dashboardRefreshRequested = false;
        AppFlags::shellRebuildRequested = false;
        SearchResultList *list = openSearch();
        ASSERT_NE(list, nullptr);
        if (byButton)
            click(list->closeButtons()->row()->button(ModalDialogActionResults::close));
        else {
            // The cross is a tap of an icon: it acts once the double-click interval is over.
            click(topContent<CustomModalDialog>()->closeCross()->icon());
            clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return shown->isReady(); }, 30000));
        const ModalDialogReturn result = resultOfReady(*shown);
        shown.reset();
        EXPECT_EQ(result.result, ModalDialogActionResults::close);
        EXPECT_EQ(result.id, -1);
        EXPECT_FALSE(searchOpen());
        EXPECT_EQ(AppFlags::dashboardRefreshRequested, byButton);
        EXPECT_EQ(AppFlags::shellRebuildRequested, byButton);
    }
}

TEST_F(SearchDialogTest, aPeriodLongerThanThirtyDaysIsCutAndTheMessageNamesTheMovedDate)
{
    SearchResultList *list = openSearch();
    ASSERT_NE(list, nullptr);
    ZuInputDateSpanDesktopPicker *period = list->periodField();

    // Begin 45 days before the end: the end follows, "de fin".
    period->setBeginDateChange(dialogDay(1, 30));
    settle();
    EXPECT_EQ(list->period().begin, dialogDay(1, 30));
    EXPECT_EQ(list->period().end, dialogDay(2, 29));
    EXPECT_EQ(period->endDate(), dialogDay(2, 29)) << "the field shows the corrected date";
    ZuDialogButtons *message = topMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Période non valide"));
    EXPECT_EQ(message->messageText()->text(),
              QStringLiteral("La période sélectionnée est supérieure à 30 jours. La date de fin "
                             "de période a été modifiée à 30 jours."));
    EXPECT_EQ(message->messageIcon()->currentColor(), SearchResultList::periodWarningColor);
    EXPECT_EQ(message->visibilityToggle()->text(), QStringLiteral("Ne plus voir ce message"));
    closeMessage(false);

    // The end 45 days after the begin: the begin follows, "de début".
    period->setEndDateChange(dialogDay(3, 15));
    settle();
    EXPECT_EQ(list->period().begin, dialogDay(2, 14));
    message = topMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->messageText()->text().contains(QStringLiteral("La date de début de")));
    closeMessage(false);

    // Exactly 30 days: accepted as it is, no message.
    period->setBeginDateChange(dialogDay(2, 14));
    settle();
    EXPECT_EQ(list->period().begin, dialogDay(2, 14));
    EXPECT_EQ(list->period().end, dialogDay(3, 15));
    EXPECT_EQ(topContent<CustomModalDialog>()->body(), list) << "no message on top";
    EXPECT_TRUE(setting::data->searchRequest.showunvalidperioddatemsg);
}

// The period typed key by key in the search dialog: the first digit of a day neither moves
// the other date nor cuts the period at 30 days; both rules apply to the date typed once the
// typing ends. A cut made as the begin's run ends by Tab into the end date is told once the
// keyboard has left the period.
TEST_F(SearchDialogTest, aTypedDateIsCheckedOnceItIsTyped)
{
    using Part = ZuInputDateDesktopPicker::Part;
    struct Case
    {
        const char *name;
        QDateTime begin;
        bool typeBegin;
        QString keys;
        QDateTime beginAfter;
        QDateTime endAfter;
        bool message;
    };
    const Case cases[] = {
        {"end 12 after the 10th", dialogDay(3, 10), false, "12", dialogDay(3, 10), dialogDay(3, 12),
         false},
        {"begin 15 of February", dialogDay(2, 20), true, "15", dialogDay(2, 15),
         dialogDay(3, 15, 14), false},
        {"begin 1st of February", dialogDay(2, 20), true, "1", dialogDay(2, 1), dialogDay(3, 2),
         true},
    };
    for (const Case &c : cases) {
        SearchResultList *list = openSearch();
        ASSERT_NE(list, nullptr);
        activateTopRoute();
        ZuInputDateSpanDesktopPicker *period = list->periodField();
        period->setBeginDateChange(c.begin);
        settle();
        ZuInputDateDesktopPicker *half = c.typeBegin ? period->beginField() : period->endField();
        PersonTyping typing(clock());
        QTest::mouseClick(half, Qt::LeftButton, {}, QPoint(30, half->height() / 2));
        typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                    ZuInputDateDesktopPicker::focusDelayMs);
        ASSERT_EQ(PersonTyping::target(), half->box(Part::day)) << c.name;
        typing.type(c.keys);
        EXPECT_EQ(topContent<CustomModalDialog>()->body(), list) << c.name << ": no message yet";
        typing.press(Qt::Key_Tab);
        if (c.typeBegin) {
            // Into the end date, then out of the period.
            EXPECT_EQ(topContent<CustomModalDialog>()->body(), list) << c.name;
            typing.wait(ZuInputDateDesktopPicker::focusDelayMs);
            ASSERT_EQ(PersonTyping::target(), period->endField()->box(Part::day)) << c.name;
            typing.press(Qt::Key_Tab);
        }
        EXPECT_EQ(list->period().begin, c.beginAfter) << c.name;
        EXPECT_EQ(list->period().end, c.endAfter) << c.name;
        EXPECT_EQ(period->beginDate(), c.beginAfter) << c.name;
        EXPECT_EQ(period->endDate(), c.endAfter) << c.name;
        if (c.message) {
            ZuDialogButtons *message = topMessage();
            ASSERT_NE(message, nullptr) << c.name;
            EXPECT_TRUE(message->messageText()->text().contains(QStringLiteral("La date de fin")));
            closeMessage(false);
        } else {
            EXPECT_EQ(topContent<CustomModalDialog>()->body(), list) << c.name;
        }
        click(list->closeButtons()->row()->button(ModalDialogActionResults::close));
        ASSERT_TRUE(QTest::qWaitFor([this] { return shown->isReady(); }, 30000));
        shown.reset();
    }
}

// A date typed that is no date (the 31st of February) stays as typed, moves nothing, and
// "Rechercher" searches nothing for it and says which date it is.
TEST_F(SearchDialogTest, aDateTypedThatIsNoDateIsToldAndNothingIsSearched)
{
    using Part = ZuInputDateDesktopPicker::Part;
    SearchResultList *list = openSearch();
    ASSERT_NE(list, nullptr);
    activateTopRoute();
    ZuInputDateSpanDesktopPicker *period = list->periodField();
    period->setBeginDateChange(dialogDay(3, 10));
    settle();
    const QDateTime end = period->endDate();
    ZuInputDateDesktopPicker *begin = period->beginField();
    PersonTyping typing(clock());
    QTest::mouseClick(begin, Qt::LeftButton, {}, QPoint(30, begin->height() / 2));
    typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                ZuInputDateDesktopPicker::focusDelayMs);
    ASSERT_EQ(PersonTyping::target(), begin->box(Part::day));
    typing.type(QStringLiteral("31/02"));
    click(list->searchButton());
    settle();
    EXPECT_FALSE(begin->date().isValid());
    EXPECT_EQ(begin->dateText()->text(), QStringLiteral("31/02/2024")) << "as typed";
    EXPECT_EQ(period->endDate(), end) << "the end is not moved for it";
    ZuDialogButtons *message = topMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(),
              QStringLiteral("La date de début de la période n'est pas une date\u00A0: "
                             "31/02/2024.\nSaisissez-la sous la forme jj/mm/aaaa."));
    closeMessage(false);
    EXPECT_EQ(server->posts(UrssafTestServer::Endpoint::search), 0);
    click(list->closeButtons()->row()->button(ModalDialogActionResults::close));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown->isReady(); }, 30000));
    shown.reset();
}

// The begin typed as a person types it, "0", "5", then its month: the leading zero and the move
// to the month box keep the run open (no cut, no message, every key in its box). The cut comes
// when the run ends; its message waits while the keyboard is still in the period, so that the
// keys typed in the end date reach it, and is dropped when the end is typed anew.
TEST_F(SearchDialogTest, aBeginTypedDigitByDigitIsCutOnceTypedAndTheMessageLeavesTheKeysAlone)
{
    using Part = ZuInputDateDesktopPicker::Part;
    struct Case
    {
        const char *name;
        QString endKeys; // typed in the end's day box; none: the end is left as cut
        QDateTime endAfter;
        bool message;
    };
    const Case cases[] = {
        {"the end left as cut", "", dialogDay(3, 6), true},
        {"the end typed anew", "01", dialogDay(3, 1), false},
    };
    for (const Case &c : cases) {
        SearchResultList *list = openSearch();
        ASSERT_NE(list, nullptr);
        activateTopRoute();
        ZuInputDateSpanDesktopPicker *period = list->periodField();
        period->setBeginDateChange(dialogDay(2, 20));
        settle();
        ZuInputDateDesktopPicker *begin = period->beginField();
        PersonTyping typing(clock());
        QTest::mouseClick(begin, Qt::LeftButton, {}, QPoint(30, begin->height() / 2));
        typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                    ZuInputDateDesktopPicker::focusDelayMs);
        ASSERT_EQ(PersonTyping::target(), begin->box(Part::day)) << c.name;
        begin->box(Part::day)->selectAll();
        const auto noMessage = [&] { return topContent<CustomModalDialog>()->body() == list; };

        typing.type(QStringLiteral("05"));
        EXPECT_EQ(begin->box(Part::day)->text(), QStringLiteral("05")) << c.name;
        EXPECT_EQ(list->period().begin, dialogDay(2, 5)) << c.name;
        EXPECT_EQ(list->period().end, dialogDay(3, 15, 14)) << c.name << ": not cut while typing";
        EXPECT_TRUE(noMessage()) << c.name;
        typing.press(Qt::Key_Right);
        ASSERT_EQ(PersonTyping::target(), begin->box(Part::month)) << c.name;
        begin->box(Part::month)->selectAll();
        typing.type(QStringLiteral("02"));
        EXPECT_EQ(list->period().end, dialogDay(3, 15, 14)) << c.name;
        EXPECT_TRUE(noMessage()) << c.name;

        // The run ends as the focus goes to the end date: cut, the message kept for later.
        typing.press(Qt::Key_Tab);
        EXPECT_EQ(list->period().begin, dialogDay(2, 5)) << c.name;
        EXPECT_EQ(list->period().end, dialogDay(3, 6)) << c.name;
        EXPECT_EQ(period->endDate(), dialogDay(3, 6)) << c.name;
        EXPECT_TRUE(noMessage()) << c.name;
        typing.wait(ZuInputDateDesktopPicker::focusDelayMs);
        ZuInputDateDesktopPicker *end = period->endField();
        ASSERT_EQ(PersonTyping::target(), end->box(Part::day)) << c.name;
        if (!c.endKeys.isEmpty()) {
            end->box(Part::day)->selectAll();
            typing.type(c.endKeys);
            EXPECT_TRUE(noMessage()) << c.name;
        }
        typing.press(Qt::Key_Tab);
        EXPECT_EQ(list->period().begin, dialogDay(2, 5)) << c.name;
        EXPECT_EQ(list->period().end, c.endAfter) << c.name;
        if (c.message) {
            ZuDialogButtons *message = topMessage();
            ASSERT_NE(message, nullptr) << c.name << ": told once the keyboard left the period";
            EXPECT_TRUE(message->messageText()->text().contains(QStringLiteral("La date de fin")));
            closeMessage(false);
        } else {
            EXPECT_TRUE(noMessage()) << c.name << ": the end typed anew, nothing to tell";
        }
        click(list->closeButtons()->row()->button(ModalDialogActionResults::close));
        ASSERT_TRUE(QTest::qWaitFor([this] { return shown->isReady(); }, 30000));
        shown.reset();
    }
}

TEST_F(SearchDialogTest, nePlusVoirCeMessageIsKeptForTheUserFileAfterReopening)
{
    SearchResultList *list = openSearch();
    ASSERT_NE(list, nullptr);
    list->periodField()->setBeginDateChange(dialogDay(1, 1));
    settle();
    closeMessage(true);
    EXPECT_FALSE(setting::data->searchRequest.showunvalidperioddatemsg);
    click(list->closeButtons()->row()->button(ModalDialogActionResults::close));
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown->isReady(); }, 30000));
    shown.reset();

    // Stored for the current user file: a fresh load reads it back.
    settingSearchRequestData reread;
    reread.load(globalVar::userfileId);
    EXPECT_FALSE(reread.showunvalidperioddatemsg);

    setting::data = std::make_shared<SettingData>();
    list = openSearch();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(setting::data->searchRequest.showunvalidperioddatemsg) << "read when it opens";
    list->periodField()->setEndDateChange(dialogDay(5, 1));
    settle();
    EXPECT_EQ(list->period().begin, dialogDay(4, 1)) << "still cut, silently";
    EXPECT_EQ(topContent<CustomModalDialog>()->body(), list) << "no message";
}
