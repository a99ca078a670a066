// The send road when URSSAF's answer does not say what became of the request, or says that
// URSSAF already holds its invoice, against the stand-in's ledger: one POST per action, the
// request stored as the answers allow, the invoice marked only for a request URSSAF holds, and
// the texts the user reads.

#include "tests/screens/paymentrequest/RequestSendDoubtTest.h"
#include "tests/screens/support/FrenchTypography.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/InFlightWork.h"
#include "app/data/roads/OwedAccountingWrites.h"
#include "app/data/roads/RoadsInFlight.h"
#include "app/screens/api_utils/ApiCause.h"
#include "app/screens/paymentrequest/list/PaymentRequestList.h"
#include "app/screens/paymentrequest/send/PaymentRequestSend.h"
#include "app/screens/search/SearchResultList.h"
#include "app/screens/search/ShowAtpSearchDialog.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/display/ZuIconButton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace {

using Endpoint = UrssafTestServer::Endpoint;
using Reply = UrssafTestServer::Reply;

// A way URSSAF may take a request without the client learning it.
struct UnansweredSend
{
    const char *what;
    std::function<Reply()> reply;
    // The client's time-out for the send (the stand-in answers after it).
    std::chrono::milliseconds timeout{10000};
    // The cause line the user reads.
    QString cause;
};

const UnansweredSend unansweredSends[] = {
    {"the connection closed after the body", &UrssafTestServer::closingAfterBody,
     std::chrono::milliseconds(10000),
     QStringLiteral("La connexion avec le serveur de l'Urssaf a été coupée avant sa réponse.")},
    {"an answer after the client's time-out",
     [] { return UrssafTestServer::answeringAfter(std::chrono::milliseconds(2500)); },
     std::chrono::milliseconds(400),
     QStringLiteral("Le serveur de l'Urssaf n'a pas répondu à temps.")},
    {"a 200 that cannot be read", &UrssafTestServer::unreadable, std::chrono::milliseconds(10000),
     QStringLiteral("La réponse du serveur de l'Urssaf n'a pas pu être lue.")},
    {"a 200 without the request's identifier",
     [] { return UrssafTestServer::withoutIdentifier(Endpoint::paymentRequest); },
     std::chrono::milliseconds(10000),
     QStringLiteral("La réponse de l'Urssaf ne contient pas la référence de la demande.")},
};

} // namespace

class UnansweredSendTest : public RequestSendDoubtTest,
                           public ::testing::WithParamInterface<UnansweredSend>
{
};

// URSSAF takes the request and the client never learns it: the send is kept as unconfirmed and
// said so, never taken for a refusal; the next "Envoyer" finds the request at URSSAF instead of
// posting it again, and stores and marks it as an accepted send.
TEST_P(UnansweredSendTest, isLookedUpInsteadOfPostedAgain)
{
    const UnansweredSend &mode = GetParam();
    server->keepPaymentRequests();
    server->enqueue(Endpoint::paymentRequest, mode.reply());
    ApiAccess.transferTimeout = mode.timeout;

    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle());
    EXPECT_TRUE(topMessageText().contains(mode.cause)) << topMessageText().toStdString();
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("L'Urssaf a peut-être reçu la demande")));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(topMessage(), nullptr);

    EXPECT_EQ(posts(), 1);
    ASSERT_EQ(server->held().size(), 1) << "URSSAF holds it";
    const PaymentRequestModel unconfirmed = storedRequest(request.Id);
    EXPECT_FALSE(unconfirmed.RequestSend);
    EXPECT_TRUE(unconfirmed.AtpIdDemandePaiement.isEmpty());
    ASSERT_TRUE(unconfirmed.AtpUnconfirmedSendDate.has_value());
    EXPECT_LE(unconfirmed.AtpUnconfirmedSendDate->secsTo(QDateTime::currentDateTime()), 60);
    EXPECT_FALSE(invoiceMarked());
    EXPECT_EQ(list->dataSet().length(), 1) << "still listed under \"Préparées\"";
    EXPECT_EQ(InFlightWork::count(), 0);
    EXPECT_EQ(RoadsInFlight::sends(), 0);

    ApiAccess.transferTimeout = std::chrono::seconds(10);
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::foundTitle());
    EXPECT_EQ(topMessageText(),
              PaymentRequestSend::foundMessage(request.InvoiceNo, QStringLiteral("dp-ledger-1")));
    answer(ModalDialogActionResults::close);

    EXPECT_EQ(posts(), 1) << "found, not posted again";
    const PaymentRequestModel found = storedRequest(request.Id);
    EXPECT_TRUE(found.RequestSend);
    EXPECT_EQ(found.AtpIdDemandePaiement, QStringLiteral("dp-ledger-1"));
    EXPECT_EQ(found.StatusCode, QStringLiteral("10"));
    // Sent when URSSAF received it, as its search says.
    ASSERT_EQ(server->held().size(), 1);
    EXPECT_EQ(found.RequestSendDate, server->held().first().receivedAt);
    EXPECT_FALSE(found.AtpUnconfirmedSendDate.has_value());
    EXPECT_TRUE(invoiceMarked());
    EXPECT_TRUE(accounting->rowSnapshot("BOOKDOCUMENT", invoice)
                    .contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-ledger-1")));
    EXPECT_EQ(list->dataSet().length(), 0) << "left \"Préparées\"";
}

