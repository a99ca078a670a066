#include "tests/support/accounting/AccountingDrafts.h"

#include "tests/support/accounting/AccountingDbBuilder.h"

namespace {

QString column(const char *name)
{
    return QString::fromLatin1(name);
}

QVariant optionalValue(const std::optional<qint64> &value)
{
    return value ? QVariant(*value) : QVariant();
}

QVariant dateOrNull(bool set)
{
    return set ? QVariant(AccountingDbBuilder::stamp()) : QVariant();
}

} // namespace

UserFileDraft::UserFileDraft(AccountingDbBuilder &db, AccountingColumns initial)
    : AccountingRowDraft(db, QStringLiteral("USERFILE"), std::move(initial))
{
}

UserFileDraft &UserFileDraft::title(const QString &value)
{
    return set(column("Title"), value);
}

UserFileDraft &UserFileDraft::deleted(bool value)
{
    set(column("Delete"), value);
    set(column("Deleted"), value);
    return set(column("DeletedDate"), dateOrNull(value));
}

CompanyDraft::CompanyDraft(AccountingDbBuilder &db, AccountingColumns initial)
    : AccountingFiledDraft(db, QStringLiteral("COMPANY"), std::move(initial))
{
}

CompanyDraft &CompanyDraft::companyName(const QString &value)
{
    return set(column("CompanyName"), value);
}

CompanyDraft &CompanyDraft::person(const QString &civility, const QString &name,
                                   const QString &foreName)
{
    set(column("Civility"), civility);
    set(column("Name"), name);
    return set(column("ForeName"), foreName);
}

CompanyDraft &CompanyDraft::address(const QString &address1, const QString &postCode,
                                    const QString &city, const QString &country)
{
    set(column("Address1"), address1);
    set(column("PostCode"), postCode);
    set(column("City"), city);
    return set(column("Country"), country);
}

CompanyDraft &CompanyDraft::registrationNo(const QString &value)
{
    return set(column("SAP_RegistrationNo"), value);
}

CompanyDraft &CompanyDraft::siren(const QString &value)
{
    return set(column("NoSIREN"), value);
}

CompanyDraft &CompanyDraft::siret(const QString &value)
{
    return set(column("NoSIRET"), value);
}

CustomerDraft::CustomerDraft(AccountingDbBuilder &db, AccountingColumns initial)
    : AccountingFiledDraft(db, QStringLiteral("CUSTOMER"), std::move(initial))
{
}

CustomerDraft &CustomerDraft::code(const QString &value)
{
    return set(column("Code"), value);
}

CustomerDraft &CustomerDraft::companyName(const QString &value)
{
    return set(column("CompanyName"), value);
}

CustomerDraft &CustomerDraft::person(const QString &civility, const QString &name,
                                     const QString &foreName)
{
    set(column("Civility"), civility);
    set(column("Name"), name);
    return set(column("ForeName"), foreName);
}

CustomerDraft &CustomerDraft::address(const QString &address1, const QString &address2)
{
    set(column("Address1"), address1);
    return set(column("Address2"), address2);
}

CustomerDraft &CustomerDraft::city(const QString &postCode, const QString &city,
                                   const QString &country)
{
    set(column("PostCode"), postCode);
    set(column("City"), city);
    return set(column("Country"), country);
}

CustomerDraft &CustomerDraft::email(const QString &value)
{
    return set(column("Email1"), value);
}

CustomerDraft &CustomerDraft::phone(const QString &value)
{
    return set(column("Phone1"), value);
}

CustomerDraft &CustomerDraft::archived(std::optional<bool> value)
{
    set(column("Archived"), value ? QVariant(*value) : QVariant());
    return set(column("ArchiveDate"), dateOrNull(value.value_or(false)));
}

CustomerDraft &CustomerDraft::registered(const QString &idClient, const QDateTime &when)
{
    set(column("UrssafApiRegistration"), true);
    set(column("UrssafApiRegistrationDate"), when);
    return set(column("UrssafApiIdClient"), idClient);
}

ItemDraft::ItemDraft(AccountingDbBuilder &db, AccountingColumns initial)
    : AccountingFiledDraft(db, QStringLiteral("ITEM"), std::move(initial))
{
}

ItemDraft &ItemDraft::reference(const QString &value)
{
    return set(column("Reference"), value);
}

ItemDraft &ItemDraft::description(const QString &value)
{
    return set(column("Description"), value);
}

ItemDraft &ItemDraft::homeService(bool value)
{
    return set(column("SAP"), value ? 1 : 0);
}

ItemDraft &ItemDraft::price(double value)
{
    return set(column("Price"), value);
}

