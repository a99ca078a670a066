// The payment request edit dialog: what it shows, its checks, and the save of a request with
// its lines over a real accounting file.

#include "tests/screens/paymentrequest/RequestScreenTest.h"
#include "tests/support/PersonTyping.h"
#include "tests/support/ToldFocus.h"
#include "tests/support/accounting/AccountingFileTroubles.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailDataSet.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEdit.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"
#include "app/screens/paymentrequest/edit/ShowPaymentRequestEdit.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QTest>

#include <optional>
#include <vector>

namespace {

using R = ModalDialogActionResults;

bool requestEntryOpen(const QString &id)
{
    const WindowsManager &registry = WindowsManager::instance();
    const int index = registry.indexOf(id);
    return index >= 0 && registry.entries()[index].isOpen;
}

QString shownError(const DecoratedField *field)
{
    return field->decoration().errorText.value_or(QString());
}

QDateTime on(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

} // namespace

class RequestEditTest : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
        invoice = addInvoice(martin.accountingId, {{50, 2, 20}, {30, 1, 10}, {20, 3, 0}});
    }

    QuarvoComptaAccountingDocumentModel offered(qint64 id)
    {
        QuarvoComptaAccountingDocumentDataSet invoices(AccountingFileLink::openLinked());
        return invoices.fill({.id = id}) > 0 ? invoices.rows()[0]
                                             : QuarvoComptaAccountingDocumentModel();
    }

    PaymentRequestEditCustomForm *open(PaymentRequestEditArgs args)
    {
        PaymentRequestEditCustomForm *form = openRequestEdit(std::move(args), result);
        EXPECT_NE(form, nullptr);
        return form;
    }
    PaymentRequestEditCustomForm *openNew()
    {
        return open({.customerDatas = martin.local, .invoiceDatas = offered(invoice)});
    }
    static void press(R button)
    {
        const QPointer<CustomModalDialog> frame = topFrame();
        click(frame->buttonsRow()->button(button));
        // OK reads the invoice off the interface thread before it saves: done once the dialog
        // has closed, stays open, or shows a message over it.
        waitFor([&] { return !frame || !frame->isHandlingResult() || topFrame() != frame; });
        settle();
    }
    static void setPeriod(PaymentRequestEditCustomForm *form, const QDateTime &begin,
                          const QDateTime &end)
    {
        // As the two date fields report a date the user set.
        form->serviceDatesField()->setBeginDateChange(begin);
        settle();
        form->serviceDatesField()->setEndDateChange(end);
        settle();
    }

    QList<PaymentRequestDetailModel> lines(qint64 idRequest)
    {
        PaymentRequestDetailDataSet details(idRequest);
        details.fill();
        QList<PaymentRequestDetailModel> list;
        for (const PaymentRequestDetailModel &line : details.rows())
            list << line;
        return list;
    }

    RegisteredCustomer martin;
    qint64 invoice = -1;
    std::optional<ModalDialogReturn> result;
};

// A three-line invoice gives one request and three "HEURE" lines with the job nature and the
// period; after a line is removed from the invoice, saving again updates two and deletes one.
TEST_F(RequestEditTest, aRequestAndItsLinesFollowTheInvoice)
{
    PaymentRequestEditCustomForm *form = openNew();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(requestEntryOpen(QStringLiteral("payment_request_edit")));
    chooseNature(form, QStringLiteral("30"));
    EXPECT_EQ(form->jobTypeField()->text(), QStringLiteral("30 - Aide humaine"));
    setPeriod(form, on(2026, 5, 4), on(2026, 5, 29));
    press(R::ok);

    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok());
    ASSERT_GT(result->id, 0);
    EXPECT_FALSE(requestEntryOpen(QStringLiteral("payment_request_edit")));
    const PaymentRequestModel stored = storedRequest(result->id);
    EXPECT_EQ(stored.RequestNumber, 1);
    EXPECT_EQ(stored.IdInvoice, invoice);
    EXPECT_EQ(stored.CodeServiceType, QStringLiteral("30"));
    EXPECT_EQ(stored.AtpIdClient, QStringLiteral("urssaf-martin"));
    EXPECT_NEAR(stored.InvoiceAmountTTC, 120 + 33 + 60, 0.005);
    QList<PaymentRequestDetailModel> saved = lines(stored.Id);
    ASSERT_EQ(saved.size(), 3);
    for (const PaymentRequestDetailModel &line : saved) {
        EXPECT_EQ(line.Unit, QStringLiteral("HEURE"));
        EXPECT_EQ(line.CodeServiceType, QStringLiteral("30"));
        EXPECT_EQ(line.BeginDate, on(2026, 5, 4));
        EXPECT_EQ(line.EndDate, on(2026, 5, 29));
    }
    EXPECT_NEAR(saved[1].TotalTTC, 33, 0.005);

    // The invoice loses its second line; the stored request is edited and saved again.
    const qint64 removed = saved[1].IdInvoiceDetail;
    accounting->execute(QStringLiteral("DELETE FROM [BOOKDOCUMENTDETAIL] WHERE [Id] = ?"),
                        {removed});
    result.reset();
    form = open({.requestDatas = stored});
    ASSERT_NE(form, nullptr);
    press(R::ok);
    ASSERT_TRUE(result && result->ok());
    const QList<PaymentRequestDetailModel> after = lines(stored.Id);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after[0].Id, saved[0].Id) << "updated, not made again";
    EXPECT_EQ(after[1].Id, saved[2].Id);
    EXPECT_EQ(lineCount(stored.Id), 2) << "the third line deleted for good";
    EXPECT_NEAR(storedRequest(stored.Id).InvoiceAmountTTC, 120 + 60, 0.005);
}

