// Two roads on one payment request at once: a send whose answer is on its way (held by the
// URSSAF stand-in) while the user edits or deletes the same request, a request met in another
// accounting file than the one it was prepared on, and a send whose list closes before its
// answer.

#include "tests/screens/paymentrequest/RequestScreenTest.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/screens/paymentrequest/edit/PaymentRequestEditCustomForm.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/menu/ZuMenuPopup.h"
#include "common/widgets/menu/zuMenuList.h"

#include <QPointer>
#include <QTest>

#include <functional>

namespace {

using Endpoint = UrssafTestServer::Endpoint;
using R = ModalDialogActionResults;

const QByteArray acceptedAnswer = R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-0042",)"
                                  R"("numFactureTiers":"FA00001","statut":"10","errors":null})";

const QString sentTitle = QStringLiteral("Demande de paiement envoyée\u00A0!!");
const QString editRefused = QStringLiteral("Modification impossible");
const QString deleteRefused = QStringLiteral("Suppression impossible");

QString beingSent(const QString &what)
{
    return QStringLiteral(
               "Cette demande de paiement est en cours d'envoi à l'Urssaf\u00A0: elle ne "
               "peut pas être ") +
           what + u'.';
}

// Gives the row just inserted into `table` of another accounting file the Id `id`.
void renumber(AccountingDbBuilder &file, const QString &table, qint64 inserted, qint64 id)
{
    file.execute(QStringLiteral("UPDATE [%1] SET [Id] = ? WHERE [Id] = ?").arg(table),
                 {id, inserted});
}

} // namespace

class RequestRoadsTogetherTest : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        // Answers are held for as long as a test needs: no deadline may end the call first.
        ApiAccess.transferTimeout = std::chrono::seconds(120);
        martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
        list = openList();
        ASSERT_NE(list, nullptr);
    }

    // A new prepared request of Martin, listed.
    PaymentRequestModel prepareOne()
    {
        const PaymentRequestModel prepared =
            prepare(martin, addInvoice(martin.accountingId, {{50, 2, 20}}));
        reloadAndWait(list);
        return prepared;
    }
    void TearDown() override
    {
        delete panel;
        RequestScreenTest::TearDown();
    }

    // The list of a dashboard panel (the embedded mode) over the main window.
    PaymentRequestList *openPanel()
    {
        panel = new PaymentRequestList(
            {.requestStatus = RequestStatus::prepare, .listMode = RequestListMode::widget},
            &mainWindow());
        panel->setGeometry(0, 0, 420, 300);
        panel->show();
        EXPECT_TRUE(waitFor([this] { return panel->isLoaded(); }));
        return panel;
    }
    // "Envoyer" of the request's row confirmed; URSSAF has the POST and holds its answer.
    void sendHeld(const PaymentRequestModel &request)
    {
        server->holdAnswers(Endpoint::paymentRequest);
        server->enqueue(Endpoint::paymentRequest, {.body = acceptedAnswer});
        pressStatusPart(list, request.Id);
        ASSERT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande de paiement"));
        answer(ModalDialogActionResults::yes);
        ASSERT_TRUE(waitFor([&] { return posts() == 1; }));
        ASSERT_TRUE(RoadsInFlight::sending(request.Id));
    }
    // A request prepared, chosen in the list and sent, its answer held.
    PaymentRequestModel preparedOneBeingSent()
    {
        const PaymentRequestModel request = prepareOne();
        pressRow(list, request.Id);
        sendHeld(request);
        return request;
    }
    // Waits for the message titled `title` on top.
    static bool messageShows(const QString &title)
    {
        return waitFor([&] { return topMessageTitle() == title; });
    }
    // URSSAF's acceptance arrives and is told.
    void letTheAnswerArrive()
    {
        server->releaseAnswers(Endpoint::paymentRequest);
        ASSERT_TRUE(messageShows(sentTitle));
        answer(ModalDialogActionResults::close);
    }
    // Stored as URSSAF accepted it, its invoice marked.
    void expectSent(const PaymentRequestModel &request)
    {
        const PaymentRequestModel stored = storedRequest(request.Id);
        EXPECT_TRUE(stored.RequestSend);
        EXPECT_EQ(stored.AtpIdDemandePaiement, QStringLiteral("dp-0042"));
        EXPECT_EQ(stored.StatusCode, QStringLiteral("10"));
        EXPECT_TRUE(invoiceSnapshot(request.IdInvoice)
                        .contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-0042")));
    }
    // A double click on the request's row of the dialog's list.
    void doubleClickRow(qint64 id)
    {
        const QPointF row = list->grid()->rowRect(list->dataSet().indexOfId(id)).center();
        QTest::mouseDClick(list->grid(), Qt::LeftButton, {}, row.toPoint());
        settle();
    }
    // The row menu of the request's row, and its item at `index` chosen with the keys.
    void chooseInRowMenu(qint64 id, int index)
    {
        const QPointF row = list->grid()->rowRect(list->dataSet().indexOfId(id)).center();
        QTest::mousePress(list->grid(), Qt::RightButton, {}, row.toPoint());
        settle();
        ZuMenuPopup *menu = list->grid()->rowMenu();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu->list(), Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(menu->list(), Qt::Key_Down);
        QTest::keyClick(menu->list(), Qt::Key_Return);
        settle();
    }
    qsizetype posts() const { return server->requests(Endpoint::paymentRequest).size(); }

    RegisteredCustomer martin;
    PaymentRequestList *list = nullptr;
    QPointer<PaymentRequestList> panel;
};

