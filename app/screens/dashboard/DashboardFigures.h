#pragma once

// The figures of the dashboard's four tiles and three panel badges; all 0 until a refresh
// computes them.
struct DashboardFigures
{
    // "Factures à transmettre": the invoices offered for a new payment request.
    int invoiceCount = 0;
    double invoiceAmount = 0;
    // The payment requests of each status group and the sum of their InvoiceAmountTTC.
    int preparedCount = 0;
    double preparedAmount = 0;
    int sentCount = 0;
    double sentAmount = 0;
    int paidCount = 0;
    double paidAmount = 0;
};