INSTANTIATE_TEST_SUITE_P(EveryWay, UnansweredSendTest, ::testing::ValuesIn(unansweredSends),
                         [](const auto &info) { return std::to_string(info.index); });

// An invoice number the accounting file holds with blanks around it ("FA00777 "), which
// URSSAF takes: sent without them, never refused at "Envoyer"; a send URSSAF did not confirm is
// found again under that number.
TEST_F(RequestSendDoubtTest, anInvoiceNumberWithBlanksAroundIsSentWithoutThemAndFoundAgain)
{
    const qint64 blanks = addInvoice(martin.accountingId, {{40, 1, 20}});
    accounting->execute(
        QStringLiteral("UPDATE [BOOKDOCUMENT] SET [DocumentRef] = ? WHERE [Id] = ?"),
        {QStringLiteral(" FA00777 \n"), blanks});
    request = prepare(martin, blanks);
    ASSERT_EQ(request.InvoiceNo, QStringLiteral(" FA00777 \n")) << "kept as the file holds it";
    reloadAndWait(list);
    server->keepPaymentRequests();
    server->enqueue(Endpoint::paymentRequest, UrssafTestServer::closingAfterBody());

    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle())
        << topMessageText().toStdString();
    answer(ModalDialogActionResults::close);
    ASSERT_EQ(posts(), 1);
    const QJsonObject sent =
        QJsonDocument::fromJson(server->requests(Endpoint::paymentRequest).last().body)
            .array()
            .first()
            .toObject();
    EXPECT_EQ(sent.value(u"numFactureTiers").toString(), QStringLiteral("FA00777"));

    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::foundTitle()) << topMessageText().toStdString();
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1) << "found, not posted again";
    EXPECT_TRUE(storedRequest(request.Id).RequestSend);
}

class DuplicateInvoiceTest : public RequestSendDoubtTest,
                             public ::testing::WithParamInterface<UrssafTestServer::DuplicateForm>
{
};

// URSSAF answers ERR_FACTURE_DOUBLON (in a 400, or in the errors of a 200): the request it
// holds is found and linked, with one POST in all.
TEST_P(DuplicateInvoiceTest, linksTheRequestURSSAFHolds)
{
    server->keepPaymentRequests(GetParam());
    holdAtURSSAF(QStringLiteral("dp-earlier"), QDateTime::currentDateTime());

    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::foundTitle());
    answer(ModalDialogActionResults::close);

    EXPECT_EQ(posts(), 1);
    const PaymentRequestModel stored = storedRequest(request.Id);
    EXPECT_TRUE(stored.RequestSend);
    EXPECT_EQ(stored.AtpIdDemandePaiement, QStringLiteral("dp-earlier"));
    EXPECT_TRUE(invoiceMarked());
}

