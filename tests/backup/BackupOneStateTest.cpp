// A backup made from the menu holds the own database as it stood at one moment, whatever the
// application writes while it runs, and every row of it whatever its id.

#include "app/data/backup/BackupControler.h"
#include "app/screens/backup/dbBackup.h"
#include "common/core/backup/BackupFile.h"
#include "common/core/database/DatabaseFile.h"
#include "common/core/database/OwnDatabaseJournal.h"
#include "common/core/sql/SqliteTransaction.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/windows_manager/DesktopConfigWidget.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/KitTime.h"
#include "tests/backup/BackupWindowTest.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace {

class BackupOneStateTest : public BackupWindowTest
{
protected:
    // A backup run while the application writes is slow in a sanitized build on two cores.
    static constexpr qint64 writingLimitMs = 60000;

    // The backup as the menu's entry runs it, "Oui" pressed, into `path`; `whileRunning` is
    // called at each turn of the event loop from the click on "Oui" to the closing message.
    // The file's members, or none when the backup was not written.
    std::optional<nlohmann::ordered_json>
    backupFromTheMenu(const QString &path, const std::function<void()> &whileRunning)
    {
        dialogs.choices = {path};
        bool ended = false;
        bool written = false;
        QCoro::Task<> flow = [](QWidget *context, FileDialogService *files, bool *ended,
                                bool *written) -> QCoro::Task<> {
            *written = co_await dbBackup::backup(context, files);
            *ended = true;
        }(&main, &dialogs, &ended, &written);
        ZuDialogButtons *confirm = message();
        EXPECT_EQ(titleOf(confirm), QStringLiteral("Créer une sauvegarde"));
        press(confirm, ModalDialogActionResults::yes);
        ZuDialogButtons *done = nullptr;
        waitUntil(
            [&] {
                if (whileRunning)
                    whileRunning();
                ModalRoute *route = ModalRoute::top();
                done = route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
                return done != nullptr;
            },
            writingLimitMs);
        EXPECT_EQ(titleOf(done), QStringLiteral("Sauvegarde terminée"));
        press(done, ModalDialogActionResults::close);
        EXPECT_TRUE(waitUntil([&] { return ended; }));
        if (!written)
            return std::nullopt;
        return nlohmann::ordered_json::parse(fileBytes(path).toStdString());
    }

    // The checked file restored into the own database, as a restore from the menu reads it.
    bool restored(const QString &path)
    {
        const QString checked = QCoro::waitFor(BackupFile::loadAndCheck(
            path, {}, QString::fromLatin1(DatabaseFile::applicationAlias)));
        if (checked.isEmpty())
            return false;
        auto controler = std::make_shared<BackupControler>();
        controler->appAlias = QString::fromLatin1(DatabaseFile::applicationAlias);
        return QCoro::waitFor(controler->restore(false, checked));
    }
};

// The GUIDs of the elements of `member`, each once; a repeated one fails the test.
QSet<QString> keysOf(const nlohmann::ordered_json &file, const char *member)
{
    QSet<QString> keys;
    for (const auto &row : file.at(member)) {
        const QString key = QString::fromStdString(row.at("IdKey").get<std::string>());
        EXPECT_FALSE(keys.contains(key)) << member << " repeats " << key.toStdString();
        keys.insert(key);
    }
    return keys;
}

} // namespace

