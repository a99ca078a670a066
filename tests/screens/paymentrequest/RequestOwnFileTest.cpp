// A payment request is its accounting invoice's only while the linked file holds that very
// record: another company's file of the same Ids, numbers and amounts never gets it sent or
// marked, and an invoice corrected in its own file is told as changed.

#include "tests/screens/paymentrequest/RequestMarkFileTest.h"

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/customer/CustomerUtils.h"
#include "app/data/settings/SettingData.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Guid.h"

#include <QFile>

#include <functional>

namespace {

// A copy of `from`, the accounting file of another company that numbered its records alike:
// every customer and invoice keeps its Id, number, date and amounts, under a GUID of its own.
void copyAsAnotherCompany(const QString &from, const QString &to)
{
    ASSERT_TRUE(QFile::copy(from, to));
    const std::shared_ptr<SqliteConnection> copy = AccountingFileLink::open(to);
    for (const char *table : {"CUSTOMER", "BOOKDOCUMENT"}) {
        const QList<RowMap> rows =
            copy->query(QStringLiteral("SELECT [Id] FROM [%1]").arg(QLatin1String(table)));
        for (const RowMap &row : rows)
            copy->execute(QStringLiteral("UPDATE [%1] SET [IdKey] = ? WHERE [Id] = ?")
                              .arg(QLatin1String(table)),
                          {Guid::get(), row.valueAt(0)});
    }
}

} // namespace

class RequestOwnFileTest : public RequestMarkFileTest
{
protected:
    // "Envoyer" confirmed, with URSSAF ready to accept it; the message that ends the road.
    QString sendRefusedText()
    {
        server->enqueue(UrssafTestServer::Endpoint::paymentRequest, {.body = markFileAccepted});
        sendAndConfirm();
        EXPECT_TRUE(messageShows(QStringLiteral("Envoi de la demande impossible")))
            << "told instead: " << topMessageTitle().toStdString();
        const QString text = topMessageText();
        answer(ModalDialogActionResults::close);
        return text;
    }
    void expectSentOnce()
    {
        sendAndConfirm();
        ASSERT_TRUE(messageShows(markFileSentTitle))
            << "told instead: " << topMessageTitle().toStdString();
        answer(ModalDialogActionResults::close);
        EXPECT_EQ(posts(), 1);
        EXPECT_TRUE(marked());
    }
};