// URSSAF says it holds the invoice but its search does not find it (filed on another day): the
// request is kept as unconfirmed and nothing is marked; each press posts once at most, and
// URSSAF refuses the duplicate again.
TEST_P(DuplicateInvoiceTest, notFoundIsKeptUnconfirmedAndNothingIsMarked)
{
    server->keepPaymentRequests(GetParam(), UrssafTestServer::SearchDate::reception);
    holdAtURSSAF(QStringLiteral("dp-elsewhere"), QDateTime(QDate(2026, 5, 20), QTime(11, 0)));

    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::duplicateTitle());
    EXPECT_EQ(topMessageText(), PaymentRequestSend::duplicateMessage(request.InvoiceNo));
    answer(ModalDialogActionResults::close);
    EXPECT_TRUE(storedRequest(request.Id).AtpUnconfirmedSendDate.has_value());

    // Looked up first: URSSAF's search does not find it, and it is sent only when asked.
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande non reçue par l'Urssaf"));
    EXPECT_EQ(topMessageText(), PaymentRequestSend::notHeldMessage(request.InvoiceNo));
    EXPECT_TRUE(setInFrench(topMessageText()));
    EXPECT_EQ(posts(), 1) << "nothing sent by the look-up";
    answer(ModalDialogActionResults::yes);
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::duplicateTitle());
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 2) << "each press posts once; URSSAF refuses the duplicate";
    EXPECT_FALSE(storedRequest(request.Id).RequestSend);
    EXPECT_FALSE(invoiceMarked());
}

// The search screen's period search meets the request URSSAF holds: it is linked, stored and
// marked as an accepted send, and the result shows it.
TEST_P(DuplicateInvoiceTest, aPeriodSearchThatMeetsItLinksIt)
{
    leaveUnconfirmedAfterADuplicate(GetParam());

    SearchResultList *search = searchAroundHeldAt();
    ASSERT_NE(search, nullptr);

    ASSERT_EQ(search->results().length(), 1);
    EXPECT_EQ(search->results().rows().first().idDemandePaiement, QStringLiteral("dp-elsewhere"));
    EXPECT_EQ(search->results().rows().first().RequestSendDate, heldAt)
        << "sent when URSSAF received it";
    const PaymentRequestModel linked = storedRequest(request.Id);
    EXPECT_TRUE(linked.RequestSend);
    EXPECT_EQ(linked.AtpIdDemandePaiement, QStringLiteral("dp-elsewhere"));
    EXPECT_FALSE(linked.AtpUnconfirmedSendDate.has_value());
    EXPECT_TRUE(invoiceMarked());
    EXPECT_EQ(posts(), 1);
    search->close();
    settle();
}

// A period search meets the request while another accounting file is linked, whose invoice of
// the same Id is another one: the request is linked (URSSAF holds it), and URSSAF's reference
// goes onto neither file's invoice of that Id.
TEST_F(RequestSendDoubtTest, aLinkWhileAnotherFileIsLinkedMarksNoInvoiceOfIt)
{
    leaveUnconfirmedAfterADuplicate(UrssafTestServer::DuplicateForm::badRequest);

    // Another company's file: its customer and invoice get the Ids of Martin's.
    const QString path = current->filePath(QStringLiteral("societe-b.db"));
    AccountingDbBuilder other(path);
    const auto giveId = [&other](const char *table, qint64 inserted, qint64 id) {
        other.execute(
            QStringLiteral("UPDATE [%1] SET [Id] = ? WHERE [Id] = ?").arg(QLatin1String(table)),
            {id, inserted});
    };
    giveId("CUSTOMER", other.addCustomer().insert(), martin.accountingId);
    giveId("BOOKDOCUMENT",
           other.addInvoice()
               .customer(martin.accountingId)
               .documentRef(QStringLiteral("B-0001"))
               .insert(),
           invoice);
    ASSERT_TRUE(QCoro::waitFor(QuarvoCompta::connectToFileAsync(path)));
    const QStringList before = other.rowSnapshot(QStringLiteral("BOOKDOCUMENT"), invoice);

    SearchResultList *search = searchAroundHeldAt();
    ASSERT_NE(search, nullptr);

    const PaymentRequestModel linked = storedRequest(request.Id);
    EXPECT_TRUE(linked.RequestSend);
    EXPECT_EQ(linked.AtpIdDemandePaiement, QStringLiteral("dp-elsewhere"));
    EXPECT_EQ(other.rowSnapshot(QStringLiteral("BOOKDOCUMENT"), invoice), before);
    EXPECT_FALSE(invoiceMarked());
    EXPECT_EQ(posts(), 1);
    search->close();
    settle();
}

