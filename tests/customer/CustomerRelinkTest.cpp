// Relinking of the local customers to the accounting file's GUIDs and user files, and the
// backup that follows it, against an accounting file made by the fixture builder.

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/data/backup/BackupIdentities.h"
#include "app/data/customer/CustomerDataSet.h"
#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerUtils.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "tests/customer/CustomerFixture.h"
#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <nlohmann/json.hpp>

namespace {

class CustomerRelinkTest : public CustomerFixture
{
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        accountingPath = dir.filePath(QStringLiteral("compta.db"));
        AccountingDbBuilder builder(accountingPath);
        fileA = builder.addUserFile().title(QStringLiteral("Dossier A")).insert();
        fileB = builder.addUserFile().title(QStringLiteral("Dossier B")).insert();
        dupont = builder.addCustomer()
                     .file(fileA)
                     .person(QStringLiteral("Monsieur"), QStringLiteral("Dupont"),
                             QStringLiteral("Jean"))
                     .insert();
        durand =
            builder.addCustomer()
                .file(fileB)
                .person(QStringLiteral("Madame"), QStringLiteral("Durand"), QStringLiteral("Léa"))
                .insert();
        withoutGuid = builder.addCustomer().file(fileA).setNull(QStringLiteral("IdKey")).insert();
        // Named as its local customer: a row without any person name is no person's.
        archived = builder.addCustomer()
                       .file(fileB)
                       .person(QStringLiteral("Madame"), QStringLiteral("local-archived"), {})
                       .archived(true)
                       .insert();
        dupontGuid =
            builder.scalar(QStringLiteral("SELECT IdKey FROM CUSTOMER WHERE Id = ?"), {dupont})
                .toString();
        durandGuid =
            builder.scalar(QStringLiteral("SELECT IdKey FROM CUSTOMER WHERE Id = ?"), {durand})
                .toString();
        archivedGuid =
            builder.scalar(QStringLiteral("SELECT IdKey FROM CUSTOMER WHERE Id = ?"), {archived})
                .toString();
        fileAGuid =
            builder.scalar(QStringLiteral("SELECT IdKey FROM USERFILE WHERE Id = ?"), {fileA})
                .toString();
        builder.close();
        accountingFile = AccountingFileLink::open(accountingPath);
    }

    void TearDown() override
    {
        accountingFile.reset();
        CustomerFixture::TearDown();
    }

    // What the backup reads of the accounting customers before it relinks: the GUID and the
    // user file of every row.
    struct AccountingCustomers
    {
        linkPrimaryKeyGuidList keyGuidList;
        QHash<qint64, qint64> idFiles;
    };
    AccountingCustomers accountingCustomers() const
    {
        QuarvoComptaCustomerDataSet accounting(
            accountingFile, {.defaultFilters = false, .orderBy = false, .tableOnly = true});
        accounting.fill({.createKeyGuidList = true});
        return {accounting.keyGuidList, accounting.idFilesById()};
    }

    // A local customer linked to accounting customer `idCustomerQVO`, named `lastName`
    // (`key` when none is given).
    qint64 addLocal(const QString &key, qint64 idCustomerQVO, qint64 idFile, bool deleted = false,
                    const QString &lastName = {})
    {
        CustomerModel model = CustomerHelper::New();
        model.IdKey = key;
        model.LastName = lastName.isEmpty() ? key : lastName;
        model.IdCustomerQVO = idCustomerQVO;
        model.IdFile = idFile;
        model.ModDate = at(2024, 1, 2, 3, 4, 5);
        model.Deleted = deleted;
        return store(model);
    }

    // The backup's relinking of the customers' GUIDs: each takes the key it is written with.
    BackupIdentities relinkKeys() const
    {
        const BackupIdentities identities =
            BackupIdentities::of(BackupIdentities::readCustomers(sqlite::connection()), {},
                                 BackupAccountingIdentities::read(accountingFile), false);
        CustomerUtils::setIdKeys(identities.customerIdKeys);
        return identities;
    }

