// What an accepted registration stores in both databases, and the texts of the road's
// messages.

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiResponses.h"
#include "app/data/api/PostOutcome.h"
#include "app/data/roads/CustomerRegistering.h"
#include "app/data/roads/OwedAccountingWrites.h"
#include "app/data/schema/database.h"
#include "app/screens/customer/registration/CustomerRegistration.h"
#include "common/core/sql/SqliteConnection.h"
#include "tests/screens/customer/CustomerScreenTest.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

// Takes the snapshot by value, so the caller's list keeps its URSSAF columns for the checks that
// follow. What remains after the filter must be equal before and after a registration.
QStringList registrationWithoutUrssafColumns(QStringList snapshot)
{
    snapshot.removeIf([](const QString &column) { return column.startsWith("UrssafApi"); });
    return snapshot;
}

// Runs the storing step alone, without dialog, list or server. SetUp makes an accounting customer
// and a valid customer linked to it, which is not inserted locally, so the first store in a test
// has to create the local row.
class RegistrationStoreTest : public CustomerScreenTest
{
protected:
    static RegistrationWrites stored(const CustomerModel &customer, const QString &idClient,
                                     const QDateTime &when)
    {
        // Blocks until the coroutine has finished while the event loop keeps running, so a test
        // can read both databases right after the call.
        return QCoro::waitFor(CustomerRegistering::storeAccepted(customer, idClient, when));
    }

    void SetUp() override
    {
        CustomerScreenTest::SetUp();
        dupont = addAccountingCustomer("C001", "Madame", "Durand", "Marie");
        customer = validCustomer();
        customer.IdCustomerQVO = dupont;
    }

    qint64 dupont = -1;
    CustomerModel customer;
    // A fixed time with milliseconds, so the stored text can be compared exactly: "2026-06-15
    // 10:30:15.250". A format cut to seconds would fail.
    const QDateTime when{QDate(2026, 6, 15), QTime(10, 30, 15, 250)};
};

TEST_F(RegistrationStoreTest, anAcceptedRegistrationIsWrittenIntoBothDatabases)
{
    const QStringList before = accountingSnapshot(dupont);

    const RegistrationWrites writes = stored(customer, "urssaf-0001", when);

    EXPECT_TRUE(writes.complete());
    const QStringList after = accountingSnapshot(dupont);
    EXPECT_EQ(registrationWithoutUrssafColumns(after), registrationWithoutUrssafColumns(before))
        << "every other column, Mod_Date included, byte-identical";
    EXPECT_TRUE(after.contains("UrssafApiRegistration=integer:1"));
    EXPECT_TRUE(after.contains("UrssafApiIdClient=text:urssaf-0001"));
    EXPECT_TRUE(after.contains("UrssafApiRegistrationDate=text:2026-06-15 10:30:15.250"));

    EXPECT_EQ(localCustomerCount(), 1);
    const CustomerModel local = localCustomerOf(dupont);
    // The result names the local row that was written, here a fresh insert, as SetUp stored none.
    EXPECT_EQ(local.Id, writes.localId);
    EXPECT_EQ(local.AtpIdClient, "urssaf-0001");
    EXPECT_EQ(local.LastName, "Durand");
    EXPECT_EQ(local.Phone, "0612345678");
}

// An empty client identifier is never stored as a registration, in either database.
TEST_F(RegistrationStoreTest, anEmptyIdentifierIsNeverStored)
{
    const QStringList before = accountingSnapshot(dupont);
    const RegistrationWrites writes = stored(customer, "", when);
    // Refusing the identifier also has to be visible to the caller: the result is not complete, so
    // the road cannot announce a success.
    EXPECT_FALSE(writes.complete());
    EXPECT_EQ(accountingSnapshot(dupont), before);
    EXPECT_EQ(localCustomerCount(), 0);
}