INSTANTIATE_TEST_SUITE_P(BothForms, DuplicateInvoiceTest,
                         ::testing::Values(UrssafTestServer::DuplicateForm::badRequest,
                                           UrssafTestServer::DuplicateForm::itemErrors));

// The accounting program holds its file while the look-up finds the request: the request is
// stored as sent, the user is told its invoice will be marked once the file is free, and the
// kept mark is written then.
class LockedFileLookUpTest : public RequestSendDoubtTest
{
protected:
    // Short, so that the kept mark's first attempt gives up quickly.
    void SetUp() override
    {
        QuarvoCompta::busyTimeoutMs = 300;
        RequestSendDoubtTest::SetUp();
    }
    void TearDown() override
    {
        RequestSendDoubtTest::TearDown();
        QuarvoCompta::busyTimeoutMs = 5000;
    }
};

TEST_F(LockedFileLookUpTest, theInvoiceOfARequestFoundIsMarkedOnceTheFileIsFree)
{
    server->keepPaymentRequests();
    server->enqueue(Endpoint::paymentRequest, UrssafTestServer::closingAfterBody());
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle());
    answer(ModalDialogActionResults::close);

    // The invoice is checked before the look-up; the lock is taken while its answer is on its
    // way.
    server->holdAnswers(Endpoint::search);
    sendAndConfirm();
    ASSERT_TRUE(waitFor([&] { return !server->requests(Endpoint::search).isEmpty(); }));
    accounting->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    server->releaseAnswers(Endpoint::search);
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::foundTitle());
    answer(ModalDialogActionResults::close);
    const QString pendingTitle = QStringLiteral("Facture en attente de marquage");
    ASSERT_TRUE(waitFor([&] { return topMessageTitle() == pendingTitle; }))
        << "told instead: " << topMessageTitle().toStdString();
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("dp-ledger-1")));
    answer(ModalDialogActionResults::close);

    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(storedRequest(request.Id).RequestSend);
    EXPECT_FALSE(invoiceMarked());
    EXPECT_EQ(OwedAccountingWrites::count(), 1);

    accounting->execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(QCoro::waitFor(OwedAccountingWrites::writeAll()), 1);
    EXPECT_EQ(OwedAccountingWrites::count(), 0);
    EXPECT_TRUE(invoiceMarked());
    EXPECT_TRUE(accounting->rowSnapshot("BOOKDOCUMENT", invoice)
                    .contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-ledger-1")));
}

// When the look-up before a new send cannot be made, nothing is posted.
TEST_F(RequestSendDoubtTest, aLookUpThatFailsPostsNothing)
{
    server->keepPaymentRequests();
    server->enqueue(Endpoint::paymentRequest, UrssafTestServer::closingAfterBody());
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle());
    answer(ModalDialogActionResults::close);

    // The look-up asks about two days; URSSAF's gateway fails both.
    server->enqueue(Endpoint::search, UrssafTestServer::htmlBadGateway());
    server->enqueue(Endpoint::search, UrssafTestServer::htmlBadGateway());
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::lookupFailedTitle());
    EXPECT_TRUE(topMessageText().contains(ApiCause::htmlPageText(502)));
    EXPECT_TRUE(setInFrench(topMessageText()));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1);
    EXPECT_FALSE(storedRequest(request.Id).RequestSend);
}