// While the answer is on its way, every road to the request's edit is refused: the edit
// dialog would hold the copy from before the send, whose save would take URSSAF's reference
// off the request.
TEST_F(RequestRoadsTogetherTest, noRoadEditsARequestWhoseAnswerIsOnItsWay)
{
    PaymentRequestList *dashboard = openPanel();
    struct Road
    {
        const char *what;
        std::function<void(qint64 id)> take;
    };
    const Road roads[] = {
        {"a double click on the row", [this](qint64 id) { doubleClickRow(id); }},
        {"the bar's edit button", [this](qint64) { tap(barButton(list, 1)); }},
        {"the row menu's \"Modifier\"", [this](qint64 id) { chooseInRowMenu(id, 1); }},
        // The dashboard lies under the list's dialog: the list is closed first (the send goes
        // on without it).
        {"the dashboard panel's pencil",
         [this, dashboard](qint64 id) {
             const QPointer<PaymentRequestList> closing(list);
             Pages::popUntilRoot(&mainWindow());
             ASSERT_TRUE(waitFor([&] { return closing.isNull(); }));
             list = nullptr;
             reloadAndWait(dashboard);
             pressStatusPart(dashboard, id);
         }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        const PaymentRequestModel request = preparedOneBeingSent();

        road.take(request.Id);
        EXPECT_EQ(topBody<PaymentRequestEditCustomForm>(), nullptr) << "no edit dialog";
        EXPECT_EQ(topMessageTitle(), editRefused);
        EXPECT_EQ(topMessageText(), beingSent(QStringLiteral("modifiée")));
        if (topMessage())
            answer(ModalDialogActionResults::close);

        if (list) {
            letTheAnswerArrive();
        } else {
            // Without its list, the acceptance is stored and marked all the same.
            server->releaseAnswers(Endpoint::paymentRequest);
            ASSERT_TRUE(waitFor([&] { return !RoadsInFlight::sending(request.Id); }));
        }
        expectSent(request);
        server->clearRequests();
    }
}

// An edit dialog that was open when the request was sent (from another list) saves nothing
// over it: the stored request is read again, the user told, the dialog closed.
TEST_F(RequestRoadsTogetherTest, anEditOpenDuringTheSendSavesNothingOverIt)
{
    const PaymentRequestModel request = prepareOne();
    PaymentRequestList *dashboard = openPanel();
    doubleClickRow(request.Id);
    ASSERT_NE(topBody<PaymentRequestEditCustomForm>(), nullptr);

    server->enqueue(Endpoint::paymentRequest, {.body = acceptedAnswer});
    tasks.push_back(dashboard->send(dashboard->dataSet().rows()[0]));
    settle();
    answer(ModalDialogActionResults::yes);
    ASSERT_TRUE(messageShows(sentTitle));
    answer(ModalDialogActionResults::close);
    ASSERT_NE(topBody<PaymentRequestEditCustomForm>(), nullptr);

    click(topFrame()->buttonsRow()->button(R::ok));
    settle();
    ASSERT_TRUE(messageShows(QStringLiteral("Enregistrement impossible")));
    EXPECT_EQ(topMessageText(),
              QStringLiteral("Cette demande de paiement a été envoyée à l'Urssaf pendant sa "
                             "modification\u00A0: elle ne peut plus être modifiée."));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(topBody<PaymentRequestEditCustomForm>(), nullptr) << "nothing left to save";
    expectSent(request);
    EXPECT_EQ(posts(), 1);
}

// The save writes what the dialog edits; a column written meanwhile by another road (here the
// user file, as the realignment before a backup writes it) keeps its stored value.
TEST_F(RequestRoadsTogetherTest, theEditSaveWritesOnlyWhatTheDialogEdits)
{
    const PaymentRequestModel request = prepareOne();
    doubleClickRow(request.Id);
    PaymentRequestEditCustomForm *form = topBody<PaymentRequestEditCustomForm>();
    ASSERT_NE(form, nullptr);
    activateTopRoute();
    own->execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [IdFile] = 7 WHERE [Id] = ?"),
                 {request.Id});

    chooseNature(form, QStringLiteral("30"));
    click(topFrame()->buttonsRow()->button(R::ok));
    settle();
    ASSERT_TRUE(waitFor([] { return topBody<PaymentRequestEditCustomForm>() == nullptr; }));
    const PaymentRequestModel stored = storedRequest(request.Id);
    EXPECT_EQ(stored.CodeServiceType, QStringLiteral("30"));
    EXPECT_EQ(stored.IdFile, 7);
    EXPECT_EQ(lineCount(request.Id), 1);
}

