// A send and the wipes of the own data ("Supprimer toutes les données", a restore) never run
// into each other: a wipe is refused while an answer is on its way, a send accepted after its
// row was wiped is told with URSSAF's reference, and a mark owed to a busy accounting file
// outlives a restore that wipes the settings store.

#include "tests/screens/paymentrequest/RequestSendTest.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/roads/OwedAccountingWrites.h"
#include "app/screens/backup/dbBackup.h"
#include "app/screens/backup/dbDelete.h"
#include "common/core/attributes/dbObject.h"
#include "common/core/database/StoreSchema.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/DialogCheckRows.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QCoroTask>
#include <QFile>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

// A road started as the menu starts it, whose result is kept once it ends.
class StartedWipeRoad
{
public:
    explicit StartedWipeRoad(QCoro::Task<bool> road)
        : _result(std::make_shared<std::optional<bool>>())
        , _task(run(std::move(road), _result))
    {
    }
    bool done() const { return _result->has_value(); }

private:
    static QCoro::Task<> run(QCoro::Task<bool> road, std::shared_ptr<std::optional<bool>> result)
    {
        *result = co_await std::move(road);
    }
    std::shared_ptr<std::optional<bool>> _result;
    QCoro::Task<> _task;
};

class RequestSendAndWipeTest : public RequestSendTest
{
protected:
    using Endpoint = UrssafTestServer::Endpoint;
    static constexpr const char *accepted =
        R"({"idClient":"urssaf-martin","idDemandePaiement":"dp-0042",)"
        R"("numFactureTiers":"FA00001","statut":"10","errors":null})";
    static QString sentTitle() { return QStringLiteral("Demande de paiement envoyée\u00A0!!"); }
    static QString inFlight() { return QStringLiteral("Un envoi à l'Urssaf est en cours"); }

    void SetUp() override
    {
        RequestSendTest::SetUp();
        // Answers are held for as long as a test needs: no deadline may end the call first.
        ApiAccess.transferTimeout = std::chrono::seconds(120);
        registerWindows({QStringLiteral("payment_request_list")});
    }
    // The settings store, as every own database has it: the restore's wipe empties it.
    void prepareOwnDatabase() override { StoreSchema::createMissingTables(*own); }