// Answers that are no acceptance and tell why: a refused token is dropped and said so, an HTML
// error page is told by its cause, a refused certificate by the secure connection. Nothing is
// stored, nothing is posted again.
TEST_F(RequestSendDoubtTest, refusalsTellTheirCause)
{
    UrssafTestServer tlsServer(UrssafTestServer::Security::selfSignedTls);
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString shown;
        int posts;
    };
    const Case cases[] = {
        {"a refused token",
         [this] { server->enqueue(Endpoint::paymentRequest, UrssafTestServer::unauthorized()); },
         ApiCause::tokenRefused() + QStringLiteral("\nLa demande n'a pas été envoyée."), 1},
        // A client error: the request was not taken (a server error is a doubt).
        {"an HTML error page",
         [this] {
             server->enqueue(Endpoint::paymentRequest,
                             {.status = 403,
                              .body = "<html><body><h1>403 Forbidden</h1></body></html>",
                              .contentType = "text/html"});
         },
         QStringLiteral("Erreur inconnue\u00A0!!\n\n") + ApiCause::htmlPageText(403), 1},
        {"a certificate nobody trusts", [&] { ApiAccess.apiBaseUrl = tlsServer.baseUrl(); },
         QStringLiteral(
             "Erreur inconnue\u00A0!!\n\nLa connexion sécurisée au serveur de l'Urssaf a "
             "été refusée\u00A0: son certificat n'a pas pu être vérifié (certificat "
             "expiré, d'un autre serveur ou d'une autorité inconnue).\nLa demande "
             "n'a pas été envoyée."),
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = posts();
        connectApiAccess(*server);
        c.arrange();
        sendAndConfirm();
        EXPECT_EQ(outcomeTitle(), QStringLiteral("Echec d'envoi de la demande"));
        EXPECT_EQ(topMessageText(), c.shown);
        answer(ModalDialogActionResults::close);
        EXPECT_EQ(posts() - before, c.posts);
        const PaymentRequestModel stored = storedRequest(request.Id);
        EXPECT_FALSE(stored.RequestSend);
        EXPECT_FALSE(stored.AtpUnconfirmedSendDate.has_value()) << "nothing was taken";
        EXPECT_FALSE(invoiceMarked());
    }
    EXPECT_TRUE(tlsServer.requests().isEmpty());
}

TEST_F(RequestSendDoubtTest, aRefusedTokenIsDroppedForANewConnection)
{
    server->enqueue(Endpoint::paymentRequest, UrssafTestServer::unauthorized());
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Echec d'envoi de la demande"));
    answer(ModalDialogActionResults::close);
    EXPECT_TRUE(ApiAccess.accessToken.isEmpty());
    EXPECT_FALSE(ApiAccess.check());
    EXPECT_TRUE(ApiAccess.checkLogin()) << "the shell's next tick asks for a new token";
    EXPECT_EQ(posts(), 1);
}

// The look-up before a new send waits for URSSAF while the search screen's period search meets
// the request and links it: the send posts nothing, and tells that URSSAF holds the request,
// with the reference the search stored.
TEST_F(RequestSendDoubtTest, aRequestLinkedByAPeriodSearchDuringTheLookUpIsNotPostedAgain)
{
    registerWindows({QStringLiteral("payment_request_search")});
    server->keepPaymentRequests();
    server->enqueue(Endpoint::paymentRequest, UrssafTestServer::closingAfterBody());
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle());
    answer(ModalDialogActionResults::close);
    ASSERT_EQ(server->held().size(), 1) << "URSSAF holds it";

    // The look-up's first call waits; the period search's calls are answered at once.
    server->enqueue(Endpoint::search, UrssafTestServer::answeringWhenReleased());
    sendAndConfirm();
    ASSERT_TRUE(waitFor([this] { return server->heldReplies() == 1; }));
    SearchResultList *search = searchAround(QDateTime::currentDateTime());
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(search->results().length(), 1);
    EXPECT_TRUE(storedRequest(request.Id).RequestSend) << "the period search linked it";
    search->close();
    settle();

    server->releaseHeldReplies();
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement déjà reçue par l'Urssaf"));
    EXPECT_EQ(
        topMessageText(),
        QStringLiteral("La demande de paiement pour la facture n°FA00001 avait bien été "
                       "reçue par l'Urssaf sous la référence\u00A0: \n\n dp-ledger-1\n\nElle n'a "
                       "pas été envoyée une seconde fois."));
    answer(ModalDialogActionResults::close);
    settle();
    EXPECT_EQ(topMessage(), nullptr) << "nothing else to tell";

    EXPECT_EQ(posts(), 1) << "not posted again";
    const PaymentRequestModel stored = storedRequest(request.Id);
    EXPECT_TRUE(stored.RequestSend);
    EXPECT_EQ(stored.AtpIdDemandePaiement, QStringLiteral("dp-ledger-1"));
    EXPECT_TRUE(accounting->rowSnapshot("BOOKDOCUMENT", invoice)
                    .contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-ledger-1")));
    EXPECT_EQ(RoadsInFlight::sends(), 0);
}