// The linked file lacks the request's invoice, or holds another company's under its Id with
// the same number, customer Id, date and total: nothing is posted, the user is told the
// invoice is not in the linked file, and nothing is written into that file.
TEST_F(RequestOwnFileTest, aSendGoesOnlyWhenTheLinkedFileHoldsItsInvoice)
{
    const QString copyPath = current->filePath(QStringLiteral("societe-c.db"));
    copyAsAnotherCompany(accounting->path(), copyPath);
    const struct
    {
        const char *name;
        std::function<QString()> file;
    } cases[] = {
        {"no row at its invoice's Id",
         [&] {
             other->execute(QStringLiteral("DELETE FROM [BOOKDOCUMENT] WHERE [Id] = ?"), {invoice});
             return otherPath;
         }},
        {"another company's invoice numbered, dated and priced alike", [&] { return copyPath; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.file();
        link(path);
        EXPECT_EQ(sendRefusedText(), PaymentRequestSend::notInLinkedFileMessage(request.InvoiceNo));
        EXPECT_EQ(posts(), 0);
        EXPECT_FALSE(storedRequest(request.Id).RequestSend);
        EXPECT_FALSE(storedRequest(request.Id).AtpUnconfirmedSendDate.has_value());
    }
    EXPECT_EQ(markFileWrites(*other), 0);

    link(accounting->path());
    expectSentOnce();
}

// The invoice corrected in its own file since the request was prepared: the send is refused
// with what changed, nothing posted; the correction undone, the request is sent.
TEST_F(RequestOwnFileTest, aChangedInvoiceIsToldAsChangedAndNotSent)
{
    const auto setInvoice = [&](const char *column, const QVariant &value) {
        accounting->execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [%1] = ? WHERE [Id] = ?")
                                .arg(QLatin1String(column)),
                            {value, invoice});
    };
    const auto setFirstQuantity = [&](double quantity) {
        accounting->execute(QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Quantity] = ? WHERE "
                                           "[Id] = (SELECT MIN([Id]) FROM [BOOKDOCUMENTDETAIL] "
                                           "WHERE [Id_BookDocument] = ?)"),
                            {quantity, invoice});
    };
    const QVariant preparedDate = accounting->scalar(
        QStringLiteral("SELECT [DocumentDate] FROM [BOOKDOCUMENT] WHERE [Id] = ?"), {invoice});
    const struct
    {
        const char *name;
        std::function<void()> change;
        std::function<void()> undo;
        QString told;
    } cases[] = {
        {"its date", [&] { setInvoice("DocumentDate", "2026-05-13 00:00:00.000"); },
         [&] { setInvoice("DocumentDate", preparedDate); },
         QStringLiteral("date\u00A0: 12 mai 2026 → 13 mai 2026")},
        {"its number", [&] { setInvoice("DocumentRef", "FA00001-B"); },
         [&] { setInvoice("DocumentRef", request.InvoiceNo); },
         QStringLiteral("numéro\u00A0: ") + request.InvoiceNo + QStringLiteral(" → FA00001-B")},
        // 2 x 50 + 20 % and 30 + 10 %: 153,00 €; three of the first: 213,00 €.
        {"its total", [&] { setFirstQuantity(3); }, [&] { setFirstQuantity(2); },
         QStringLiteral("montant TTC\u00A0: ") + Currency::formatToString(153) +
             QStringLiteral(" → ") + Currency::formatToString(213)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const QString told = sendRefusedText();
        EXPECT_EQ(told, PaymentRequestSend::invoiceChangedMessage(request.InvoiceNo, c.told))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("n'est pas dans le fichier")));
        EXPECT_EQ(posts(), 0) << topMessageTitle().toStdString();
        c.undo();
    }
    EXPECT_FALSE(marked());
    expectSentOnce();
}

// "Ajouter" on another company's customer registered in its own file, of the Id of Martin's:
// Martin's local customer is not taken for him, nothing is prepared under Martin's URSSAF
// client identifier.
TEST_F(RequestOwnFileTest, addingForAnotherCompanysCustomerNeverTakesTheLocalCustomerOfItsId)
{
    other->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Leroy', [ForeName] = 'Anne', "
                                  "[UrssafApiRegistration] = 1, [UrssafApiIdClient] = "
                                  "'urssaf-leroy' WHERE [Id] = ?"),
                   {martin.accountingId});
    link(otherPath);
    QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
    ASSERT_EQ(customers.fill({.id = martin.accountingId}), 1);
    const QuarvoComptaCustomerModel leroy = customers.rows()[0];
    PaymentRequestList::setRegisteredCustomerPicker(
        [leroy](QPointer<QWidget>) -> QCoro::Task<std::optional<QuarvoComptaCustomerModel>> {
            co_return leroy;
        });
    const qint64 requests = count(QStringLiteral("PAYMENT_REQUEST"));

    tap(barButton(list, 0));
    ASSERT_TRUE(waitFor([] { return topMessage() != nullptr; }));
    EXPECT_EQ(topMessageTitle(), QStringLiteral("Client introuvable"));
    answer(ModalDialogActionResults::ok);
    EXPECT_EQ(count(QStringLiteral("PAYMENT_REQUEST")), requests);
}