// "Supprimer" while the answer is on its way is refused before any question.
TEST_F(RequestRoadsTogetherTest, noRoadDeletesARequestWhoseAnswerIsOnItsWay)
{
    struct Road
    {
        const char *what;
        std::function<void(qint64 id)> take;
    };
    const Road roads[] = {
        {"the bar's \"Supprimer\"", [this](qint64) { tap(barButton(list, 2)); }},
        {"the row menu's \"Supprimer\"", [this](qint64 id) { chooseInRowMenu(id, 2); }},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.what);
        const PaymentRequestModel request = preparedOneBeingSent();

        road.take(request.Id);
        EXPECT_EQ(topMessageTitle(), deleteRefused);
        EXPECT_EQ(topMessageText(), beingSent(QStringLiteral("supprimée")));
        if (topMessage())
            answer(ModalDialogActionResults::close);

        letTheAnswerArrive();
        expectSent(request);
        EXPECT_FALSE(storedRequest(request.Id).isEmpty()) << "not deleted";
        server->clearRequests();
    }
}

// The question was open when the send started (from another list): its "Oui" deletes nothing,
// whether URSSAF's answer is still on its way or has arrived.
TEST_F(RequestRoadsTogetherTest, aDeletionConfirmedDuringOrAfterTheSendDeletesNothing)
{
    struct Case
    {
        const char *what;
        bool answerArrived;
        QString told;
    };
    const Case cases[] = {
        {"the answer still on its way", false, beingSent(QStringLiteral("supprimée"))},
        {"the answer arrived", true,
         QStringLiteral(
             "Cette demande de paiement a été envoyée à l'Urssaf\u00A0: elle ne peut plus "
             "être supprimée.")},
    };
    PaymentRequestList *dashboard = openPanel();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PaymentRequestModel request = prepareOne();
        reloadAndWait(dashboard);
        pressRow(list, request.Id);
        tap(barButton(list, 2));
        ASSERT_EQ(topMessageTitle(), QStringLiteral("Suppression"));

        server->holdAnswers(Endpoint::paymentRequest);
        server->enqueue(Endpoint::paymentRequest, {.body = acceptedAnswer});
        tasks.push_back(dashboard->send(*dashboard->dataSet().rowOfId(request.Id)));
        settle();
        answer(ModalDialogActionResults::yes);
        ASSERT_TRUE(waitFor([&] { return posts() == 1; }));
        if (c.answerArrived)
            letTheAnswerArrive();

        ASSERT_EQ(topMessageTitle(), QStringLiteral("Suppression"));
        answer(ModalDialogActionResults::yes);
        EXPECT_TRUE(messageShows(deleteRefused));
        EXPECT_EQ(topMessageText(), c.told);
        answer(ModalDialogActionResults::close);
        if (!c.answerArrived)
            letTheAnswerArrive();

        expectSent(request);
        EXPECT_FALSE(storedRequest(request.Id).isEmpty()) << "not deleted";
        server->clearRequests();
    }
}