// A server error may come after URSSAF stored the request (a gateway in front of it gave up
// waiting): the send is in doubt, said so with the "Erreur inconnue !!" line, and looked up
// before anything is posted again.
struct SendServerError
{
    const char *what;
    UrssafTestServer::Reply reply;
    QString shown;
};

class SendServerErrorTest : public RequestSendDoubtTest,
                            public ::testing::WithParamInterface<SendServerError>
{
};

TEST_P(SendServerErrorTest, afterURSSAFStoredTheRequestLeavesItInDoubt)
{
    server->keepPaymentRequests();
    server->enqueue(Endpoint::paymentRequest, GetParam().reply);
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle());
    EXPECT_TRUE(topMessageText().contains(GetParam().shown)) << topMessageText().toStdString();
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("L'Urssaf a peut-être reçu la demande")));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1);
    const PaymentRequestModel unconfirmed = storedRequest(request.Id);
    EXPECT_FALSE(unconfirmed.RequestSend);
    EXPECT_TRUE(unconfirmed.AtpUnconfirmedSendDate.has_value());
    EXPECT_FALSE(invoiceMarked());

    // URSSAF had stored it: the next send finds it instead of posting it again.
    holdAtURSSAF(QStringLiteral("dp-stored"), QDateTime::currentDateTime());
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::foundTitle());
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(posts(), 1) << "found, not posted again";
    EXPECT_EQ(storedRequest(request.Id).AtpIdDemandePaiement, QStringLiteral("dp-stored"));
    EXPECT_TRUE(invoiceMarked());
}

INSTANTIATE_TEST_SUITE_P(
    BothKinds, SendServerErrorTest,
    ::testing::Values(
        SendServerError{"a 502 HTML page", UrssafTestServer::htmlBadGateway(),
                        QStringLiteral("Erreur inconnue\u00A0!!\n\n") +
                            ApiCause::htmlPageText(502)},
        SendServerError{
            "a 500 text",
            {.status = 500, .body = "Service indisponible", .contentType = "text/plain"},
            QStringLiteral("Erreur inconnue\u00A0!!\n\nService indisponible")}),
    [](const auto &info) { return std::to_string(info.index); });

