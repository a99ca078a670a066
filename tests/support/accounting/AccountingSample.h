#pragma once

#include <QDate>

class AccountingDbBuilder;

// What the sample holds, for the summary line of the tool.
struct AccountingSampleCounts
{
    int customers = 0;
    int invoices = 0;
    int payments = 0;
};

// Fills an empty accounting file with a plausible home-service business: the company with its
// NOVA number, a dozen customers in and around Lyon, home-service invoices of the last months
// before `today` (some paid, some partly paid, some not), a credit note and an invoice with a
// travel fee that cannot become a payment request.
class AccountingSample
{
public:
    static AccountingSampleCounts fill(AccountingDbBuilder &db, const QDate &today);
};
