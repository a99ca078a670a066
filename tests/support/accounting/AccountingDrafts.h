#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

class AccountingDbBuilder;

// Column values of one row, in the order they were set. A null QVariant stores SQL NULL;
// QDate and QDateTime are stored as the accounting program's date text.
using AccountingColumns = QList<QPair<QString, QVariant>>;

// Inserts one row through the builder (defined with the builder; see AccountingDbBuilder::insert).
qint64 accountingDraftInsert(AccountingDbBuilder &db, const QString &table,
                             const AccountingColumns &values);

// One row being described before it is inserted. Typed setters of the derived drafts cover
// the columns tests usually care about; `set` reaches any other column. Columns left unset
// take the builder's defaults when `insert` runs. A draft refers to its builder and must not
// outlive it.
template <typename Self> class AccountingRowDraft
{
public:
    // Sets a column (name compared case-insensitively; setting it again replaces the value).
    Self &set(const QString &column, const QVariant &value)
    {
        for (auto &entry : _values) {
            if (entry.first.compare(column, Qt::CaseInsensitive) == 0) {
                entry.second = value;
                return self();
            }
        }
        _values.append({column, value});
        return self();
    }
    Self &setNull(const QString &column) { return set(column, QVariant()); }

    // Writes the row and returns its new Id. Throws AccountingFixtureError on an unknown
    // column or an SQLite failure.
    qint64 insert() const { return accountingDraftInsert(_db, _table, _values); }

protected:
    AccountingRowDraft(AccountingDbBuilder &db, QString table, AccountingColumns initial)
        : _db(db)
        , _table(std::move(table))
        , _values(std::move(initial))
    {
    }
    Self &self() { return static_cast<Self &>(*this); }

private:
    AccountingDbBuilder &_db;
    QString _table;
    AccountingColumns _values;
};

// Drafts of the rows that carry an Id_File (every accounting table but USERFILE).
template <typename Self> class AccountingFiledDraft : public AccountingRowDraft<Self>
{
public:
    // The owning user file; -1 or the id of a missing row are allowed on purpose.
    Self &file(qint64 userFileId) { return this->set(QStringLiteral("Id_File"), userFileId); }

protected:
    using AccountingRowDraft<Self>::AccountingRowDraft;
};

class UserFileDraft : public AccountingRowDraft<UserFileDraft>
{
public:
    UserFileDraft(AccountingDbBuilder &db, AccountingColumns initial = {});
    UserFileDraft &title(const QString &value);
    // Sets both deletion flags (`Delete` tested by the accounting joins, `Deleted` read by
    // the user-file record) and their date.
    UserFileDraft &deleted(bool value = true);
};

class CompanyDraft : public AccountingFiledDraft<CompanyDraft>
{
public:
    CompanyDraft(AccountingDbBuilder &db, AccountingColumns initial = {});
    CompanyDraft &companyName(const QString &value);
    CompanyDraft &person(const QString &civility, const QString &name, const QString &foreName);
    CompanyDraft &address(const QString &address1, const QString &postCode, const QString &city,
                          const QString &country = QStringLiteral("FRANCE"));
    // SAP_RegistrationNo, as typed in the accounting program ("SAP 123 456 789").
    CompanyDraft &registrationNo(const QString &value);
    CompanyDraft &siren(const QString &value);
    CompanyDraft &siret(const QString &value);
};

class CustomerDraft : public AccountingFiledDraft<CustomerDraft>
{
public:
    CustomerDraft(AccountingDbBuilder &db, AccountingColumns initial = {});
    CustomerDraft &code(const QString &value);
    CustomerDraft &companyName(const QString &value);
    CustomerDraft &person(const QString &civility, const QString &name, const QString &foreName);
    CustomerDraft &address(const QString &address1, const QString &address2 = {});
    CustomerDraft &city(const QString &postCode, const QString &city, const QString &country = {});
    CustomerDraft &email(const QString &value);
    CustomerDraft &phone(const QString &value);
    // Archived 1 or 0; std::nullopt stores NULL (listed like 0 by the customer select).
    CustomerDraft &archived(std::optional<bool> value);
    // The three URSSAF columns as this application writes them after a registration.
    CustomerDraft &registered(const QString &idClient, const QDateTime &when);
};

class ItemDraft : public AccountingFiledDraft<ItemDraft>
{
public:
    ItemDraft(AccountingDbBuilder &db, AccountingColumns initial = {});
    ItemDraft &reference(const QString &value);
    ItemDraft &description(const QString &value);
    // SAP 1 (the default) or 0.
    ItemDraft &homeService(bool value);
    ItemDraft &price(double value);
    ItemDraft &vatRate(double value);
};

// A row of BOOKDOCUMENT: an invoice, a credit note or any other sales document.
class DocumentDraft : public AccountingFiledDraft<DocumentDraft>
{
public:
    DocumentDraft(AccountingDbBuilder &db, AccountingColumns initial = {});
    DocumentDraft &customer(qint64 customerId);
    // Id_LifeCycle; std::nullopt stores NULL (matches no payment at all).
    DocumentDraft &lifeCycle(std::optional<qint64> value);
    DocumentDraft &number(qint64 documentNo);
    DocumentDraft &documentRef(const QString &value);
    DocumentDraft &reference(const QString &value);
    DocumentDraft &date(const QDate &value);
    DocumentDraft &discountPercent(double value);
    DocumentDraft &shipping(double cost, double vatRate);
    DocumentDraft &archived(bool value = true);
    DocumentDraft &deleted(bool value = true);
    // Id_Credit: the credit note that cancels this invoice.
    DocumentDraft &credit(qint64 creditNoteId);
    // The three URSSAF columns as this application writes them when it marks an invoice.
    DocumentDraft &markedSent(const QString &idDemandePaiement, const QDateTime &when);
};

// A row of BOOKDOCUMENTDETAIL.
class LineDraft : public AccountingFiledDraft<LineDraft>
{
public:
    LineDraft(AccountingDbBuilder &db, AccountingColumns initial = {});
    LineDraft &item(qint64 itemId);
    LineDraft &description(const QString &value);
    LineDraft &price(double value);
    LineDraft &quantity(double value);
    LineDraft &vatRate(double value);
    LineDraft &discountPercent(double value);
    LineDraft &vatRound(qint64 value);
    LineDraft &pos(qint64 value);
};

// A row of JOURNAL.
class JournalDraft : public AccountingFiledDraft<JournalDraft>
{
public:
    JournalDraft(AccountingDbBuilder &db, AccountingColumns initial = {});
    JournalDraft &amount(double value);
    JournalDraft &date(const QDate &value);
    // 2 (the default) is a payment; any other type is not.
    JournalDraft &operationType(qint64 value);
    JournalDraft &deleted(bool value = true);
};

// A row of JOURNALVALUES.
class JournalValueDraft : public AccountingFiledDraft<JournalValueDraft>
{
public:
    JournalValueDraft(AccountingDbBuilder &db, AccountingColumns initial = {});
    JournalValueDraft &htAmount(double value);
    JournalValueDraft &vatRate(double value);
    JournalValueDraft &vatRound(qint64 value);
};