// URSSAF refused a send as a duplicate and its search found the request it holds: the text says
// that a send was made and refused, and the request keeps URSSAF's reception date as its send
// date, not the time of the refused send.
TEST_P(DuplicateInvoiceTest, aDuplicateFoundSaysWhatHappenedAndKeepsURSSAFsReceptionDate)
{
    server->keepPaymentRequests(GetParam(), UrssafTestServer::SearchDate::invoice);
    const QDateTime receivedAt(*request.InvoiceDate);
    holdAtURSSAF(QStringLiteral("dp-earlier"), receivedAt.addSecs(9 * 3600 + 30 * 60));

    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::foundTitle());
    EXPECT_EQ(
        topMessageText(),
        QStringLiteral("L'Urssaf a refusé cet envoi de la demande de paiement pour la "
                       "facture n°FA00001\u00A0: elle l'avait déjà reçue sous la référence\u00A0: "
                       "\n\n dp-earlier\n\nLa demande est enregistrée comme envoyée\u00A0; "
                       "l'Urssaf n'en détient qu'une."));
    answer(ModalDialogActionResults::close);

    EXPECT_EQ(posts(), 1);
    const PaymentRequestModel stored = storedRequest(request.Id);
    EXPECT_EQ(stored.AtpIdDemandePaiement, QStringLiteral("dp-earlier"));
    EXPECT_EQ(stored.RequestSendDate, receivedAt.addSecs(9 * 3600 + 30 * 60));
    const QString markedOn =
        receivedAt.addSecs(9 * 3600 + 30 * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(accounting->rowSnapshot("BOOKDOCUMENT", invoice)
                    .join(u' ')
                    .contains(QStringLiteral("UrssafApiPaymentRequestDate=text:") + markedOn))
        << accounting->rowSnapshot("BOOKDOCUMENT", invoice).join(u' ').toStdString();
}

// The press on a request in doubt asks URSSAF and sends nothing: its confirmation says so, and
// when URSSAF's search does not find the request it is sent only if the user asks for it then.
TEST_F(RequestSendDoubtTest, theCheckOfASendInDoubtSendsNothingUnasked)
{
    server->keepPaymentRequests();
    server->enqueue(Endpoint::paymentRequest, UrssafTestServer::htmlBadGateway());
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle());
    answer(ModalDialogActionResults::close);
    const qsizetype searchesBefore = server->requests(Endpoint::search).size();

    pressStatusPart(list, request.Id, sendPart(request.Id));
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Vérification de l'envoi de la demande"));
    EXPECT_EQ(topMessageText(), PaymentRequestSend::verifyMessage(request));
    EXPECT_TRUE(topMessageText().contains(
        QStringLiteral("L'application va demander à l'Urssaf si elle a reçu cette demande. Rien "
                       "ne lui sera envoyé.")));
    EXPECT_FALSE(topMessageText().contains(QStringLiteral("Confirmez-vous l'envoi")));
    answer(ModalDialogActionResults::yes);
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande non reçue par l'Urssaf"));
    EXPECT_GT(server->requests(Endpoint::search).size(), searchesBefore) << "looked up";
    answer(ModalDialogActionResults::no);

    EXPECT_EQ(posts(), 1) << "nothing sent";
    EXPECT_TRUE(storedRequest(request.Id).AtpUnconfirmedSendDate.has_value()) << "still in doubt";
    EXPECT_FALSE(storedRequest(request.Id).RequestSend);
}

// A send in doubt is sent again; URSSAF takes it and answers late, while a period search links
// it under that same reference: one request at URSSAF, told once as sent, its invoice marked.
TEST_F(RequestSendDoubtTest, aSendLinkedUnderItsOwnReferenceMeanwhileIsToldAsSent)
{
    registerWindows({QStringLiteral("payment_request_search")});
    server->keepPaymentRequests();
    server->enqueue(Endpoint::paymentRequest, UrssafTestServer::htmlBadGateway());
    sendAndConfirm();
    EXPECT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle());
    answer(ModalDialogActionResults::close);
    ASSERT_TRUE(server->held().isEmpty()) << "URSSAF did not take it";

    // Looked up (not held), then sent on the user's word; URSSAF takes it and holds its answer.
    server->enqueue(Endpoint::paymentRequest, UrssafTestServer::answeringWhenReleased());
    sendAndConfirm();
    ASSERT_EQ(outcomeTitle(), QStringLiteral("Demande non reçue par l'Urssaf"));
    answer(ModalDialogActionResults::yes);
    ASSERT_TRUE(waitFor([this] { return server->heldReplies() == 1; }));
    ASSERT_EQ(server->held().size(), 1);

    SearchResultList *search = searchAround(QDateTime::currentDateTime());
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(search->results().length(), 1);
    EXPECT_EQ(storedRequest(request.Id).AtpIdDemandePaiement, QStringLiteral("dp-ledger-1"))
        << "the period search linked it";
    search->close();
    settle();

    server->releaseHeldReplies();
    EXPECT_EQ(outcomeTitle(), QStringLiteral("Demande de paiement envoyée\u00A0!!"));
    EXPECT_EQ(topMessageText(),
              PaymentRequestSend::successMessage(request.InvoiceNo, QStringLiteral("dp-ledger-1")));
    answer(ModalDialogActionResults::close);
    settle();
    EXPECT_EQ(topMessage(), nullptr) << "told once";

    EXPECT_EQ(posts(), 2);
    const PaymentRequestModel stored = storedRequest(request.Id);
    EXPECT_TRUE(stored.RequestSend);
    EXPECT_EQ(stored.AtpIdDemandePaiement, QStringLiteral("dp-ledger-1"));
    EXPECT_FALSE(stored.AtpUnconfirmedSendDate.has_value());
    EXPECT_TRUE(accounting->rowSnapshot("BOOKDOCUMENT", invoice)
                    .contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-ledger-1")));
    EXPECT_EQ(OwedAccountingWrites::count(), 0);
}