// A request prepared on another accounting file stays listed; it is not sent while a file whose
// invoice of the same Id is another one is linked (told by its number, its customer, its date
// or its total: two files may number their invoices alike), and that invoice is never marked.
TEST_F(RequestRoadsTogetherTest, aRequestOfAnotherAccountingFileIsListedButNotSent)
{
    const PaymentRequestModel request = prepareOne();
    const QDate invoiceDay = request.InvoiceDate->date();
    struct Case
    {
        const char *what;
        QString number;
        qint64 customer;
        QDate date;
        // Unit price without VAT of its one line (the request's: 50, twice, 20 % VAT).
        double price;
    };
    const Case cases[] = {
        {"another number", QStringLiteral("B-0001"), martin.accountingId, invoiceDay, 50},
        {"another customer", request.InvoiceNo, martin.accountingId + 1, invoiceDay, 50},
        {"another date", request.InvoiceNo, martin.accountingId, invoiceDay.addDays(3), 50},
        {"another total", request.InvoiceNo, martin.accountingId, invoiceDay, 55},
    };
    int file = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = current->filePath(QStringLiteral("societe-b%1.db").arg(++file));
        AccountingDbBuilder other(path);
        renumber(other, QStringLiteral("CUSTOMER"), other.addCustomer().insert(), c.customer);
        const qint64 inserted =
            other.addInvoice().customer(c.customer).documentRef(c.number).date(c.date).insert();
        other.addLine(inserted).price(c.price).quantity(2).vatRate(20).insert();
        other.execute(QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Id_BookDocument] = ? "
                                     "WHERE [Id_BookDocument] = ?"),
                      {request.IdInvoice, inserted});
        renumber(other, QStringLiteral("BOOKDOCUMENT"), inserted, request.IdInvoice);
        ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(path)));
        const QStringList before =
            other.rowSnapshot(QStringLiteral("BOOKDOCUMENT"), request.IdInvoice);

        reloadAndWait(list);
        ASSERT_GE(list->dataSet().indexOfId(request.Id), 0) << "still listed";
        pressStatusPart(list, request.Id);
        answer(ModalDialogActionResults::yes);
        ASSERT_TRUE(messageShows(QStringLiteral("Envoi de la demande impossible")));
        EXPECT_EQ(topMessageText(), PaymentRequestSend::notInLinkedFileMessage(request.InvoiceNo));
        answer(ModalDialogActionResults::close);

        EXPECT_EQ(posts(), 0);
        EXPECT_FALSE(storedRequest(request.Id).RequestSend);
        EXPECT_FALSE(RoadsInFlight::sending(request.Id));
        EXPECT_EQ(other.rowSnapshot(QStringLiteral("BOOKDOCUMENT"), request.IdInvoice), before);
    }
}

// The accounting file changes while URSSAF's answer is on its way: the request is stored as
// sent, and the invoice of the same Id in the file now linked is not marked.
TEST_F(RequestRoadsTogetherTest, aFileLinkedDuringTheSendDoesNotGetItsReference)
{
    const PaymentRequestModel request = prepareOne();
    const QString path = current->filePath(QStringLiteral("societe-b.db"));
    AccountingDbBuilder other(path);
    renumber(other, QStringLiteral("CUSTOMER"), other.addCustomer().insert(), martin.accountingId);
    renumber(other, QStringLiteral("BOOKDOCUMENT"),
             other.addInvoice()
                 .customer(martin.accountingId)
                 .documentRef(QStringLiteral("B-0001"))
                 .insert(),
             request.IdInvoice);
    const QStringList before = other.rowSnapshot(QStringLiteral("BOOKDOCUMENT"), request.IdInvoice);

    pressRow(list, request.Id);
    sendHeld(request);
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(path)));
    letTheAnswerArrive();
    ASSERT_TRUE(messageShows(QStringLiteral("Facture non marquée")));
    answer(ModalDialogActionResults::close);

    EXPECT_TRUE(storedRequest(request.Id).RequestSend);
    EXPECT_EQ(storedRequest(request.Id).AtpIdDemandePaiement, QStringLiteral("dp-0042"));
    EXPECT_EQ(other.rowSnapshot(QStringLiteral("BOOKDOCUMENT"), request.IdInvoice), before);
}