// The job nature typed key by key, as a person types, in the dialog's real form: what is typed
// stays (the suggestions with it), the nature is none until a whole label is typed, and OK
// keeps only a code that is one.
TEST_F(RequestEditTest, theJobNatureKeepsWhatIsTypedKeyByKey)
{
    struct Case
    {
        QString keys;
        bool suggestions;
        QString error; // after OK; empty: the request is saved with the code
        QString code;
    };
    const Case cases[] = {
        {"6", true, "Nature d'emploi non valide", ""},
        {"60", true, "Nature d'emploi non valide", ""},
        {"Aide", false, "Nature d'emploi non valide", ""},
        {"30 - aide humaine", false, "Nature d'emploi non valide", ""},
        {"30 - Aide humaine", false, "", "30"},
        {"60 - Ménage - repassage", false, "", "60"},
    };
    for (const Case &c : cases) {
        result.reset();
        PaymentRequestEditCustomForm *form = openNew();
        ASSERT_NE(form, nullptr);
        InputTextAutoComplete *field = form->jobTypeField();
        ASSERT_EQ(PersonTyping::target(), field->editor()) << "the nature has the focus first";
        PersonTyping typing(clock());
        for (int i = 1; i <= c.keys.size(); ++i) {
            typing.type(c.keys.mid(i - 1, 1));
            ASSERT_EQ(field->editor()->text(), c.keys.left(i)) << c.keys.toStdString();
        }
        typing.wait(500);
        EXPECT_EQ(field->editor()->text(), c.keys);
        EXPECT_EQ(!field->suggestions().isEmpty(), c.suggestions) << c.keys.toStdString();
        press(R::ok);
        if (c.error.isEmpty()) {
            ASSERT_TRUE(result && result->ok()) << c.keys.toStdString();
            EXPECT_EQ(storedRequest(result->id).CodeServiceType, c.code);
            continue;
        }
        EXPECT_FALSE(result.has_value()) << c.keys.toStdString();
        EXPECT_EQ(shownError(form->jobTypeField()), c.error);
        EXPECT_EQ(field->editor()->text(), c.keys) << "still shown after OK";
        press(R::cancel);
    }
}