    QString accountingPath;
    // The test's own connection to the accounting file.
    std::shared_ptr<SqliteConnection> accountingFile;
    qint64 fileA = -1, fileB = -1;
    qint64 dupont = -1, durand = -1, withoutGuid = -1, archived = -1;
    QString dupontGuid, durandGuid, archivedGuid, fileAGuid;
};

} // namespace

TEST_F(CustomerRelinkTest, linkedCustomersTakeTheGuidAndUserFileOfTheirAccountingCustomer)
{
    struct Case
    {
        const char *what;
        QString key;
        qint64 idCustomerQVO;
        qint64 idFile;
        bool deleted;
        QString expectedKey; // empty: the customer keeps its own
        qint64 expectedFile;
    };
    const Case cases[] = {
        {"linked", "Dupont", dupont, 9, false, dupontGuid, fileA},
        {"linked, other file", "Durand", durand, -1, false, durandGuid, fileB},
        {"linked to an archived customer, deleted", "local-archived", archived, 9, true,
         archivedGuid, fileB},
        {"accounting customer without GUID", "local-noguid", withoutGuid, 9, false, "", fileA},
        {"accounting customer gone", "local-gone", 999, 7, false, "", -1},
        {"not linked", "local-none", -1, 7, false, "", -1},
    };
    QList<qint64> ids;
    for (const Case &c : cases)
        ids.append(addLocal(c.key, c.idCustomerQVO, c.idFile, c.deleted));

    const AccountingCustomers accounting = accountingCustomers();
    relinkKeys();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const RowMap row = storedRow(ids[i]);
        const Case &c = cases[i];
        EXPECT_EQ(row.value(u"IdKey").toString(), c.expectedKey.isEmpty() ? c.key : c.expectedKey)
            << c.what;
        EXPECT_EQ(row.value(u"IdFile").toLongLong(), c.idFile) << c.what;
        EXPECT_EQ(row.value(u"ModDate").toString(), QStringLiteral("2024-01-02 03:04:05.000"))
            << c.what << ": the GUIDs leave ModDate as it is";
    }

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(CustomerUtils::setIdFileFromCompta(accounting.idFiles), 6);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const RowMap row = storedRow(ids[i]);
        EXPECT_EQ(row.value(u"IdFile").toLongLong(), cases[i].expectedFile) << cases[i].what;
        EXPECT_GE(QDateTime::fromString(row.value(u"ModDate").toString(),
                                        QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                  before)
            << cases[i].what;
        EXPECT_EQ(row.value(u"LastName").toString(), cases[i].key) << "other columns unchanged";
    }

    // The next backup finds every link right: no row is written, none stamped as modified.
    sqlite::connection().execute(
        QStringLiteral("UPDATE CUSTOMER SET ModDate = '2024-01-02 03:04:05.000'"));
    relinkKeys();
    EXPECT_EQ(CustomerUtils::setIdFileFromCompta(accounting.idFiles), 6);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const RowMap row = storedRow(ids[i]);
        EXPECT_EQ(row.value(u"IdFile").toLongLong(), cases[i].expectedFile) << cases[i].what;
        EXPECT_EQ(row.value(u"ModDate").toString(), QStringLiteral("2024-01-02 03:04:05.000"))
            << cases[i].what << ": nothing relinked, nothing stamped";
    }
}