// The list closes while the answer is on its way: what could not be stored is still told, over
// the application's window, with URSSAF's reference.
TEST_F(RequestRoadsTogetherTest, aSendStoredInPartIsToldAfterItsListClosed)
{
    struct Case
    {
        const char *what;
        std::function<void(const PaymentRequestModel &)> breakStore;
        QStringList titles;
    };
    const Case cases[] = {
        {"the request cannot be stored",
         [this](const PaymentRequestModel &) {
             own->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON "
                                         "[PAYMENT_REQUEST] BEGIN SELECT RAISE(ABORT, 'disque "
                                         "plein'); END"));
         },
         {QStringLiteral("Enregistrement de la demande impossible")}},
        {"the invoice cannot be marked",
         [this](const PaymentRequestModel &request) {
             accounting->execute(QStringLiteral("DELETE FROM [BOOKDOCUMENT] WHERE [Id] = ?"),
                                 {request.IdInvoice});
         },
         {sentTitle, QStringLiteral("Facture non marquée")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!list)
            list = openList();
        ASSERT_NE(list, nullptr);
        const PaymentRequestModel request = preparedOneBeingSent();
        c.breakStore(request);

        const QPointer<PaymentRequestList> closing(list);
        Pages::popUntilRoot(&mainWindow());
        ASSERT_TRUE(waitFor([&] { return closing.isNull(); }));
        list = nullptr;
        server->releaseAnswers(Endpoint::paymentRequest);
        for (const QString &title : c.titles) {
            ASSERT_TRUE(messageShows(title)) << title.toStdString();
            EXPECT_TRUE(topMessageText().contains(QStringLiteral("dp-0042")));
            answer(ModalDialogActionResults::close);
        }
        EXPECT_EQ(topMessage(), nullptr);
        own->execute(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
        server->clearRequests();
    }
}

// The list closes while URSSAF's answer is on its way: the answer is told over the
// application's window, a plain acceptance and a refusal as much as what was not stored.
TEST_F(RequestRoadsTogetherTest, everyAnswerIsToldAfterItsListClosed)
{
    struct Case
    {
        const char *what;
        UrssafTestServer::Reply reply;
        QString title;
        QString said;
    };
    const Case cases[] = {
        {"an acceptance stored everywhere",
         {.body = acceptedAnswer},
         sentTitle,
         QStringLiteral("dp-0042")},
        {"a refusal",
         {.status = 400,
          .body = R"({"code":"ERR_MONTANT","message":"Montant erroné",)"
                  R"("description":"Montant erroné"})"},
         QStringLiteral("Echec d'envoi de la demande"),
         QStringLiteral("ERR_MONTANT")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!list)
            list = openList();
        ASSERT_NE(list, nullptr);
        const PaymentRequestModel request = prepareOne();
        pressRow(list, request.Id);
        server->holdAnswers(Endpoint::paymentRequest);
        server->enqueue(Endpoint::paymentRequest, c.reply);
        pressStatusPart(list, request.Id);
        ASSERT_EQ(topMessageTitle(), QStringLiteral("Envoi de la demande de paiement"));
        answer(ModalDialogActionResults::yes);
        ASSERT_TRUE(waitFor([&] { return posts() == 1; }));

        const QPointer<PaymentRequestList> closing(list);
        Pages::popUntilRoot(&mainWindow());
        ASSERT_TRUE(waitFor([&] { return closing.isNull(); }));
        list = nullptr;
        server->releaseAnswers(Endpoint::paymentRequest);
        ASSERT_TRUE(messageShows(c.title)) << "told instead: " << topMessageTitle().toStdString();
        EXPECT_TRUE(topMessageText().contains(c.said)) << topMessageText().toStdString();
        answer(ModalDialogActionResults::close);
        EXPECT_EQ(topMessage(), nullptr);
        server->clearRequests();
    }
}