// A mark owed to the request's invoice, deleted in its own file and put back by its program
// (an undo): the keeper tries it again once the file changed, without a new link, and writes
// it there once.
TEST_F(RequestOwnFileTest, aWaitingMarkIsTriedAgainOnceItsFileChanged)
{
    ASSERT_NO_FATAL_FAILURE(acceptedWhileFileHeld());
    accounting->execute(QStringLiteral("CREATE TABLE [QVO_TEST_KEPT] AS SELECT * FROM "
                                       "[BOOKDOCUMENT] WHERE [Id] = ?"),
                        {invoice});
    accounting->execute(QStringLiteral("DELETE FROM [BOOKDOCUMENT] WHERE [Id] = ?"), {invoice});
    keeperTick();
    expectToldWaiting();
    ASSERT_TRUE(owed());
    EXPECT_EQ(OwedAccountingWrites::count(), 0) << "waits while the file stays as it is";

    accounting->execute(QStringLiteral("INSERT INTO [BOOKDOCUMENT] SELECT * FROM [QVO_TEST_KEPT]"));
    EXPECT_EQ(OwedAccountingWrites::count(), 1);
    keeperTick();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    keeperTick();
    EXPECT_EQ(markFileWrites(*accounting), 1);
    EXPECT_EQ(topMessage(), nullptr);
}

// A mark owed to the request's invoice, corrected in its own file since (its total): it is the
// same invoice, so the mark is written there, and the user is told what changed, never that
// the invoice is not in the linked file.
TEST_F(RequestOwnFileTest, anOwedMarkOfACorrectedInvoiceIsWrittenAndTheChangeTold)
{
    ASSERT_NO_FATAL_FAILURE(acceptedWhileFileHeld());
    accounting->execute(QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Quantity] = 3 WHERE "
                                       "[Id_BookDocument] = ? AND [Id] = (SELECT MIN([Id]) FROM "
                                       "[BOOKDOCUMENTDETAIL] WHERE [Id_BookDocument] = ?)"),
                        {invoice, invoice});
    keeperTick();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    ASSERT_TRUE(messageShows(PaymentRequestSend::changedInvoiceMarkedTitle()))
        << "told instead: " << topMessageTitle().toStdString();
    const QString changes = QStringLiteral("montant TTC\u00A0: ") + Currency::formatToString(153) +
                            QStringLiteral(" → ") + Currency::formatToString(213);
    EXPECT_EQ(topMessageText(), PaymentRequestSend::changedInvoiceMarkedMessage(
                                    request.InvoiceNo, changes, QStringLiteral("dp-0042")));
    answer(ModalDialogActionResults::close);
    EXPECT_EQ(markFileWrites(*accounting), 1);
}

