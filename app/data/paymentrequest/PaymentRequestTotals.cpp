// The dashboard's sums over the rows a PaymentRequestDataSet holds after its filter.

#include "app/data/paymentrequest/PaymentRequestDataSet.h"

namespace {

using DateField = std::optional<QDateTime> PaymentRequestModel::*;

// Entry m - 1: the sum of `amount` over the rows that match and whose `date` falls in month
// m of `year`; a row without that date never counts.
template <class Match>
QList<double> monthlySums(const RowList<PaymentRequestModel> &rows, int year, Match matches,
                          DateField date, double PaymentRequestModel::*amount)
{
    // One pass: each month's rows are added in row order, as twelve passes would add them.
    QList<double> sums(12, 0.0);
    for (const PaymentRequestModel &row : rows) {
        const std::optional<QDateTime> &when = row.*date;
        if (!when || !matches(row))
            continue;
        const QDate day = when->date();
        if (day.year() == year)
            sums[day.month() - 1] += row.*amount;
    }
    return sums;
}

} // namespace

double PaymentRequestDataSet::sumTotalTTC() const
{
    double sum = 0.0;
    for (const PaymentRequestModel &row : rows())
        sum += row.InvoiceAmountTTC;
    return sum;
}

QList<double> PaymentRequestDataSet::totalInvoiceAmountByMonth(int year) const
{
    return monthlySums(
        rows(), year, [](const PaymentRequestModel &row) { return row.RequestSend; },
        &PaymentRequestModel::RequestSendDate, &PaymentRequestModel::InvoiceAmountTTC);
}

QList<double> PaymentRequestDataSet::totalValidAmountByMonth(int year) const
{
    return monthlySums(
        rows(), year,
        [](const PaymentRequestModel &row) {
            return requestStatusContains(RequestStatus::valid, row);
        },
        &PaymentRequestModel::TransfertDate, &PaymentRequestModel::TransfertAmount);
}

QList<double> PaymentRequestDataSet::totalPaymentAmountByMonth(int year) const
{
    return monthlySums(
        rows(), year,
        [](const PaymentRequestModel &row) {
            return requestStatusContains(RequestStatus::paid, row);
        },
        &PaymentRequestModel::TransfertDate, &PaymentRequestModel::TransfertAmount);
}