// A period typed in the dialog's date fields key by key: the first digit of the end day (the
// "2" of 25) does not move the begin, nor the "1" of month 12; ending a date by OK (which takes
// no focus) applies the rule, so a reversed period is never saved.
TEST_F(RequestEditTest, aTypedEndDateLeavesTheBeginAsItWas)
{
    using Part = ZuInputDateDesktopPicker::Part;
    struct Case
    {
        const char *name;
        Part part;
        QString keys;
        bool tabOut;
        QDateTime begin;
        QDateTime end;
    };
    const Case cases[] = {
        {"end day 25", Part::day, "25", true, on(2026, 5, 10), on(2026, 5, 25)},
        {"end month 12", Part::month, "12", true, on(2026, 5, 10), on(2026, 12, 12)},
        {"end day 2, then OK", Part::day, "2", false, on(2026, 5, 2), on(2026, 5, 2)},
        // The 31st of April: no date, which OK never takes, nor moves the begin for.
        {"end 31/04, then OK", Part::day, "31/04", false, on(2026, 5, 10), QDateTime()},
    };
    for (const Case &c : cases) {
        result.reset();
        PaymentRequestEditCustomForm *form = openNew();
        ASSERT_NE(form, nullptr);
        chooseNature(form, QStringLiteral("30"));
        setPeriod(form, on(2026, 5, 10), on(2026, 5, 12));
        ZuInputDateDesktopPicker *end = form->serviceDatesField()->endField();
        PersonTyping typing(clock());
        QTest::mouseClick(end, Qt::LeftButton, {}, QPoint(30, end->height() / 2));
        typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                    ZuInputDateDesktopPicker::focusDelayMs);
        if (c.part == Part::month)
            typing.press(Qt::Key_Right);
        ASSERT_EQ(PersonTyping::target(), end->box(c.part)) << c.name;
        end->box(c.part)->selectAll();
        typing.type(c.keys);
        if (c.tabOut)
            typing.press(Qt::Key_Tab);
        ZuInputDateSpanDesktopPicker *period = form->serviceDatesField();
        if (c.tabOut) {
            EXPECT_EQ(period->beginDate(), c.begin) << c.name;
            EXPECT_EQ(period->endDate(), c.end) << c.name;
        }
        press(R::ok);
        if (c.begin.date().month() != c.end.date().month()) {
            ASSERT_FALSE(result.has_value()) << c.name << ": not within one month";
            EXPECT_EQ(shownError(period->beginField()), QStringLiteral("Saisie incorrecte"));
            EXPECT_EQ(period->beginDate(), c.begin) << c.name;
            if (!c.end.isValid()) {
                EXPECT_EQ(shownError(period->endField()), QStringLiteral("Ce n'est pas une date"));
            }
            press(R::cancel);
            continue;
        }
        ASSERT_TRUE(result && result->ok()) << c.name;
        const PaymentRequestModel stored = storedRequest(result->id);
        EXPECT_EQ(stored.BeginDate, c.begin) << c.name;
        EXPECT_EQ(stored.EndDate, c.end) << c.name;
    }
}

// Tab and Shift+Tab through the period as a quick typist gives them: two Tabs 50 ms apart
// from the nature both move (to "Fin"), and a Shift+Tab whose Shift is let go before the Tab
// goes back each time (to "Début", then to the nature): the move is the press's.
TEST_F(RequestEditTest, quickTabsAndShiftTabsThroughThePeriodEachMoveOnce)
{
    PaymentRequestEditCustomForm *form = openNew();
    ASSERT_NE(form, nullptr);
    InputTextAutoComplete *nature = form->jobTypeField();
    ZuInputDateSpanDesktopPicker *period = form->serviceDatesField();
    ASSERT_EQ(PersonTyping::target(), nature->editor());
    PersonTyping quick(clock(), 50);
    quick.press(Qt::Key_Tab);
    quick.press(Qt::Key_Tab);
    quick.wait(ZuInputDateDesktopPicker::focusDelayMs);
    EXPECT_TRUE(period->endField()->isAncestorOf(PersonTyping::target()))
        << "the second Tab is lost";

    PersonTyping typing(clock());
    typing.pressModifiersReleasedFirst(Qt::Key_Backtab, Qt::ShiftModifier);
    typing.wait(ZuInputDateDesktopPicker::focusDelayMs);
    EXPECT_TRUE(period->beginField()->isAncestorOf(PersonTyping::target()))
        << "from Fin, Shift+Tab reaches Début";
    typing.pressModifiersReleasedFirst(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(PersonTyping::target(), nature->editor())
        << "from Début, Shift+Tab reaches the nature";
    press(R::cancel);
}

// The end date typed as a person types it, day then month: the leading zero of "05" and the
// move from the day box to the month box keep the typing run open, so the begin stays where it
// was and every key lands in the box it was typed in; the rule waits for the end of the run.
TEST_F(RequestEditTest, aLeadingZeroAndAMoveToTheMonthKeepTheBeginAsItWas)
{
    using Part = ZuInputDateDesktopPicker::Part;
    PaymentRequestEditCustomForm *form = openNew();
    ASSERT_NE(form, nullptr);
    chooseNature(form, QStringLiteral("30"));
    setPeriod(form, on(2026, 10, 25), on(2026, 10, 25));
    ZuInputDateSpanDesktopPicker *period = form->serviceDatesField();
    ZuInputDateDesktopPicker *end = period->endField();
    PersonTyping typing(clock());
    QTest::mouseClick(end, Qt::LeftButton, {}, QPoint(30, end->height() / 2));
    typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                ZuInputDateDesktopPicker::focusDelayMs);
    ASSERT_EQ(PersonTyping::target(), end->box(Part::day));
    end->box(Part::day)->selectAll();

    typing.type(QStringLiteral("0"));
    EXPECT_EQ(end->box(Part::day)->text(), QStringLiteral("0"));
    typing.type(QStringLiteral("5"));
    EXPECT_EQ(end->box(Part::day)->text(), QStringLiteral("05")) << "as typed, caret kept";
    EXPECT_EQ(end->box(Part::day)->cursorPosition(), 2);
    EXPECT_EQ(period->endDate(), on(2026, 10, 5));
    EXPECT_EQ(period->beginDate(), on(2026, 10, 25)) << "the run is still open";
    EXPECT_TRUE(period->typing());

    typing.press(Qt::Key_Right);
    ASSERT_EQ(PersonTyping::target(), end->box(Part::month));
    EXPECT_EQ(period->beginDate(), on(2026, 10, 25)) << "a move between the boxes goes on";
    EXPECT_TRUE(period->typing());
    end->box(Part::month)->selectAll();
    typing.type(QStringLiteral("11"));
    EXPECT_EQ(period->endDate(), on(2026, 11, 5));
    EXPECT_EQ(period->beginDate(), on(2026, 10, 25));

    typing.press(Qt::Key_Tab);
    EXPECT_FALSE(period->typing());
    EXPECT_EQ(period->beginDate(), on(2026, 10, 25));
    EXPECT_EQ(period->endDate(), on(2026, 11, 5)) << "every key typed";
    // Over two months: the check keeps the dialog open.
    press(R::ok);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(shownError(period->endField()), QStringLiteral("Saisie incorrecte"));
    press(R::cancel);
}