TEST_F(CustomerRelinkTest, afterRelinkingTheBackupCarriesTheAccountingGuids)
{
    const qint64 linked =
        addLocal(QStringLiteral("local-dupont"), dupont, -1, false, QStringLiteral("Dupont"));
    addLocal(QStringLiteral("local-none"), -1, 7);
    addLocal(QStringLiteral("local-noguid"), withoutGuid, -1);
    const AccountingCustomers accounting = accountingCustomers();
    const BackupIdentities identities = relinkKeys();
    CustomerUtils::setIdFileFromCompta(accounting.idFiles);

    CustomerDataSet set({.defaultFilters = false, .orderBy = false, .tableOnly = true});
    set.fill();
    set.accountingCustomerKeys.load(QStringLiteral("CUSTOMER"), accountingFile.get());
    set.accountingKeysOfCustomers = identities.customerAccountingKeys;
    set.userfileKeys.load(QStringLiteral("USERFILE"), accountingFile.get());
    const auto rows =
        nlohmann::ordered_json::parse("{" + set.toJson().text.toStdString() + "}").at("customer");

    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("IdKey"), dupontGuid.toStdString());
    EXPECT_EQ(rows[0].at("IdCustomerQVO"), dupontGuid.toStdString());
    EXPECT_EQ(rows[0].at("IdFile"), fileAGuid.toStdString());
    EXPECT_EQ(rows[1].at("IdKey"), "local-none");
    EXPECT_EQ(rows[1].at("IdCustomerQVO"), -1);
    EXPECT_EQ(rows[1].at("IdFile"), -1) << "not linked: no user file";
    EXPECT_EQ(rows[2].at("IdKey"), "local-noguid") << "a customer without GUID is no GUID";
    EXPECT_EQ(rows[2].at("IdCustomerQVO"), withoutGuid);
    EXPECT_EQ(rows[2].at("IdFile"), fileAGuid.toStdString());

    // Restored into this database the linked customer is found again by its GUID.
    CustomerDataSet restore;
    restore.accountingCustomerKeys = set.accountingCustomerKeys;
    restore.userfileKeys = set.userfileKeys;
    ASSERT_EQ(restore.fromJson(rows).count, 3);
    EXPECT_EQ(restore.rows()[0].Id, linked);
    EXPECT_EQ(restore.rows()[0].IdCustomerQVO, dupont);
    EXPECT_EQ(restore.rows()[0].IdFile, fileA);
    EXPECT_EQ(customerCount(), 3);
}

