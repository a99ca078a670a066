// The service period of a payment request pasted or typed into its date fields as a person
// does: a date copied with a time, in ISO form or with its month by name is the date kept and
// the one URSSAF receives at "Envoyer"; anything else, a digit too many included, leaves the
// field saying it is not a date, and nothing is saved with the end held before.

#include "tests/screens/paymentrequest/RequestScreenTest.h"
#include "tests/support/PersonTyping.h"
#include "tests/support/UrssafMessageRules.h"

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentDataSet.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStyleHints>
#include <QTest>

#include <optional>

namespace {

using Endpoint = UrssafTestServer::Endpoint;
using R = ModalDialogActionResults;
using Part = ZuInputDateDesktopPicker::Part;

// How a date reaches its field: key by key, or copied and pasted with Ctrl+V.
enum class PeriodEntry { typed, pasted };

QDateTime periodDay(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

class PastedPeriodTest : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
    }

    // The request dialog on a new invoice of Martin, as "Ajouter" opens it.
    PaymentRequestEditCustomForm *openNewRequest()
    {
        const qint64 invoice = addInvoice(martin.accountingId, {{50, 2, 20}});
        QuarvoComptaAccountingDocumentDataSet invoices(AccountingFileLink::openLinked());
        EXPECT_EQ(invoices.fill({.id = invoice}), 1);
        result.reset();
        PaymentRequestEditCustomForm *form = openRequestEdit(
            {.customerDatas = martin.local, .invoiceDatas = invoices.rows()[0]}, result);
        EXPECT_NE(form, nullptr);
        return form;
    }

    // A click on the date field, then the date typed or pasted over its selected day, and Tab.
    void enter(ZuInputDateDesktopPicker *field, PeriodEntry entry, const QString &value)
    {
        PersonTyping typing(clock());
        // On the date shown, or on the day box when the field is being edited already.
        FieldLineEdit *dayBox = field->box(Part::day);
        if (field->isEditing())
            QTest::mouseClick(dayBox, Qt::LeftButton, {}, dayBox->rect().center());
        else
            QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(30, field->height() / 2));
        typing.wait(QGuiApplication::styleHints()->mouseDoubleClickInterval() +
                    ZuInputDateDesktopPicker::focusDelayMs);
        ASSERT_EQ(PersonTyping::target(), dayBox);
        typing.press(Qt::Key_A, Qt::ControlModifier);
        if (entry == PeriodEntry::typed)
            typing.type(value);
        else
            typing.paste(value);
        typing.press(Qt::Key_Tab);
    }

    static void press(R button)
    {
        const QPointer<CustomModalDialog> frame = topFrame();
        click(frame->buttonsRow()->button(button));
        waitFor([&] { return !frame || !frame->isHandlingResult() || topFrame() != frame; });
        settle();
    }

    // "Envoyer" of request `id`, "Oui", URSSAF's acceptance; the body URSSAF received.
    QJsonObject send(PaymentRequestList *list, qint64 id)
    {
        server->enqueue(Endpoint::paymentRequest,
                        {.status = 200,
                         .body = R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-)" +
                                 QByteArray::number(id) + R"(","statut":"10","errors":null})"});
        const qsizetype before = server->requests(Endpoint::paymentRequest).size();
        pressStatusPart(list, id);
        EXPECT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande de paiement"));
        answer(R::yes);
        waitFor([] {
            const QString title = topMessageTitle();
            return !title.isEmpty() && title != QStringLiteral("Envoi de la demande de paiement");
        });
        EXPECT_EQ(topMessageTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
        answer(R::close);
        if (server->requests(Endpoint::paymentRequest).size() != before + 1)
            return {};
        const QByteArray body = server->requests(Endpoint::paymentRequest).last().body;
        EXPECT_EQ(UrssafMessageRules::violations(QString::fromUtf8(body)), QStringList());
        return QJsonDocument::fromJson(body).array().first().toObject();
    }

    RegisteredCustomer martin;
    std::optional<ModalDialogReturn> result;
};

} // namespace

// The begin and the end of the period put into their fields one way or another, then "Ok": the
// request saved with the dates put (URSSAF receives them at "Envoyer"), or the dialog open with
// the end saying it is not a date.
TEST_F(PastedPeriodTest, thePeriodPastedIsTheOneSentOrTheFieldSaysItIsNoDate)
{
    struct Case
    {
        PeriodEntry entry;
        QString begin;
        QString end;
        QDateTime sentEnd; // invalid: refused
    };
    const Case cases[] = {
        {PeriodEntry::pasted, "04/05/2026", "25/05/2026 00:00", periodDay(2026, 5, 25)},
        {PeriodEntry::pasted, "4/5/2026 8:15", "2026-05-25T18:30:00.000+02:00",
         periodDay(2026, 5, 25)},
        {PeriodEntry::pasted, "4 mai 2026", "lundi 25 mai 2026", periodDay(2026, 5, 25)},
        {PeriodEntry::pasted, "04/05/2026", "25 Mai 2026\n", periodDay(2026, 5, 25)},
        {PeriodEntry::typed, "04/05/2026", "25/05/2026", periodDay(2026, 5, 25)},
        {PeriodEntry::pasted, "04/05/2026", "25/05/20261", {}},
        {PeriodEntry::pasted, "04/05/2026", "fin mai", {}},
        {PeriodEntry::typed, "04/05/2026", "25/05/20261", {}},
    };
    struct Saved
    {
        qint64 id;
        QDateTime end;
    };
    QList<Saved> saved;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.end.toStdString());
        PaymentRequestEditCustomForm *form = openNewRequest();
        ASSERT_NE(form, nullptr);
        chooseNature(form, QStringLiteral("30"));
        ZuInputDateSpanDesktopPicker *period = form->serviceDatesField();
        // The end held before: a day the paste must replace.
        ASSERT_NO_FATAL_FAILURE(enter(period->endField(), PeriodEntry::typed, "12/05/2026"));
        ASSERT_NO_FATAL_FAILURE(enter(period->beginField(), c.entry, c.begin));
        EXPECT_EQ(period->beginDate(), periodDay(2026, 5, 4));
        ASSERT_NO_FATAL_FAILURE(enter(period->endField(), c.entry, c.end));
        EXPECT_EQ(period->endDate(), c.sentEnd);
        press(R::ok);
        if (!c.sentEnd.isValid()) {
            ASSERT_FALSE(result.has_value()) << "the dialog stays open";
            EXPECT_EQ(period->endField()->shownError(), QStringLiteral("Ce n'est pas une date"));
            press(R::cancel);
            continue;
        }
        ASSERT_TRUE(result && result->ok());
        const PaymentRequestModel stored = storedRequest(result->id);
        EXPECT_EQ(stored.BeginDate, periodDay(2026, 5, 4));
        EXPECT_EQ(stored.EndDate, c.sentEnd);
        saved.append({result->id, c.sentEnd});
    }
    EXPECT_EQ(count(QStringLiteral("PAYMENT_REQUEST")), saved.size()) << "nothing else saved";

    PaymentRequestList *list = openList();
    ASSERT_NE(list, nullptr);
    for (const Saved &each : saved) {
        SCOPED_TRACE(each.id);
        const QJsonObject sent = send(list, each.id);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_TRUE(sent.value(u"dateDebutEmploi").toString().startsWith(u"2026-05-04"))
            << sent.value(u"dateDebutEmploi").toString().toStdString();
        EXPECT_TRUE(sent.value(u"dateFinEmploi").toString().startsWith(u"2026-05-25"))
            << sent.value(u"dateFinEmploi").toString().toStdString();
    }
}