// The job nature's error says what is wrong with what the field holds ("Donnée obligatoire"
// only for an empty field), and goes as soon as a nature is chosen, not at the next OK.
TEST_F(RequestEditTest, theJobNatureErrorFollowsWhatTheFieldHolds)
{
    PaymentRequestEditCustomForm *form = openNew();
    ASSERT_NE(form, nullptr);
    InputTextAutoComplete *field = form->jobTypeField();
    press(R::ok);
    EXPECT_EQ(shownError(field), QStringLiteral("Donnée obligatoire"));

    ASSERT_EQ(PersonTyping::target(), field->editor());
    PersonTyping typing(clock());
    typing.type(QStringLiteral("Entretien de la"));
    EXPECT_EQ(shownError(field), QStringLiteral("Nature d'emploi non valide"))
        << "a text that names no nature";
    press(R::ok);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(shownError(field), QStringLiteral("Nature d'emploi non valide"));

    chooseNature(form, QStringLiteral("70"));
    EXPECT_EQ(field->text(), QStringLiteral("70 - Jardinage"));
    EXPECT_EQ(shownError(field), QString()) << "gone once a nature is chosen";
    typing.press(Qt::Key_Tab);
    EXPECT_EQ(shownError(field), QString());

    // Emptied again: the next OK asks for it.
    field->editor()->setFocus();
    field->editor()->selectAll();
    typing.press(Qt::Key_Backspace);
    typing.wait(500);
    press(R::ok);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(shownError(field), QStringLiteral("Donnée obligatoire"));

    chooseNature(form, QStringLiteral("70"));
    press(R::ok);
    ASSERT_TRUE(result && result->ok());
    EXPECT_EQ(storedRequest(result->id).CodeServiceType, QStringLiteral("70"));
}