    // "Envoyer" confirmed; URSSAF has the POST and holds its answer.
    void sendHeld()
    {
        server->holdAnswers(Endpoint::paymentRequest);
        server->enqueue(Endpoint::paymentRequest, {.body = accepted});
        sendAndConfirm();
        ASSERT_TRUE(waitFor([this] { return posts() == 1; }));
    }
    static bool messageShows(const QString &title)
    {
        return waitFor([&] { return topMessageTitle() == title; });
    }
    // A backup of this application holding one customer, chosen in the file dialog.
    void chooseABackup()
    {
        using Json = nlohmann::ordered_json;
        const Json document = {
            {"backup",
             {{"guid", ""},
              {"backupDate", "2026-06-01 10:00:00.000"},
              {"appName", "Quarvo Urssaf - Avance Immédiate"},
              {"appAlias", "quarvo_desk"},
              {"appVersion", 1.22},
              {"rows", 1},
              {"filename", ""},
              {"path", ""}}},
            {"customer", Json::array({{{"IdKey", "k-restored"},
                                       {"ModDate", "2026-01-01 00:00:00.000"},
                                       {"LastName", "Restaurée"}}})},
        };
        const QString path = current->filePath(QStringLiteral("backup.json"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(document.dump()));
        dialogs.choices = {path};
    }
    // Confirms the restore on top with "Supprimer toutes les données" switched on.
    void confirmWithTheWipe()
    {
        ZuDialogButtons *confirm = topMessage();
        ASSERT_NE(confirm, nullptr);
        ASSERT_EQ(topMessageTitle(), QStringLiteral("Restaurer une sauvegarde"));
        auto *wipe = qobject_cast<ZuSwitch *>(confirm->checkRows()->rows().first().control);
        ASSERT_NE(wipe, nullptr);
        click(wipe);
        settle();
        // With the wipe asked for, "Oui" answers at the fourth tap.
        for (int tap = 0; tap < 4; ++tap) {
            click(confirm->button(ModalDialogActionResults::yes));
            settle();
        }
    }
    // What the application does at its next start with what the accounting file is owed.
    void writeWhatIsOwedAfterARestart() { QCoro::waitFor(OwedAccountingWrites::writeAll()); }
    qint64 requestRows() { return count(QStringLiteral("PAYMENT_REQUEST")); }

    FakeFileDialogService dialogs;
};

// "Supprimer toutes les données" while URSSAF's answer is on its way is refused before any
// question: the answer is stored in the request, which is still there.
TEST_F(RequestSendAndWipeTest, deletingAllDataDuringASendIsRefused)
{
    sendHeld();
    StartedWipeRoad wipe(dbDelete::deleteAllDatas(&mainWindow()));
    ASSERT_TRUE(messageShows(QStringLiteral("Suppression de toutes les données impossible")))
        << topMessageTitle().toStdString();
    EXPECT_TRUE(topMessageText().contains(inFlight()));
    answer(ModalDialogActionResults::close);
    ASSERT_TRUE(waitFor([&] { return wipe.done(); }));
    EXPECT_EQ(requestRows(), 1);

    server->releaseAnswers(Endpoint::paymentRequest);
    ASSERT_TRUE(messageShows(sentTitle()));
    answer(ModalDialogActionResults::close);
    EXPECT_TRUE(storedRequest(request.Id).RequestSend);
    EXPECT_EQ(storedRequest(request.Id).AtpIdDemandePaiement, QStringLiteral("dp-0042"));
}

// A restore while the answer is on its way is refused before the file is even asked for.
TEST_F(RequestSendAndWipeTest, aRestoreDuringASendIsRefused)
{
    sendHeld();
    chooseABackup();
    StartedWipeRoad restore(dbBackup::restore(&mainWindow(), &dialogs));
    ASSERT_TRUE(messageShows(QStringLiteral("Restauration impossible")))
        << topMessageTitle().toStdString();
    EXPECT_TRUE(topMessageText().contains(inFlight()));
    EXPECT_TRUE(dialogs.requests.isEmpty()) << "no file asked for";
    answer(ModalDialogActionResults::close);
    ASSERT_TRUE(waitFor([&] { return restore.done(); }));

    server->releaseAnswers(Endpoint::paymentRequest);
    ASSERT_TRUE(messageShows(sentTitle()));
    answer(ModalDialogActionResults::close);
    EXPECT_TRUE(storedRequest(request.Id).RequestSend);
}

// The request's row is gone when URSSAF's acceptance comes (the data were emptied meanwhile):
// nothing is stored, and the user is told so with URSSAF's reference, never that it was sent.
TEST_F(RequestSendAndWipeTest, anAcceptanceWhoseRowWasWipedIsToldWithItsReference)
{
    sendHeld();
    own->execute(QStringLiteral("DELETE FROM [PAYMENT_REQUEST]"));
    server->releaseAnswers(Endpoint::paymentRequest);

    ASSERT_TRUE(waitFor([] { return !topMessageTitle().isEmpty(); }));
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Enregistrement de la demande impossible"));
    EXPECT_TRUE(topMessageText().contains(QStringLiteral("dp-0042")))
        << topMessageText().toStdString();
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(requestRows(), 0);
}

// The accounting program held its file when URSSAF accepted the send: the invoice mark is owed.
// A restore that wipes the settings store meanwhile leaves it owed, and it is written once the
// file is free.
TEST_F(RequestSendAndWipeTest, aMarkOwedToABusyFileOutlivesARestoreWithTheWipe)
{
    // The invoice is checked before the POST; the lock is taken while the answer is on its way.
    sendHeld();
    accounting->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    server->releaseAnswers(Endpoint::paymentRequest);
    ASSERT_TRUE(messageShows(sentTitle()));
    answer(ModalDialogActionResults::close);
    ASSERT_TRUE(messageShows(QStringLiteral("Facture en attente de marquage")));
    answer(ModalDialogActionResults::close);
    accounting->execute(QStringLiteral("COMMIT"));

    chooseABackup();
    StartedWipeRoad restore(dbBackup::restore(&mainWindow(), &dialogs));
    ASSERT_TRUE(waitFor([] { return !topMessageTitle().isEmpty(); }));
    confirmWithTheWipe();
    ASSERT_TRUE(
        waitFor([] { return topMessageTitle() == QStringLiteral("Restauration terminée"); }, 30000))
        << topMessageTitle().toStdString();
    answer(ModalDialogActionResults::close);
    ASSERT_TRUE(waitFor([&] { return restore.done(); }));

    writeWhatIsOwedAfterARestart();
    EXPECT_TRUE(invoiceSnapshot(invoice).contains(
        QStringLiteral("UrssafApiIdDemandePaiement=text:dp-0042")))
        << invoiceSnapshot(invoice).join(u' ').toStdString();
}

// An earlier release kept the writes a busy file refused as one list in the settings store: the
// next run takes each over into the row it belongs to, writes it, and empties the list.
TEST_F(RequestSendAndWipeTest, writesKeptByAnEarlierReleaseAreTakenOver)
{
    PaymentRequestModel sent = storedRequest(request.Id);
    sent.RequestSend = true;
    sent.AtpIdDemandePaiement = QStringLiteral("dp-kept");
    sent.RequestSendDate = QDateTime(QDate(2026, 5, 20), QTime(9, 0));
    storeRequest(sent);
    ASSERT_TRUE(dbObject::setStringValue(
        QStringLiteral("accounting"), QStringLiteral("pendingWrites"),
        QStringLiteral(R"([{"kind":"invoiceSent","id":%1}])").arg(request.Id), -1));

    EXPECT_EQ(OwedAccountingWrites::count(), 1) << "taken over into the request";
    EXPECT_EQ(QCoro::waitFor(OwedAccountingWrites::writeAll()), 1);
    EXPECT_TRUE(invoiceSnapshot(invoice).contains(
        QStringLiteral("UrssafApiIdDemandePaiement=text:dp-kept")));
    EXPECT_EQ(OwedAccountingWrites::count(), 0);
    EXPECT_EQ(
        dbObject::getStringValue(QStringLiteral("accounting"), QStringLiteral("pendingWrites"), -1),
        QStringLiteral("[]"));
}