// The list closes while the look-up of a send in doubt waits for URSSAF: what became of the
// request is told over the application's window.
TEST_F(RequestSendDoubtTest, aLookUpEndingAfterItsListClosedIsTold)
{
    server->keepPaymentRequests();
    struct Case
    {
        const char *what;
        // Done while the look-up waits, the list closed.
        std::function<void()> meanwhile;
        QStringList titles;
    };
    const Case cases[] = {
        {"found",
         [this] {
             holdAtURSSAF(QStringLiteral("dp-") + request.InvoiceNo, QDateTime::currentDateTime());
         },
         {PaymentRequestSend::foundTitle()}},
        {"found, its invoice no longer in the accounting file",
         [this] {
             holdAtURSSAF(QStringLiteral("dp-") + request.InvoiceNo, QDateTime::currentDateTime());
             accounting->execute(QStringLiteral("DELETE FROM [BOOKDOCUMENT] WHERE [Id] = ?"),
                                 {invoice});
         },
         {PaymentRequestSend::foundTitle(), QStringLiteral("Facture non marquée")}},
        {"deleted meanwhile",
         [this] {
             own->execute(QStringLiteral("DELETE FROM [PAYMENT_REQUEST] WHERE [Id] = ?"),
                          {request.Id});
         },
         {QStringLiteral("Envoi de la demande impossible")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!list) {
            invoice = addInvoice(martin.accountingId, {{50, 2, 20}});
            request = prepare(martin, invoice);
            list = openList();
            ASSERT_NE(list, nullptr);
        }
        server->enqueue(Endpoint::paymentRequest, UrssafTestServer::htmlBadGateway());
        sendAndConfirm();
        ASSERT_EQ(outcomeTitle(), PaymentRequestSend::unconfirmedTitle());
        answer(ModalDialogActionResults::close);

        // The look-up's first call waits; the list closes meanwhile.
        server->enqueue(Endpoint::search, UrssafTestServer::answeringWhenReleased());
        sendAndConfirm();
        ASSERT_TRUE(waitFor([this] { return server->heldReplies() == 1; }));
        const QPointer<PaymentRequestList> closing(list);
        Pages::popUntilRoot(&mainWindow());
        ASSERT_TRUE(waitFor([&] { return closing.isNull(); }));
        list = nullptr;
        c.meanwhile();
        server->releaseHeldReplies();

        for (const QString &title : c.titles) {
            ASSERT_TRUE(waitFor([&] { return topMessageTitle() == title; }))
                << title.toStdString() << ", told instead: " << topMessageTitle().toStdString();
            answer(ModalDialogActionResults::close);
        }
        settle();
        EXPECT_EQ(topMessage(), nullptr);
        EXPECT_EQ(RoadsInFlight::sends(), 0);
    }
    EXPECT_EQ(posts(), 3) << "the three sends in doubt only";
}