// Tab from the end date goes on to "Annuler", "Ok" and the cross, then comes back round to the
// job nature: what is typed there is the request's nature, as when the nature was reached any
// other way.
TEST_F(RequestEditTest, aNatureTypedAfterTabbingRoundFromTheEndDateIsKept)
{
    PaymentRequestEditCustomForm *form = openNew();
    ASSERT_NE(form, nullptr);
    ZuInputDateDesktopPicker *end = form->serviceDatesField()->endField();
    PersonTyping typing(clock());
    QTest::mouseClick(end, Qt::LeftButton, {}, QPoint(30, end->height() / 2));
    typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                ZuInputDateDesktopPicker::focusDelayMs);
    CustomModalDialog *frame = topFrame();
    ASSERT_NE(frame, nullptr);
    for (QWidget *next : {static_cast<QWidget *>(frame->buttonsRow()->button(R::cancel)),
                          static_cast<QWidget *>(frame->buttonsRow()->button(R::ok)),
                          static_cast<QWidget *>(frame->closeCross()->icon())}) {
        typing.press(Qt::Key_Tab);
        ASSERT_EQ(PersonTyping::target(), next);
    }
    typing.press(Qt::Key_Tab);
    ASSERT_EQ(PersonTyping::target(), form->jobTypeField()->editor());
    typing.type(QStringLiteral("30 - Aide humaine"));
    press(R::ok);
    ASSERT_TRUE(result && result->ok());
    EXPECT_EQ(storedRequest(result->id).CodeServiceType, QStringLiteral("30"));
}

TEST_F(RequestEditTest, theAccountingDataIsShownReadOnly)
{
    PaymentRequestModel request = prepare(martin, invoice);
    request.RequestNumber = 42;
    storeRequest(request);
    PaymentRequestEditCustomForm *form = open({.requestDatas = storedRequest(request.Id)});
    ASSERT_NE(form, nullptr);
    // The customer's code is read off the interface thread.
    ASSERT_TRUE(waitFor([&] { return form->readOnlyFields()[4]->value() != u"-"; }));
    QStringList shown;
    for (ZuInputText *field : form->readOnlyFields()) {
        EXPECT_FALSE(field->options().enabled);
        shown << field->value();
    }
    ASSERT_EQ(shown.size(), 10);
    EXPECT_EQ(shown[0], QStringLiteral("00042"));
    EXPECT_EQ(shown[1], QStringLiteral("-")) << "not sent";
    EXPECT_EQ(shown[2], QStringLiteral("-")) << "no URSSAF reference";
    EXPECT_EQ(shown[3], QStringLiteral("MADAME MARTIN ZOÉ"));
    EXPECT_EQ(shown[4], QStringLiteral("C-MAR"));
    EXPECT_EQ(shown[5], request.InvoiceNo);
    EXPECT_NE(shown[6], QStringLiteral("-"));
    EXPECT_TRUE(shown[7].startsWith(QStringLiteral("213")));
    EXPECT_TRUE(shown[8].startsWith(QStringLiteral("0")));
    EXPECT_EQ(shown[9], shown[7]) << "nothing paid yet";
    EXPECT_EQ(form->jobTypeField()->text(), QStringLiteral("10 - Garde d'enfant handicapé"));
}

// The accounting program holds its file when the dialog opens: the dialog opens at once, the
// customer's code shown once the file is free.
TEST_F(RequestEditTest, theDialogOpensWhileTheAccountingFileIsHeld)
{
    const PaymentRequestModel request = prepare(martin, invoice);
    auto lock = std::make_unique<AccountingFileLock>(QuarvoCompta::dbPath);
    QElapsedTimer opening;
    opening.start();
    PaymentRequestEditCustomForm *form = open({.requestDatas = storedRequest(request.Id)});
    ASSERT_NE(form, nullptr);
    // A read waiting for the lock on the interface thread would hold the opening for the
    // whole busy timeout.
    EXPECT_LT(opening.elapsed(), QuarvoCompta::busyTimeoutMs / 2);
    EXPECT_EQ(form->readOnlyFields()[4]->value(), QStringLiteral("-"));
    lock.reset();
    EXPECT_TRUE(waitFor([&] { return form->readOnlyFields()[4]->value() == u"C-MAR"; }));
}

