#pragma once

#include "app/data/paymentrequest/PaymentRequestHelper.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "app/data/paymentrequest/RequestStatus.h"
#include "common/core/backup/BackupRowShape.h"
#include "common/core/records/sqlDataSet.h"

#include <QList>
#include <QStringList>

// The payment requests of PAYMENT_REQUEST with their customer's name. Default condition: not
// soft-deleted; every user file is read. In memory: `toUpdate`, else `requestStatus`.
// Backups write the array "paymentrequest" with IdFile and IdCustomer as the GUIDs of their
// lists, IdInvoice as the GUID `idInvoiceGuids` gives the request (a number when none is
// known), the GUID of the invoice it kept (AtpInvoiceKey) last, and unset dates as the text
// "null"; the table itself takes SQL NULL for them.
class PaymentRequestDataSet : public sqlDataSet<PaymentRequestModel>
{
public:
    explicit PaymentRequestDataSet(const sqlDataSetOptions &options = {});

    linkPrimaryKeyGuidList idFileGuids;
    linkPrimaryKeyGuidList idCustomerGuids;
    // By the request's own Id: the GUID of its invoice, as far as it is known
    // (BackupIdentities).
    linkPrimaryKeyGuidList idInvoiceGuids;
    // When not -1, only this local customer's requests are read.
    qint64 idCustomer = -1;
    RequestStatus requestStatus = RequestStatus::all;
    // Keep only the requests whose status can still change at URSSAF; requestStatus is then
    // ignored.
    bool toUpdate = false;

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override;
    RowList<PaymentRequestModel> filterEngine(const RowList<PaymentRequestModel> &rows) override;
    QString jsonName() const override { return QStringLiteral("paymentrequest"); }
    std::vector<sqlJsonLink> jsonLinks() const override;
    RowMap toJsonRow(const PaymentRequestModel &row,
                     const std::vector<sqlJsonLink> &links) override;
    // What toJsonRow writes, for a backup written straight from the table.
    BackupRowShape backupRowShape() const;

    // The order of the lists (PaymentRequestSql::orderby): the most recent send first, the
    // requests never sent last, then by Id.
    static bool listedBefore(const PaymentRequestModel &row, const PaymentRequestModel &other);

    // The current row, or PaymentRequestHelper::New() (not held) when there is none.
    PaymentRequestModel row();
    // IdInvoice of every row, in order: the invoices already used.
    QList<qint64> getInvoiceIdList() const;
    // The non-empty AtpIdDemandePaiement of the rows, in order.
    QStringList getIdDemandePaiementList() const;
    // The first row with this URSSAF identifier (the data set's own object); nullptr if none.
    PaymentRequestModel *rowFromIdDemandePaiement(const QString &idDemandePaiement);

    // --- Totals over rows(), computed in memory on each call ------------------------------

    // InvoiceAmountTTC summed; 0 without rows.
    double sumTotalTTC() const;
    // Twelve monthly sums of `year` (entry 0 = January):
    // sent requests' InvoiceAmountTTC by month of RequestSendDate;
    QList<double> totalInvoiceAmountByMonth(int year) const;
    // status "30": TransfertAmount by month of TransfertDate;
    QList<double> totalValidAmountByMonth(int year) const;
    // status "70" or "120": TransfertAmount by month of TransfertDate.
    QList<double> totalPaymentAmountByMonth(int year) const;
};