// The application saves every few milliseconds while the backup runs, each save in one
// transaction as its own saves are: new requests with their lines, amounts of a request and
// its lines changed together, requests deleted with their lines. The file is the database of
// one moment: every line links a request of the file by its GUID, every request's amount is
// the sum of its lines', no row is there twice, and it restores.
TEST_F(BackupOneStateTest, aBackupWhileTheApplicationWritesHoldsOneMoment)
{
    openAccounting();
    // The saves do not wait for the disk: what the test looks at is the file, and the backup
    // runs between saves as it does between a person's.
    exec(QStringLiteral("PRAGMA synchronous = OFF"));
    constexpr int requests = 1000;
    // Rows as the application stores them (every column with its value).
    exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO [CUSTOMER] ([IdKey], [IdFile], [IdCustomerQVO], [AddDate], [ModDate], "
        "[Deleted], [DeletedDate], [Civility], [CivilityCode], [LastName], [UseName], "
        "[FirstName], [DateOfBirth], [CountryCodeOfBirth], [CountryOfBirth], "
        "[DepartmentCodeOfBirth], [DepartmentOfBirth], [CityPostCodeOfBirth], [CityCodeOfBirth], "
        "[CityOfBirth], [Phone], [Email], [AddressNo], [AddressRepeatIndex], "
        "[AddressRepeatIndexCode], [AddressType], [AddressTypeCode], [Address], "
        "[AddressComplement], [AddressName], [Country], [CityCode], [City], [PostCode], "
        "[CountryCode], [BankHolder], [BankBIC], [BankIBAN], [AtpIdClient], "
        "[AtpRegistrationDate], [Comment]) "
        "SELECT printf('c-%d', i), -1, -1, '2024-03-05 09:07:03.045', "
        "'2024-03-06 10:11:12.345', 0, NULL, 'Madame', 2, 'Nom ' || i, '', 'Zoé', "
        "'1980-01-02 00:00:00.000', '99100', 'FRANCE', '69', 'Rhône', '69001', '69381', 'Lyon', "
        "'', '', '12', '', '', 'RUE', 'R', 'des Lilas', '', '', 'FRANCE', '75111', 'Paris', "
        "'75011', '99100', '', '', '', '', '2024-03-05 09:07:03.045', '' FROM n"));
    const QString requestColumns = QStringLiteral(
        "INSERT INTO [PAYMENT_REQUEST] ([IdKey], [IdFile], [IdCustomer], [IdInvoice], [AddDate], "
        "[ModDate], [Deleted], [DeletedDate], [RequestNumber], [RequestSend], [RequestSendDate], "
        "[AtpIdDemandePaiement], [AtpIdClient], [AtpIdTiersFacturation], [CustomerDateOfBirth], "
        "[InvoiceNo], [InvoiceDate], [BeginDate], [EndDate], [AdvanceDate], [AdvanceAmount], "
        "[InvoiceAmountHT], [InvoiceAmountTTC], [CodeServiceType], [CodeActivity], [StatusCode], "
        "[StatusLabel], [TransfertAmount], [TransfertDate], [RejectCode], [RejectComment], "
        "[Comment]) ");
    const QString requestValues = QStringLiteral(
        "-1, '2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, 1, 0, "
        "'2024-03-07 08:00:00.000', '', '', '', '1950-06-07 00:00:00.000', 'FA', "
        "'2024-02-29 00:00:00.000', '2024-02-01 00:00:00.000', '2024-02-29 00:00:00.000', "
        "'2024-02-15 00:00:00.000', 0.0, 0.0, ");
    const QString requestEnd =
        QStringLiteral(", '10', '', '', '', 0.0, '2024-04-02 00:00:00.000', '', '', ''");
    const QString lineColumns = QStringLiteral(
        "INSERT INTO [PAYMENT_REQUEST_DETAIL] ([IdKey], [IdFile], [IdRequest], "
        "[IdInvoiceDetail], [AddDate], [ModDate], [Deleted], [DeletedDate], [BeginDate], "
        "[EndDate], [CodeServiceType], [CodeActivity], [Quantity], [Unit], [UnitTTC], "
        "[TotalTTC], [TotalHT], [TotalTVA], [Complement1], [Complement2]) ");
    const QString lineValues = QStringLiteral(
        "-1, '2024-03-05 09:07:03.045', '2024-03-06 10:11:12.345', 0, NULL, "
        "'2024-02-01 00:00:00.000', '2024-02-29 00:00:00.000', '10', '', 1.0, 'HEURE', 0.0, ");
    const QString lineEnd = QStringLiteral(", 0.0, 0.0, '', ''");
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < ?) ") +
             requestColumns + QStringLiteral("SELECT printf('r-%d', i), -1, 1 + i % 200, ") +
             requestValues + QStringLiteral("60.0") + requestEnd + QStringLiteral(" FROM n"),
         {requests});
    exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < ?) ") +
             lineColumns + QStringLiteral("SELECT printf('l-%d', i), -1, 1 + i / 3, ") +
             lineValues + QStringLiteral("20.0") + lineEnd + QStringLiteral(" FROM n"),
         {3 * requests - 1});

    // One save of the application, in one transaction: in turn a new request and its three
    // lines, a request's lines and amount raised together, one line and the amount, a request
    // deleted with its lines.
    // A request's amount made its lines' again, as a save of its lines does.
    const auto amountFromLines = [](SqliteConnection &connection, qint64 request) {
        connection.execute(QStringLiteral("UPDATE [PAYMENT_REQUEST] SET [InvoiceAmountTTC] = "
                                          "(SELECT TOTAL([TotalTTC]) FROM [PAYMENT_REQUEST_DETAIL] "
                                          "WHERE [IdRequest] = ?1) WHERE [Id] = ?1"),
                           {request});
    };
    int saves = 0;
    const auto save = [&] {
        const int turn = saves++;
        const qint64 request = 1 + (qint64(turn) * 7919) % requests;
        SqliteConnection &connection = sqlite::connection();
        SqliteTransaction transaction(connection);
        switch (turn % 4) {
        case 0: {
            connection.execute(requestColumns + QStringLiteral("VALUES (?, -1, 1, ") +
                                   requestValues + QStringLiteral("30.0") + requestEnd +
                                   QStringLiteral(")"),
                               {QStringLiteral("new-r-%1").arg(turn)});
            const qint64 added = connection.lastInsertRowId();
            for (int line = 0; line < 3; ++line)
                connection.execute(lineColumns + QStringLiteral("VALUES (?, -1, ?, ") + lineValues +
                                       QStringLiteral("10.0") + lineEnd + QStringLiteral(")"),
                                   {QStringLiteral("new-l-%1-%2").arg(turn).arg(line), added});
            break;
        }
        case 1:
            connection.execute(QStringLiteral("UPDATE [PAYMENT_REQUEST_DETAIL] SET [TotalTTC] = "
                                              "[TotalTTC] + 1 WHERE [IdRequest] = ?"),
                               {request});
            amountFromLines(connection, request);
            break;
        case 2:
            connection.execute(
                QStringLiteral("UPDATE [PAYMENT_REQUEST_DETAIL] SET [TotalTTC] = [TotalTTC] + 5 "
                               "WHERE [Id] = (SELECT MIN([Id]) FROM [PAYMENT_REQUEST_DETAIL] "
                               "WHERE [IdRequest] = ?)"),
                {request});
            amountFromLines(connection, request);
            break;
        default:
            connection.execute(
                QStringLiteral("DELETE FROM [PAYMENT_REQUEST_DETAIL] WHERE [IdRequest] = ?"),
                {request});
            connection.execute(QStringLiteral("DELETE FROM [PAYMENT_REQUEST] WHERE [Id] = ?"),
                               {request});
            break;
        }
        transaction.commit();
    };
    QTimer saving;
    saving.setInterval(2);
    QObject::connect(&saving, &QTimer::timeout, save);

    const QString path = current.filePath(QStringLiteral("pendant.json"));
    const std::optional<nlohmann::ordered_json> file = backupFromTheMenu(path, [&] {
        if (!saving.isActive())
            saving.start();
    });
    saving.stop();
    ASSERT_TRUE(file.has_value());
    EXPECT_GE(saves, 10) << "the application saved while the backup ran";

    const QSet<QString> requestKeys = keysOf(*file, "paymentrequest");
    keysOf(*file, "paymentrequestdetail");
    std::map<std::string, double> linesTotal;
    int unlinked = 0;
    for (const auto &line : file->at("paymentrequestdetail")) {
        const auto &link = line.at("IdRequest");
        if (!link.is_string() ||
            !requestKeys.contains(QString::fromStdString(link.get<std::string>()))) {
            ++unlinked;
            continue;
        }
        linesTotal[link.get<std::string>()] += line.at("TotalTTC").get<double>();
    }
    EXPECT_EQ(unlinked, 0) << "lines that link no request of the file";
    int unequal = 0;
    for (const auto &request : file->at("paymentrequest")) {
        const std::string key = request.at("IdKey").get<std::string>();
        if (std::abs(request.at("InvoiceAmountTTC").get<double>() - linesTotal[key]) > 1e-9)
            ++unequal;
    }
    EXPECT_EQ(unequal, 0) << "requests whose amount is not the sum of their lines";
    EXPECT_TRUE(restored(path));
}