// OK without a job nature: "Donnée obligatoire", the dates not looked at; once the nature is
// valid, the period is checked by year and month.
TEST_F(RequestEditTest, theChecksShowTheirTextsAndKeepTheDialogOpen)
{
    PaymentRequestEditCustomForm *form = openNew();
    ASSERT_NE(form, nullptr);
    setPeriod(form, on(2024, 1, 15), on(2025, 1, 20));
    EXPECT_EQ(shownError(form->jobTypeField()), QString()) << "nothing before the first OK";
    press(R::ok);
    EXPECT_FALSE(result.has_value()) << "still open";
    EXPECT_TRUE(form->jobTypeField()->decoration().errorText.has_value());
    EXPECT_EQ(shownError(form->jobTypeField()), QStringLiteral("Donnée obligatoire"));
    EXPECT_EQ(shownError(form->serviceDatesField()->beginField()), QString());

    chooseNature(form, QStringLiteral("30"));
    press(R::ok);
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(shownError(form->jobTypeField()), QString());
    EXPECT_EQ(shownError(form->serviceDatesField()->beginField()),
              QStringLiteral("Saisie incorrecte"));
    EXPECT_EQ(shownError(form->serviceDatesField()->endField()),
              QStringLiteral("Saisie incorrecte"));
    EXPECT_EQ(count(QStringLiteral("PAYMENT_REQUEST")), 0);

    setPeriod(form, on(2025, 1, 15), on(2025, 1, 20));
    press(R::ok);
    ASSERT_TRUE(result && result->ok());
}

// A keyboard user's walk, as a screen reader hears it: the form opens on the nature every
// time; a refused OK takes the keyboard to the nature, whose focus event carries the error;
// the error leaves with a valid choice, before the keyboard comes back; the read-only values
// are told with their captions and never take the keyboard.
TEST_F(RequestEditTest, theKeyboardWalkIsToldWithTheErrorsAndTheCaptions)
{
    const QString nature = QStringLiteral(
        "Nature de l'emploi (définies par le code du travail\u00A0: article D7231-1)");
    ToldFocus told;
    for (int opening = 0; opening < 3; ++opening) {
        SCOPED_TRACE(opening);
        PaymentRequestEditCustomForm *form = openNew();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), form->jobTypeField()->editor());
        ASSERT_TRUE(told.last());
        EXPECT_EQ(told.last()->object, form->jobTypeField()->editor());
        press(R::cancel);
    }
    result.reset();

    PaymentRequestEditCustomForm *form = openNew();
    ASSERT_NE(form, nullptr);
    // "Ok" pressed from the keyboard: the nature is empty.
    QWidget *ok = topFrame()->buttonsRow()->button(R::ok);
    ok->setFocus(Qt::TabFocusReason);
    settle();
    told.clear();
    press(R::ok);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(QApplication::focusWidget(), form->jobTypeField()->editor());
    ASSERT_TRUE(told.last());
    EXPECT_EQ(told.last()->object, form->jobTypeField()->editor());
    EXPECT_EQ(told.last()->name, nature);
    EXPECT_EQ(told.last()->description, QStringLiteral("Donnée obligatoire"));

    // A valid nature: the error leaves before the keyboard next comes to the field.
    chooseNature(form, QStringLiteral("70"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    told.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    settle();
    ASSERT_TRUE(told.last());
    EXPECT_EQ(told.last()->object, form->jobTypeField()->editor());
    EXPECT_EQ(told.last()->description, QString());

    // The values are told with their captions, and never take the keyboard.
    const QStringList captions{QStringLiteral("Montant"), QStringLiteral("Acompte"),
                               QStringLiteral("A payer")};
    for (int i = 0; i < captions.size(); ++i) {
        ZuInputText *value = form->readOnlyFields()[7 + i];
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(value->readOnlyText());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name),
                  captions[i] + QStringLiteral("\u00A0: ") + value->value());
    }
    for (ZuInputText *value : form->readOnlyFields())
        EXPECT_EQ(value->focusPolicy(), Qt::NoFocus) << value->value().toStdString();
    for (const ToldFocus::Told &each : told.told())
        EXPECT_FALSE(each.name.isEmpty()) << "an unnamed control took the keyboard";
    press(R::cancel);
}

TEST_F(RequestEditTest, anUnknownStoredNatureIsNotValid)
{
    PaymentRequestModel request = prepare(martin, invoice);
    request.CodeServiceType = QStringLiteral("999");
    storeRequest(request);
    PaymentRequestEditCustomForm *form = open({.requestDatas = storedRequest(request.Id)});
    ASSERT_NE(form, nullptr);
    press(R::ok);
    EXPECT_EQ(shownError(form->jobTypeField()), QStringLiteral("Nature d'emploi non valide"));
}

