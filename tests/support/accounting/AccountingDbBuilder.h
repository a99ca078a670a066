#pragma once

#include "tests/support/accounting/AccountingDrafts.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <stdexcept>

// Any failure of the fixture builder: an SQLite error, an existing file, an unknown column.
class AccountingFixtureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Document types of BOOKDOCUMENT that the application tells apart.
namespace AccountingDocumentTypes {
inline constexpr qint64 invoice = 3;
inline constexpr qint64 creditNote = 5;
// Any other document of a life cycle (an order, a delivery note): never offered.
inline constexpr qint64 other = 2;
} // namespace AccountingDocumentTypes

// Builds a SQLite file shaped like the accounting program's database, for tests, benchmarks
// and hand trials. The tables come from accounting_schema.sql (embedded as a Qt resource).
// Rows are added through drafts: every column that a draft leaves unset takes a default:
//   IdKey              a new GUID
//   Add_Date, Mod_Date (AddDate, ModDate in USERFILE) the fixed stamp 2024-03-01 10:00:00.000
//   Id_File            the default user file; for lines and journal rows, their parent's file
//   other Id_...       -1 (for documents, Id_LifeCycle is a fresh life cycle instead)
//   DocumentNo, DocumentRef  the next number and "FA00001" (credit notes "AV...")
//   Pos                the next position in the document
//   TEXT "", INTEGER and BOOLEAN 0, REAL 0.0, DATETIME NULL,
// except the defaults a real row would have (Quantity 1, VatRound 10000, DocumentType 3,
// ActivityType 4, OperationType 2, ITEM.SAP 1, the company's option flags, ...).
// All values travel as bound parameters. The builder holds the file open until `close` or
// destruction; it is not copyable and must outlive its drafts.
class AccountingDbBuilder
{
public:
    struct Options
    {
        // Rename the eight tables to lower case (the accounting program's file may be so).
        bool lowerCaseTableNames = false;
        // Tables left out of the file, to make files that fail the accounting-file check.
        QStringList omitTables;
        // Keep SQLite's full synchronous writes; off by default (fixtures are throw-away).
        bool durable = false;
    };

    // Creates the file at `path` with the schema. Throws when a file exists there already or
    // when SQLite fails (the partly written file is then removed).
    explicit AccountingDbBuilder(const QString &path);
    AccountingDbBuilder(const QString &path, const Options &options);
    ~AccountingDbBuilder();
    AccountingDbBuilder(const AccountingDbBuilder &) = delete;
    AccountingDbBuilder &operator=(const AccountingDbBuilder &) = delete;

    // The text of accounting_schema.sql and the names of its eight tables, in file order.
    static QString schemaText();
    static QStringList tableNames();
    // The date text the accounting program stores: "yyyy-MM-dd HH:mm:ss.zzz".
    static QString dateText(const QDateTime &value);
    static QString dateText(const QDate &value);
    // The stamp used for Add_Date and Mod_Date.
    static QString stamp();

    QString path() const;
    // Releases the file; every later call throws.
    void close();

    UserFileDraft addUserFile();
    CompanyDraft addCompany();
    CustomerDraft addCustomer();
    ItemDraft addItem();
    DocumentDraft addInvoice();
    DocumentDraft addCreditNote();
    DocumentDraft addDocument(qint64 documentType);
    LineDraft addLine(qint64 documentId);
    // A journal entry on a document: a payment (OperationType 2) unless told otherwise.
    JournalDraft addJournalEntry(qint64 documentId);
    JournalDraft addPayment(qint64 documentId, double amount);
    JournalValueDraft addJournalValue(qint64 journalId);

    // The first live user file added; when there is none yet, adds "Mon entreprise".
    qint64 defaultUserFile();
    // A life cycle number not used by any document made through this builder.
    qint64 newLifeCycle();

    // Inserts one row into `table` (one of the eight); unset columns take the defaults above.
    // Returns the new Id. Throws on an unknown table or column.
    qint64 insert(const QString &table, const AccountingColumns &values);
    // Runs one statement with bound arguments (for test set-ups the drafts do not cover).
    void execute(const QString &sql, const QVariantList &arguments = {});
    // The first column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &arguments = {});
    // The first column of the rows, at most `limit` of them (-1: every row).
    QVariantList column(const QString &sql, const QVariantList &arguments = {},
                        qsizetype limit = -1);
    // Every column of one row as "Name=<storage class>:<value>" (blobs in hex, reals with 17
    // digits), for checking that a row is byte-identical before and after a write.
    QStringList rowSnapshot(const QString &table, qint64 id);

    // Groups many inserts into one transaction; rolls back unless committed. Inside an
    // already open transaction it does nothing (the outer one decides).
    class Transaction
    {
    public:
        explicit Transaction(AccountingDbBuilder &db);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();

    private:
        AccountingDbBuilder &_db;
        bool _owner = false;
    };

private:
    struct Private;
    std::unique_ptr<Private> d;
};