// Two companies' requests made from invoices of one Id: one's mark owed to its own file, the
// other's accepted while that other file is linked, both writes waiting behind a long read of
// the worker. Each is written into its own file only, once; the debt of the file not linked
// stays until it is back, never cleared by the other's write.
TEST_F(RequestOwnFileTest, marksOfTwoFilesForOneIdNeverTakeEachOthersOutcome)
{
    // Martin's mark owed to his file, held by its program when URSSAF accepted.
    const PaymentRequestModel ours = request;
    ASSERT_NO_FATAL_FAILURE(acceptedWhileFileHeld());
    ASSERT_TRUE(owed());

    // The other company's request for its invoice of the same Id, prepared on its file.
    link(otherPath);
    other->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Name] = 'Leroy', [ForeName] = 'Anne', "
                                  "[UrssafApiRegistration] = 1, [UrssafApiIdClient] = "
                                  "'urssaf-leroy' WHERE [Id] = ?"),
                   {martin.accountingId});
    const qint64 cleaning = other->addItem().reference(QStringLiteral("MENAGE")).insert();
    other->addLine(invoice).item(cleaning).price(40).insert();
    const qint64 otherWritesBefore = markFileWrites(*other);
    RegisteredCustomer leroy{.accountingId = martin.accountingId};
    leroy.local = martin.local;
    leroy.local.Id = -1;
    leroy.local.IdKey = Guid::get();
    leroy.local.LastName = QStringLiteral("Leroy");
    leroy.local.FirstName = QStringLiteral("Anne");
    leroy.local.AtpIdClient = QStringLiteral("urssaf-leroy");
    leroy.local.Id = CustomerUtils::insertAsync(leroy.local);
    const PaymentRequestModel theirs = prepare(leroy, invoice);
    list->loadData();
    ASSERT_TRUE(waitFor([&] { return list->dataSet().indexOfId(theirs.Id) != -1; }));

    // Their send accepted while a long read holds the worker; the keeper's tick comes then.
    std::atomic<bool> readEnds{false};
    std::function<int()> longRead = [&readEnds] {
        while (!readEnds)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return 0;
    };
    server->enqueue(UrssafTestServer::Endpoint::paymentRequest,
                    {.body = R"({"idClient":"urssaf-leroy","idDemandePaiement":"dp-b-7",)"
                             R"("numFactureTiers":"B-0001","statut":"10","errors":null})"});
    server->holdAnswers(UrssafTestServer::Endpoint::paymentRequest);
    request = theirs;
    sendAndConfirm();
    ASSERT_TRUE(waitFor([&] { return posts() == 2; }));
    QCoro::Task<AccountingRead<int>> reading =
        AccountingWorker::shared().onWorker<int>(QStringLiteral("test.longRead"), longRead);
    server->releaseAnswers(UrssafTestServer::Endpoint::paymentRequest);
    ASSERT_TRUE(waitFor([&] { return storedRequest(theirs.Id).RequestSend; }));
    AccountingLinkKeeper::shared().reset();
    AccountingLinkKeeper::shared().tick();
    readEnds = true;
    QCoro::waitFor(reading);
    ASSERT_TRUE(waitFor([] { return !AccountingLinkKeeper::shared().working(); }));
    // Their send told as sent; Martin's mark told as waiting for his file: in either order.
    QStringList told;
    while (waitFor([] { return topMessage() != nullptr; }, 1000)) {
        told.append(topMessageTitle());
        answer(ModalDialogActionResults::close);
    }
    told.sort();
    EXPECT_EQ(told, QStringList({markFileSentTitle, PaymentRequestSend::markNotWrittenTitle()}));

    EXPECT_TRUE(other->rowSnapshot(QStringLiteral("BOOKDOCUMENT"), invoice)
                    .contains(QStringLiteral("UrssafApiIdDemandePaiement=text:dp-b-7")));
    EXPECT_FALSE(storedRequest(theirs.Id).AtpAccountingWriteOwed.has_value());
    EXPECT_EQ(markFileWrites(*other), otherWritesBefore + 1);
    // Martin's debt is still owed, and his file, once back, gets his mark.
    request = ours;
    EXPECT_TRUE(owed()) << "cleared by the other file's write";
    EXPECT_EQ(markFileWrites(*accounting), 0);
    link(accounting->path());
    keeperTick();
    EXPECT_TRUE(marked());
    EXPECT_FALSE(owed());
    EXPECT_EQ(markFileWrites(*accounting), 1);
    EXPECT_EQ(markFileWrites(*other), otherWritesBefore + 1);
}