TEST_F(RegistrationStoreTest, aSecondRegistrationUpdatesTheSameLocalCustomer)
{
    const RegistrationWrites first = stored(customer, "urssaf-1", when);
    // Read back instead of reusing `customer`, so that it carries the Id of the row inserted by
    // the first call. The second store then updates that row.
    CustomerModel again = localCustomerOf(dupont);
    again.Email = "nouveau@example.fr";

    // A day later, so the date column must move from 2026-06-15 to 2026-06-16 with the same time.
    // An old date left beside a new identifier would be caught.
    const RegistrationWrites second = stored(again, "urssaf-2", when.addDays(1));

    EXPECT_TRUE(second.complete());
    EXPECT_EQ(second.localId, first.localId);
    EXPECT_EQ(localCustomerCount(), 1);
    const CustomerModel local = localCustomerOf(dupont);
    EXPECT_EQ(local.AtpIdClient, "urssaf-2");
    EXPECT_EQ(local.Email, "nouveau@example.fr");
    EXPECT_TRUE(accountingSnapshot(dupont).contains("UrssafApiIdClient=text:urssaf-2"));
    EXPECT_TRUE(accountingSnapshot(dupont).contains(
        "UrssafApiRegistrationDate=text:2026-06-16 10:30:15.250"));
}

TEST_F(RegistrationStoreTest, aFailingWriteLeavesTheOtherOneMadeAndIsToldWithTheReference)
{
    // The accounting customer archived meanwhile: not found, the local customer still stored.
    accounting->execute("UPDATE [CUSTOMER] SET [Archived] = 1 WHERE [Id] = ?", {dupont});
    // Taken after the archiving, which changes the row itself; compared with an earlier snapshot
    // the check below would fail for that reason alone.
    const QStringList archived = accountingSnapshot(dupont);
    RegistrationWrites writes = stored(customer, "urssaf-7", when);
    EXPECT_EQ(writes.accounting, RegistrationWrites::Accounting::notFound);
    EXPECT_TRUE(writes.localWritten);
    EXPECT_EQ(accountingSnapshot(dupont), archived);
    EXPECT_EQ(localCustomerOf(dupont).AtpIdClient, "urssaf-7");
    QString text = CustomerRegistration::incompleteText(customer, writes);
    EXPECT_TRUE(text.contains("urssaf-7"));
    EXPECT_TRUE(text.contains("n'a pas été trouvé dans le fichier de Quarvo Compta"));
    // Back to active, or the next step would report notFound again instead of written.
    accounting->execute("UPDATE [CUSTOMER] SET [Archived] = 0 WHERE [Id] = ?", {dupont});

    // The own database refuses the write: the accounting customer is still marked.
    own->execute("DROP TABLE [CUSTOMER]");
    writes = stored(customer, "urssaf-8", when);
    EXPECT_EQ(writes.accounting, RegistrationWrites::Accounting::written);
    EXPECT_FALSE(writes.localWritten);
    EXPECT_FALSE(writes.localError.isEmpty());
    EXPECT_TRUE(accountingSnapshot(dupont).contains("UrssafApiIdClient=text:urssaf-8"));
    text = CustomerRegistration::incompleteText(customer, writes);
    // The incomplete text begins with the whole success text, since URSSAF did accept the
    // customer, and then adds what could not be stored and the reference to note.
    EXPECT_TRUE(text.startsWith(CustomerRegistration::successText(customer, "urssaf-8")));
    EXPECT_TRUE(text.contains("n'a pas pu être enregistré dans la base de l'application"));
    EXPECT_TRUE(text.contains("Notez la référence urssaf-8"));
    // Builds the dropped table again, which the local store in the next steps needs.
    database::checkTable();
    database::updateTable();

    // No accounting file open: the write is owed with the local customer for the file's
    // return, and said so.
    QuarvoCompta::linkId = 0;
    writes = stored(customer, "urssaf-9", when);
    EXPECT_EQ(writes.accounting, RegistrationWrites::Accounting::pending);
    EXPECT_FALSE(writes.complete());
    EXPECT_TRUE(CustomerRegistration::incompleteText(customer, writes)
                    .contains("l'inscription y sera enregistrée dès qu'il sera libéré"));

    CustomerModel unlinked = customer;
    // The link id is still 0 here, yet the result is notLinked and not pending: a customer without
    // an accounting record has no write to owe, however long one waits for the file.
    unlinked.IdCustomerQVO = -1;
    writes = stored(unlinked, "urssaf-10", when);
    EXPECT_EQ(writes.accounting, RegistrationWrites::Accounting::notLinked);
}