// The period rule on the controller: same year and month; a missing date counts as today.
TEST_F(RequestEditTest, thePeriodMustLieWithinOneCalendarMonth)
{
    struct Case
    {
        std::optional<QDateTime> begin;
        std::optional<QDateTime> end;
        bool valid;
    };
    const Case cases[] = {
        {on(2024, 1, 15), on(2025, 1, 20), false},
        {on(2024, 3, 10), on(2025, 3, 10), false},
        {on(2024, 1, 31), on(2024, 2, 1), false},
        {on(2024, 3, 1), on(2024, 3, 31), true},
        {on(2026, 6, 1), std::nullopt, true},
        {std::nullopt, on(2026, 5, 31), false},
        // A date typed that is no date (the field says so), even in today's month.
        {on(2026, 6, 1), QDateTime(), false},
        {QDateTime(), on(2026, 6, 15), false},
    };
    for (const Case &c : cases) {
        PaymentRequestEdit edit(martin.local, offered(invoice));
        edit.load();
        edit.checkMode = true;
        PaymentRequestModel *row = edit.request();
        row->CodeServiceType = QStringLiteral("10");
        row->BeginDate = c.begin;
        row->EndDate = c.end;
        EXPECT_EQ(edit.check(), c.valid);
        EXPECT_EQ(edit.errors.get(QStringLiteral("servicedates")), !c.valid);
    }
}

TEST_F(RequestEditTest, cancelWritesNothing)
{
    const PaymentRequestModel request = prepare(martin, invoice);
    const QStringList before = {storedRequest(request.Id).toString()};
    PaymentRequestEditCustomForm *form = open({.requestDatas = request});
    ASSERT_NE(form, nullptr);
    chooseNature(form, QStringLiteral("50"));
    press(R::cancel);
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(result->id, -1);
    EXPECT_EQ(QStringList{storedRequest(request.Id).toString()}, before);
    EXPECT_FALSE(requestEntryOpen(QStringLiteral("payment_request_edit")));
}

// A payment received since the preparation is taken in; once the invoice is no longer offered
// (paid), the request keeps the amounts it was prepared with, its lines too.
TEST_F(RequestEditTest, theAmountsFollowTheInvoiceWhileItIsOffered)
{
    const PaymentRequestModel request = prepare(martin, invoice);
    const QList<PaymentRequestDetailModel> prepared = lines(request.Id);
    accounting->addPayment(invoice, 100).date(QDate(2026, 5, 20)).insert();
    PaymentRequestEdit partlyPaid(std::nullopt, std::nullopt);
    partlyPaid.load(request);
    ASSERT_TRUE(QCoro::waitFor(partlyPaid.readInvoice()));
    ASSERT_EQ(partlyPaid.save(), request.Id);
    EXPECT_NEAR(storedRequest(request.Id).AdvanceAmount, 100, 0.005);

    accounting->addPayment(invoice, 113).date(QDate(2026, 5, 21)).insert();
    EXPECT_EQ(offered(invoice).Id, -1) << "paid: no longer offered";
    PaymentRequestEdit paid(std::nullopt, std::nullopt);
    paid.load(storedRequest(request.Id));
    paid.request()->CodeServiceType = QStringLiteral("50");
    ASSERT_TRUE(QCoro::waitFor(paid.readInvoice()));
    ASSERT_EQ(paid.save(), request.Id);
    const PaymentRequestModel kept = storedRequest(request.Id);
    EXPECT_NEAR(kept.AdvanceAmount, 100, 0.005) << "the stored amounts kept";
    EXPECT_NEAR(kept.InvoiceAmountTTC, 213, 0.005);
    const QList<PaymentRequestDetailModel> after = lines(request.Id);
    ASSERT_EQ(after.size(), prepared.size());
    for (int i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].Id, prepared[i].Id);
        EXPECT_EQ(after[i].TotalTTC, prepared[i].TotalTTC);
        EXPECT_EQ(after[i].CodeServiceType, QStringLiteral("50")) << "the nature follows";
    }
}

// A save that fails writes nothing at all: no request without lines.
TEST_F(RequestEditTest, aFailingSaveWritesNothingAndSaysWhy)
{
    // An invoice line whose amount a request cannot carry: the lines cannot be made.
    const qint64 huge = addInvoice(martin.accountingId, {{50, 2, 20}});
    QuarvoComptaAccountingDocumentModel model = offered(huge);
    ASSERT_EQ(model.Id, huge);
    accounting->addLine(huge).item(homeService).price(2e9).quantity(1).vatRate(20).insert();

    PaymentRequestEditCustomForm *form =
        open({.customerDatas = martin.local, .invoiceDatas = model});
    ASSERT_NE(form, nullptr);
    chooseNature(form, QStringLiteral("30"));
    press(R::ok);
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Enregistrement impossible"));
    EXPECT_FALSE(topMessageText().isEmpty());
    answer(ModalDialogActionResults::close);
    EXPECT_FALSE(result.has_value()) << "the dialog stays open";
    EXPECT_EQ(count(QStringLiteral("PAYMENT_REQUEST")), 0);
    EXPECT_EQ(count(QStringLiteral("PAYMENT_REQUEST_DETAIL")), 0);
}