// Nothing is sent from a file that is not the provider's as the settings name it, nor from one
// whose records have no GUID where the request kept its invoice's: a copy of the provider's own
// file made for another provider (its GUIDs kept), the provider's file with its GUIDs lost.
// Nothing is posted, nothing written into those files; the request goes from its own file.
TEST_F(RequestOwnFileTest, nothingIsSentFromAnotherProvidersCopyNorFromAFileWithoutGuids)
{
    setting::data->company.numnova = QStringLiteral("812345678");
    // Each file counts the writes into it (its change made, the count emptied).
    const auto copyOfOwn = [&](const QString &name, const QString &change) {
        const QString path = current->filePath(name);
        EXPECT_TRUE(QFile::copy(accounting->path(), path));
        const std::shared_ptr<SqliteConnection> copy = AccountingFileLink::open(path);
        copy->execute(change);
        copy->execute(QStringLiteral("DELETE FROM [QVO_TEST_WRITES]"));
        return path;
    };
    const struct
    {
        const char *name;
        QString path;
        QString told;
    } cases[] = {
        {"a copy made for another provider",
         copyOfOwn(QStringLiteral("copie-autre.db"),
                   QStringLiteral("INSERT INTO [COMPANY] ([Id], [Id_File], [CompanyName], "
                                  "[SAP_RegistrationNo]) VALUES (1, 1, 'Aide Plus', "
                                  "'SAP 912 345 678')")),
         QStringLiteral("Ce fichier comptable est celui de Aide Plus (n° 912 345 678)\u00A0; les "
                        "paramètres sont ceux de l'entreprise (n° 812 345 678).")},
        {"its invoices' GUIDs lost",
         copyOfOwn(QStringLiteral("copie-null.db"),
                   QStringLiteral("UPDATE [BOOKDOCUMENT] SET [IdKey] = NULL")),
         PaymentRequestSend::notInLinkedFileMessage(request.InvoiceNo)},
        {"its invoices' GUIDs emptied",
         copyOfOwn(QStringLiteral("copie-vide.db"),
                   QStringLiteral("UPDATE [BOOKDOCUMENT] SET [IdKey] = ''")),
         PaymentRequestSend::notInLinkedFileMessage(request.InvoiceNo)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        link(c.path);
        const QString told = sendRefusedText();
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("rien n'a été transmis à l'Urssaf")))
            << told.toStdString();
        EXPECT_EQ(posts(), 0);
        EXPECT_FALSE(storedRequest(request.Id).AtpUnconfirmedSendDate.has_value());
        EXPECT_EQ(AccountingFileLink::open(c.path)
                      ->query(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_WRITES]"))
                      .value(0)
                      .valueAt(0)
                      .toLongLong(),
                  0);
    }

    link(accounting->path());
    expectSentOnce();
}

// A copy of Martin's file that keeps its GUIDs, whose customer at Martin's record is now
// someone else: "Envoyer" posts nothing, tells whose the invoice is, and marks nothing in the
// copy; Martin's own file linked again, the request is sent and marked there.
TEST_F(RequestOwnFileTest, aSendGoesOnlyWhenTheInvoiceIsStillItsCustomers)
{
    const QString copyPath = current->filePath(QStringLiteral("copie-client.db"));
    ASSERT_TRUE(QFile::copy(accounting->path(), copyPath));
    const std::shared_ptr<SqliteConnection> copy = AccountingFileLink::open(copyPath);
    const struct
    {
        const char *name;
        const char *customer;
        QString told;
    } cases[] = {
        {"another person registered under her own identifier",
         "[Name] = 'Leroy', [ForeName] = 'Anne', [UrssafApiRegistration] = 1, "
         "[UrssafApiIdClient] = 'urssaf-leroy'",
         QStringLiteral("est au nom de Leroy Anne (inscrit à l'Urssaf sous la référence "
                        "urssaf-leroy), et non du client de la demande")},
        {"another person, not registered",
         "[Name] = 'Petit', [ForeName] = 'Luc', [UrssafApiRegistration] = 0, "
         "[UrssafApiIdClient] = ''",
         QStringLiteral("est au nom de Petit Luc, et non du client de la demande")},
        {"a company",
         "[Name] = '', [ForeName] = '', [CompanyName] = 'SARL Propre', "
         "[UrssafApiRegistration] = 0, [UrssafApiIdClient] = ''",
         QStringLiteral("est au nom de SARL Propre, et non du client de la demande")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        copy->execute(QStringLiteral("UPDATE [CUSTOMER] SET ") + QLatin1String(c.customer) +
                          QStringLiteral(" WHERE [Id] = ?"),
                      {martin.accountingId});
        link(copyPath);
        const QString told = sendRefusedText();
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("rien n'a été transmis à l'Urssaf")));
        EXPECT_EQ(posts(), 0);
        EXPECT_FALSE(storedRequest(request.Id).RequestSend);
        EXPECT_FALSE(storedRequest(request.Id).AtpUnconfirmedSendDate.has_value());
    }
    // The copy's counter counts the test's own updates of its customer, and no mark.
    EXPECT_EQ(copy->query(QStringLiteral("SELECT COUNT(*) FROM [QVO_TEST_WRITES] WHERE [Row] "
                                         "LIKE 'BOOKDOCUMENT.%'"))
                  .value(0)
                  .valueAt(0)
                  .toLongLong(),
              0);

    link(accounting->path());
    expectSentOnce();
}