ItemDraft &ItemDraft::vatRate(double value)
{
    return set(column("VatRate"), value);
}

DocumentDraft::DocumentDraft(AccountingDbBuilder &db, AccountingColumns initial)
    : AccountingFiledDraft(db, QStringLiteral("BOOKDOCUMENT"), std::move(initial))
{
}

DocumentDraft &DocumentDraft::customer(qint64 customerId)
{
    return set(column("Id_Ref"), customerId);
}

DocumentDraft &DocumentDraft::lifeCycle(std::optional<qint64> value)
{
    return set(column("Id_LifeCycle"), optionalValue(value));
}

DocumentDraft &DocumentDraft::number(qint64 documentNo)
{
    return set(column("DocumentNo"), documentNo);
}

DocumentDraft &DocumentDraft::documentRef(const QString &value)
{
    return set(column("DocumentRef"), value);
}

DocumentDraft &DocumentDraft::reference(const QString &value)
{
    return set(column("Reference"), value);
}

DocumentDraft &DocumentDraft::date(const QDate &value)
{
    set(column("DocumentDate"), value);
    return set(column("DeadLineDate"), value.addDays(30));
}

DocumentDraft &DocumentDraft::discountPercent(double value)
{
    return set(column("DiscountPercent"), value);
}

DocumentDraft &DocumentDraft::shipping(double cost, double vatRate)
{
    set(column("ShippingCost"), cost);
    return set(column("ShippingCostVatRate"), vatRate);
}

DocumentDraft &DocumentDraft::archived(bool value)
{
    set(column("Archived"), value);
    return set(column("ArchivedDate"), dateOrNull(value));
}

DocumentDraft &DocumentDraft::deleted(bool value)
{
    set(column("Delete"), value);
    return set(column("DeleteDate"), dateOrNull(value));
}

DocumentDraft &DocumentDraft::credit(qint64 creditNoteId)
{
    return set(column("Id_Credit"), creditNoteId);
}

DocumentDraft &DocumentDraft::markedSent(const QString &idDemandePaiement, const QDateTime &when)
{
    set(column("UrssafApiPaymentRequest"), true);
    set(column("UrssafApiPaymentRequestDate"), when);
    return set(column("UrssafApiIdDemandePaiement"), idDemandePaiement);
}

LineDraft::LineDraft(AccountingDbBuilder &db, AccountingColumns initial)
    : AccountingFiledDraft(db, QStringLiteral("BOOKDOCUMENTDETAIL"), std::move(initial))
{
}

LineDraft &LineDraft::item(qint64 itemId)
{
    return set(column("Id_Item"), itemId);
}

LineDraft &LineDraft::description(const QString &value)
{
    return set(column("Description"), value);
}

LineDraft &LineDraft::price(double value)
{
    return set(column("Price"), value);
}

LineDraft &LineDraft::quantity(double value)
{
    return set(column("Quantity"), value);
}

LineDraft &LineDraft::vatRate(double value)
{
    return set(column("VatRate"), value);
}

LineDraft &LineDraft::discountPercent(double value)
{
    return set(column("DiscountPercent"), value);
}

LineDraft &LineDraft::vatRound(qint64 value)
{
    return set(column("VatRound"), value);
}

LineDraft &LineDraft::pos(qint64 value)
{
    return set(column("Pos"), value);
}

JournalDraft::JournalDraft(AccountingDbBuilder &db, AccountingColumns initial)
    : AccountingFiledDraft(db, QStringLiteral("JOURNAL"), std::move(initial))
{
}

JournalDraft &JournalDraft::amount(double value)
{
    return set(column("PaymentAmount"), value);
}

JournalDraft &JournalDraft::date(const QDate &value)
{
    return set(column("PaymentDate"), value);
}

JournalDraft &JournalDraft::operationType(qint64 value)
{
    return set(column("OperationType"), value);
}

JournalDraft &JournalDraft::deleted(bool value)
{
    set(column("Delete"), value);
    return set(column("DeleteDate"), dateOrNull(value));
}

JournalValueDraft::JournalValueDraft(AccountingDbBuilder &db, AccountingColumns initial)
    : AccountingFiledDraft(db, QStringLiteral("JOURNALVALUES"), std::move(initial))
{
}

JournalValueDraft &JournalValueDraft::htAmount(double value)
{
    return set(column("HTAmount"), value);
}

JournalValueDraft &JournalValueDraft::vatRate(double value)
{
    return set(column("VatRate"), value);
}

JournalValueDraft &JournalValueDraft::vatRound(qint64 value)
{
    return set(column("VatRound"), value);
}