// A backup puts the file in write-ahead-log mode for its length and leaves it in the mode it
// found: the application's file keeps its log (its readers, the dashboard's, keep one moment
// without holding its writes back), a file that kept its rollback journal gets it back.
TEST_F(BackupOneStateTest, aBackupLeavesTheFileInTheJournalModeItFound)
{
    openAccounting();
    for (const bool log : {true, false}) {
        SCOPED_TRACE(log ? "write-ahead log" : "rollback journal");
        exec(log ? QStringLiteral("PRAGMA journal_mode = WAL")
                 : QStringLiteral("PRAGMA journal_mode = DELETE"));
        const QString path =
            current.filePath(log ? QStringLiteral("log.json") : QStringLiteral("journal.json"));
        ASSERT_TRUE(backupFromTheMenu(path, {}).has_value());
        EXPECT_EQ(OwnDatabaseJournal::keepsWriteAheadLog(sqlite::connection()), log);
    }
}

// Rows whose ids are at both ends of the 64-bit integers and beyond 2^53 (where a real number
// no longer holds every integer), in the own tables and the accounting file: every row is in
// the file, every link written as the GUID of its row, and the restored customers link their
// accounting customers again.
TEST_F(BackupOneStateTest, rowsAtTheEndsOfTheIdsAreAllWrittenAndLinked)
{
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    constexpr qint64 beyond = (qint64(1) << 53) + 1;
    const qint64 ids[] = {lowest, -beyond, beyond, highest};
    const qint64 userFile =
        accounting->addUserFile()
            .title(QStringLiteral("Mon entreprise"))
            .set(QStringLiteral("IdKey"), QStringLiteral("f11e0000-0000-1000-8000-000000000001"))
            .insert();
    // Added with the builder, then moved to their ids with whatever links them.
    for (int index = 0; index < 4; ++index) {
        const qint64 id = ids[index];
        const qint64 customer =
            accounting->addCustomer()
                .file(userFile)
                .person(QStringLiteral("Mme"), QStringLiteral("Nom %1").arg(index),
                        QStringLiteral("A"))
                .set(QStringLiteral("IdKey"), QStringLiteral("acc-customer-%1").arg(index))
                .insert();
        const qint64 invoice =
            accounting->addInvoice()
                .file(userFile)
                .customer(customer)
                .set(QStringLiteral("IdKey"), QStringLiteral("acc-invoice-%1").arg(index))
                .insert();
        const qint64 line =
            accounting->addLine(invoice)
                .set(QStringLiteral("IdKey"), QStringLiteral("acc-line-%1").arg(index))
                .insert();
        accounting->execute(QStringLiteral("UPDATE [CUSTOMER] SET [Id] = ? WHERE [Id] = ?"),
                            {id, customer});
        accounting->execute(
            QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id_Ref] = ? WHERE [Id_Ref] = ?"),
            {id, customer});
        accounting->execute(QStringLiteral("UPDATE [BOOKDOCUMENT] SET [Id] = ? WHERE [Id] = ?"),
                            {id, invoice});
        accounting->execute(QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Id_BookDocument] = ? "
                                           "WHERE [Id_BookDocument] = ?"),
                            {id, invoice});
        accounting->execute(
            QStringLiteral("UPDATE [BOOKDOCUMENTDETAIL] SET [Id] = ? WHERE [Id] = ?"), {id, line});
    }
    openAccounting();
    for (int index = 0; index < 4; ++index) {
        const qint64 id = ids[index];
        exec(QStringLiteral("INSERT INTO [CUSTOMER] ([Id], [IdKey], [IdFile], [IdCustomerQVO], "
                            "[AddDate], [ModDate], [Deleted], [LastName]) VALUES (?, ?, ?, ?, "
                            "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000', 0, ?)"),
             {id, QStringLiteral("own-customer-%1").arg(index), userFile, id,
              QStringLiteral("Nom %1").arg(index)});
        // Each request bills the customer and invoice of the next index, each line belongs to
        // the request of the next index: no link is to a row of the same id.
        const qint64 next = ids[(index + 1) % 4];
        // Prepared from that invoice, whose GUID it keeps.
        exec(QStringLiteral("INSERT INTO [PAYMENT_REQUEST] ([Id], [IdKey], [IdFile], "
                            "[IdCustomer], [IdInvoice], [AddDate], [ModDate], [Deleted], "
                            "[AtpInvoiceKey]) VALUES (?, ?, ?, ?, ?, '2024-01-01 00:00:00.000', "
                            "'2024-01-01 00:00:00.000', 0, ?)"),
             {id, QStringLiteral("own-request-%1").arg(index), userFile, next, next,
              QStringLiteral("acc-invoice-%1").arg((index + 1) % 4)});
        exec(QStringLiteral("INSERT INTO [PAYMENT_REQUEST_DETAIL] ([Id], [IdKey], [IdFile], "
                            "[IdRequest], [IdInvoiceDetail], [AddDate], [ModDate], [Deleted]) "
                            "VALUES (?, ?, ?, ?, ?, '2024-01-01 00:00:00.000', "
                            "'2024-01-01 00:00:00.000', 0)"),
             {id, QStringLiteral("own-line-%1").arg(index), userFile, next, next});
    }

    const QString path = current.filePath(QStringLiteral("extremes.json"));
    const std::optional<nlohmann::ordered_json> file = backupFromTheMenu(path, {});
    ASSERT_TRUE(file.has_value());

    // Each member's links, by key: every row there, every link the GUID of its row.
    const struct
    {
        const char *member;
        const char *link;
        const char *linked;
    } links[] = {
        {"customer", "IdCustomerQVO", "acc-customer-"},
        {"customer", "IdFile", "f11e"},
        {"paymentrequest", "IdCustomer", "acc-customer-"}, // the customers took their GUIDs
        {"paymentrequest", "IdInvoice", "acc-invoice-"},
        {"paymentrequest", "IdFile", "f11e"},
        {"paymentrequestdetail", "IdRequest", "own-request-"},
        {"paymentrequestdetail", "IdInvoiceDetail", "acc-line-"},
        {"paymentrequestdetail", "IdFile", "f11e"},
    };
    for (const auto &link : links) {
        SCOPED_TRACE(std::string(link.member) + "." + link.link);
        EXPECT_EQ(file->at(link.member).size(), 4u) << "every row, whatever its id";
        for (const auto &row : file->at(link.member)) {
            const auto &value = row.at(link.link);
            EXPECT_TRUE(value.is_string() &&
                        QString::fromStdString(value.get<std::string>()).startsWith(link.linked))
                << value.dump();
        }
    }

    // Restored into an installation without customers (whose counter of ids never passed the
    // highest).
    exec(QStringLiteral("DELETE FROM [CUSTOMER]"));
    exec(QStringLiteral("DELETE FROM [sqlite_sequence] WHERE [name] = 'CUSTOMER'"));
    ASSERT_TRUE(restored(path));
    const QList<RowMap> customers = sqlite::connection().query(QStringLiteral(
        "SELECT [IdCustomerQVO], [IdFile] FROM [CUSTOMER] ORDER BY [IdCustomerQVO]"));
    ASSERT_EQ(customers.size(), 4);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(customers[index].value(u"IdCustomerQVO").toLongLong(), ids[index]);
        EXPECT_EQ(customers[index].value(u"IdFile").toLongLong(), userFile);
    }
}