// The accounting program holds its lock when URSSAF's answer is to be stored: the local
// customer is stored at once, the accounting write is kept, and made once the file is free.
TEST_F(RegistrationStoreTest, aRegistrationWhileTheFileIsLockedIsWrittenOnceItIsFree)
{
    // The exclusive transaction on the test's connection keeps the connection used by the store
    // out of the file until COMMIT.
    accounting->execute("BEGIN EXCLUSIVE");
    const RegistrationWrites writes = stored(customer, "urssaf-0002", when);
    EXPECT_EQ(writes.accounting, RegistrationWrites::Accounting::pending);
    EXPECT_TRUE(writes.localWritten);
    EXPECT_EQ(OwedAccountingWrites::count(), 1);
    // writeAll() gives the number of writes made. A failed attempt gives 0 and must leave the owed
    // write in place, or the attempt after COMMIT would find nothing to do.
    EXPECT_EQ(QCoro::waitFor(OwedAccountingWrites::writeAll()), 0) << "still locked";
    accounting->execute("COMMIT");

    EXPECT_EQ(QCoro::waitFor(OwedAccountingWrites::writeAll()), 1);
    EXPECT_EQ(OwedAccountingWrites::count(), 0);
    const QStringList after = accountingSnapshot(dupont);
    EXPECT_TRUE(after.contains("UrssafApiIdClient=text:urssaf-0002"));
    // The date is that of the registration, kept with the owed write, and not the moment at which
    // the file became free.
    EXPECT_TRUE(after.contains("UrssafApiRegistrationDate=text:2026-06-15 10:30:15.250"));
}

// The texts and outcomes are computed from plain values, so this needs no fixture and no database.
TEST(RegistrationTextsTest, theMessagesOfTheRoad)
{
    CustomerModel c;
    c.LastName = "Durand";
    c.FirstName = "Marie";
    EXPECT_EQ(CustomerRegistration::successText(c, "ID-42"),
              "Le client Durand Marie a bien été inscrit sur la platforme de l'urssaf sous la "
              "référence\u00A0: \n\n ID-42");

    ApiResponse refused;
    refused.httpStatus = 400;
    refused.error = ErrorResponse{"ERR_CLIENT", "Données erronées\u00A0: âge", "Né à Châlons"};
    EXPECT_EQ(CustomerRegistration::failureText(refused),
              "Code erreur: ERR_CLIENT\n\nDonnées erronées\u00A0: âge\nNé à Châlons\n\n"
              "Souhaitez-vous corriger la saisie de l'inscription\u00A0?");

    // Without a parsed error there is no code to show, so the text falls back to the unknown error
    // and repeats the body as it came.
    ApiResponse otherStatus;
    otherStatus.httpStatus = 503;
    otherStatus.datas = QStringLiteral("Service indisponible");
    EXPECT_EQ(CustomerRegistration::failureText(otherStatus),
              "Erreur inconnue\u00A0!!\n\nService indisponible\n\n"
              "Souhaitez-vous corriger la saisie de l'inscription\u00A0?");
    // An error page is told by its cause, not shown as its source.
    ApiResponse page;
    page.httpStatus = 502;
    page.datas = QStringLiteral("<html><body>Bad Gateway</body></html>");
    EXPECT_EQ(CustomerRegistration::failureText(page),
              "Erreur inconnue\u00A0!!\n\nLe serveur de l'Urssaf a répondu par une page d'erreur "
              "(erreur 502)\u00A0: il est peut-être indisponible. Réessayez plus tard.\n\n"
              "Souhaitez-vous corriger la saisie de l'inscription\u00A0?");
    // A response with nothing in it still gives a usable question. The empty detail leaves its two
    // separators side by side, hence the four line breaks in a row.
    EXPECT_EQ(
        CustomerRegistration::failureText(ApiResponse()),
        "Erreur inconnue\u00A0!!\n\n\n\nSouhaitez-vous corriger la saisie de l'inscription\u00A0?");

    ApiResponse accepted;
    accepted.success = true;
    accepted.datas = AddCustomerResponse{"ID-42"};
    // The outcome rests on the identifier as well as on the success flag, as the last case shows.
    EXPECT_EQ(PostOutcomes::ofRegistration(accepted), PostOutcome::accepted);
    EXPECT_EQ(PostOutcomes::ofRegistration(refused), PostOutcome::refused);

    // A 200 without a client identifier is no registration.
    ApiResponse withoutId;
    withoutId.success = true;
    withoutId.httpStatus = 200;
    withoutId.datas = AddCustomerResponse{""};
    // In doubt rather than refused: the server reported success, so the customer may be registered
    // there, and treating it as a refusal would invite a second registration.
    EXPECT_EQ(PostOutcomes::ofRegistration(withoutId), PostOutcome::inDoubt);
}

} // namespace