// Each customer is written with its own accounting identity and never one key for two: the
// GUID it kept, else the linked file's when the row of its Id is its customer and no other row
// shares that GUID, else its own (a new one when another customer holds it already).
TEST_F(CustomerRelinkTest, aBackupNeverWritesOneKeyForTwoCustomers)
{
    const QString keptElsewhere = QStringLiteral("6c1f4a00-0000-1000-8000-00000000b001");
    const auto keepKey = [](qint64 id, const QString &key) {
        sqlite::connection().execute(
            QStringLiteral("UPDATE [CUSTOMER] SET [AtpAccountingKey] = ? WHERE [Id] = ?"),
            {key, id});
    };
    const qint64 dupontHere =
        addLocal(QStringLiteral("shared-key"), dupont, -1, false, QStringLiteral("Dupont"));
    // Registered from another company's file under Dupont's Id: its customer kept there.
    const qint64 leroy =
        addLocal(QStringLiteral("shared-key"), dupont, -1, false, QStringLiteral("Leroy"));
    keepKey(leroy, keptElsewhere);
    // Kept by an earlier release under Durand's Id, another person.
    const qint64 martin =
        addLocal(QStringLiteral("local-martin"), durand, -1, false, QStringLiteral("Martin"));
    // Two customers that kept one GUID.
    const qint64 twinA = addLocal(QStringLiteral("twin-a"), -1, -1);
    const qint64 twinB = addLocal(QStringLiteral("twin-b"), -1, -1);
    keepKey(twinA, keptElsewhere + u'2');
    keepKey(twinB, keptElsewhere + u'2');

    const BackupIdentities identities = relinkKeys();
    const auto keyOf = [this](qint64 id) { return storedRow(id).value(u"IdKey").toString(); };
    EXPECT_EQ(keyOf(dupontHere), dupontGuid);
    EXPECT_EQ(keyOf(leroy), keptElsewhere);
    EXPECT_EQ(keyOf(martin), QStringLiteral("local-martin")) << "another person: its own";
    EXPECT_EQ(keyOf(twinA), keptElsewhere + u'2');
    EXPECT_EQ(keyOf(twinB), QStringLiteral("twin-b"));
    QSet<QString> keys;
    for (const RowMap &row : sqlite::connection().query(QStringLiteral("SELECT [IdKey] FROM "
                                                                       "[CUSTOMER]")))
        keys.insert(row.valueAt(0).toString());
    EXPECT_EQ(keys.size(), customerCount());
    // Its accounting customer's GUID: the one it kept, or the file's when it is its customer.
    EXPECT_EQ(identities.customerAccountingKeys.getGuidFromId(leroy), keptElsewhere);
    EXPECT_EQ(identities.customerAccountingKeys.getGuidFromId(dupontHere), dupontGuid);
    EXPECT_EQ(identities.customerAccountingKeys.getGuidFromId(martin), QString());

    // Keys shared by an earlier backup are mended: the second takes a new one, for good.
    sqlite::connection().execute(QStringLiteral("UPDATE [CUSTOMER] SET [IdKey] = 'twin-a', "
                                                "[AtpAccountingKey] = NULL WHERE [Id] IN (?, ?)"),
                                 {twinA, twinB});
    relinkKeys();
    EXPECT_EQ(keyOf(twinA), QStringLiteral("twin-a"));
    const QString mended = keyOf(twinB);
    EXPECT_EQ(mended.size(), 36);
    relinkKeys();
    EXPECT_EQ(keyOf(twinB), mended);

    // Two rows of the file under one GUID tell none of them: Dupont keeps its own key then.
    accountingFile->execute(QStringLiteral("UPDATE [CUSTOMER] SET [IdKey] = ? WHERE [Id] = ?"),
                            {dupontGuid, durand});
    sqlite::connection().execute(QStringLiteral("UPDATE [CUSTOMER] SET [IdKey] = 'own-dupont' "
                                                "WHERE [Id] = ?"),
                                 {dupontHere});
    EXPECT_EQ(relinkKeys().customerAccountingKeys.getGuidFromId(dupontHere), QString());
    EXPECT_EQ(keyOf(dupontHere), QStringLiteral("own-dupont"));
}

// Nothing is taken from another provider's file: only the GUIDs the customers kept.
TEST_F(CustomerRelinkTest, anotherProvidersFileGivesNoKey)
{
    const qint64 dupontHere =
        addLocal(QStringLiteral("own-dupont"), dupont, -1, false, QStringLiteral("Dupont"));
    const BackupIdentities identities =
        BackupIdentities::of(BackupIdentities::readCustomers(sqlite::connection()), {},
                             BackupAccountingIdentities::read(accountingFile), true);
    EXPECT_EQ(identities.customerIdKeys.value(dupontHere), QStringLiteral("own-dupont"));
    EXPECT_TRUE(identities.customerAccountingKeys.items().isEmpty());
}

// What a restore would refuse is found before a backup is told as done: two customers of one
// usable key (keys no restore matches by are no clash).
TEST(BackupKeysTest, twoCustomersOfOneKeyAreFoundBeforeTheBackupIsTold)
{
    linkPrimaryKeyGuidList customers;
    customers.setItems({{1, QStringLiteral("k-1")},
                        {2, QStringLiteral("null")},
                        {3, QStringLiteral("null")},
                        {4, QStringLiteral(" ")},
                        {5, QStringLiteral(" ")}});
    EXPECT_EQ(BackupIdentities::sharedKeyText(customers.items()), QString());
    customers.setItems({{1, QStringLiteral("k-1")}, {7, QStringLiteral("k-1")}});
    EXPECT_EQ(BackupIdentities::sharedKeyText(customers.items()),
              QStringLiteral("deux clients de l'application (fiches n° 1 et n° 7) portent le même "
                             "identifiant\u00A0: la sauvegarde ne pourrait pas être restaurée"));
}