// OK refused by the period: the keyboard goes to its start, whose boxes tell the error to
// assistive technologies, and the error leaves once the end typed brings the period within one
// month, without another OK.
TEST_F(RequestEditTest, aRefusedPeriodTakesTheKeyboardAndItsErrorLeavesOnceCorrected)
{
    using Part = ZuInputDateDesktopPicker::Part;
    PaymentRequestEditCustomForm *form = openNew();
    ASSERT_NE(form, nullptr);
    chooseNature(form, QStringLiteral("30"));
    setPeriod(form, on(2026, 5, 10), on(2026, 6, 12));
    press(R::ok);
    ASSERT_FALSE(result.has_value());
    ZuInputDateSpanDesktopPicker *period = form->serviceDatesField();
    PersonTyping typing(clock());
    typing.wait(ZuInputDateDesktopPicker::focusDelayMs * 2);
    ASSERT_EQ(PersonTyping::target(), period->beginField()->box(Part::day));
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(PersonTyping::target());
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->text(QAccessible::Name), QStringLiteral("Début prestation, jour"));
    EXPECT_EQ(told->text(QAccessible::Description), QStringLiteral("Saisie incorrecte"));

    // The end's month typed as 5.
    ZuInputDateDesktopPicker *end = period->endField();
    QTest::mouseClick(end, Qt::LeftButton, {}, QPoint(30, end->height() / 2));
    typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                ZuInputDateDesktopPicker::focusDelayMs);
    typing.press(Qt::Key_Right);
    ASSERT_EQ(PersonTyping::target(), end->box(Part::month));
    typing.press(Qt::Key_A, Qt::ControlModifier);
    typing.type(QStringLiteral("5"));
    typing.press(Qt::Key_Tab);
    settle();
    EXPECT_EQ(period->endDate(), on(2026, 5, 12));
    EXPECT_EQ(shownError(period->beginField()), QString());
    EXPECT_EQ(shownError(period->endField()), QString());
    press(R::ok);
    ASSERT_TRUE(result && result->ok());
}

namespace {

// Every widget that takes the keyboard focus while it watches: what a screen reader is told of
// it (role, name) as it takes it.
class NatureFocusJournal : public QObject
{
public:
    struct Taken
    {
        QWidget *widget;
        QAccessible::Role role;
        QString name;
    };
    std::vector<Taken> taken;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            QAccessibleInterface *told = QAccessible::queryAccessibleInterface(widget);
            taken.push_back({widget, told ? told->role() : QAccessible::NoRole,
                             told ? told->text(QAccessible::Name) : QString()});
        }
        return false;
    }
};

// The form opens with the keyboard in the nature's text box, which a screen reader reads by
// its caption; no read-only field takes the focus on the way, to be told as an unnamed
// control before it passes the focus on.
TEST_F(RequestEditTest, theFormOpensOnTheNamedNatureBoxForScreenReaders)
{
    NatureFocusJournal journal;
    qApp->installEventFilter(&journal);
    PaymentRequestEditCustomForm *form = openNew();
    qApp->removeEventFilter(&journal);
    ASSERT_NE(form, nullptr);
    ASSERT_FALSE(journal.taken.empty());
    EXPECT_EQ(journal.taken.back().widget, form->jobTypeField()->editor());
    EXPECT_EQ(QApplication::focusWidget(), form->jobTypeField()->editor());
    EXPECT_EQ(journal.taken.back().role, QAccessible::EditableText);
    EXPECT_EQ(journal.taken.back().name,
              QStringLiteral(
                  "Nature de l'emploi (définies par le code du travail\u00A0: article D7231-1)"));
    for (const NatureFocusJournal::Taken &taken : journal.taken)
        EXPECT_FALSE(taken.name.isEmpty())
            << taken.widget->metaObject()->className() << " took the focus unnamed";
}

} // namespace
