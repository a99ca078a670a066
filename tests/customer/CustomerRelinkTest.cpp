// Relinking of the local customers to the accounting file's GUIDs and user files, and the
// backup that follows it, against an accounting file made by the fixture builder.

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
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
        archived = builder.addCustomer().file(fileB).archived(true).insert();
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

    // A local customer linked to accounting customer `idCustomerQVO`.
    qint64 addLocal(const QString &key, qint64 idCustomerQVO, qint64 idFile, bool deleted = false)
    {
        CustomerModel model = CustomerHelper::New();
        model.IdKey = key;
        model.LastName = key;
        model.IdCustomerQVO = idCustomerQVO;
        model.IdFile = idFile;
        model.ModDate = at(2024, 1, 2, 3, 4, 5);
        model.Deleted = deleted;
        return store(model);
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
        {"linked", "local-dupont", dupont, 9, false, dupontGuid, fileA},
        {"linked, other file", "local-durand", durand, -1, false, durandGuid, fileB},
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
    EXPECT_EQ(CustomerUtils::setIdKeyFromCompta(accounting.keyGuidList), 6);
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
    EXPECT_EQ(CustomerUtils::setIdKeyFromCompta(accounting.keyGuidList), 6);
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
    const qint64 linked = addLocal(QStringLiteral("local-dupont"), dupont, -1);
    addLocal(QStringLiteral("local-none"), -1, 7);
    addLocal(QStringLiteral("local-noguid"), withoutGuid, -1);
    const AccountingCustomers accounting = accountingCustomers();
    CustomerUtils::setIdKeyFromCompta(accounting.keyGuidList);
    CustomerUtils::setIdFileFromCompta(accounting.idFiles);

    CustomerDataSet set({.defaultFilters = false, .orderBy = false, .tableOnly = true});
    set.fill();
    set.accountingCustomerKeys.load(QStringLiteral("CUSTOMER"), accountingFile.get());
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
