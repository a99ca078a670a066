#pragma once

#include <QDate>
#include <QString>

class AccountingDbBuilder;

// The accounting file of the road: one provider (user file and company with NOVA, SIREN and
// SIRET), three home-service items and a travel fee, the customer the road registers with an
// unpaid invoice of three home-service lines, and two other customers: one whose invoice is
// paid in two payments, one without sales.
struct RoadAccounting
{
    static constexpr const char *nova = "812 345 678";
    static constexpr const char *siren = "812345678";
    static constexpr const char *siret = "81234567800015";

    qint64 userFile = -1;
    qint64 company = -1;
    qint64 cleaning = -1;
    qint64 gardening = -1;
    qint64 childcare = -1;
    qint64 travel = -1;
    // The customer registered and paid for along the road.
    qint64 dubois = -1;
    qint64 leroy = -1;
    qint64 faure = -1;
    // Dubois's unpaid invoice and its three lines.
    qint64 invoice = -1;
    qint64 lines[3] = {-1, -1, -1};
    QDate invoiceDate;
    // Leroy's invoice, paid in two payments.
    qint64 paidInvoice = -1;

    // Adds the rows (in one transaction) with the invoices dated before `today`.
    static RoadAccounting fill(AccountingDbBuilder &db, const QDate &today);
};
