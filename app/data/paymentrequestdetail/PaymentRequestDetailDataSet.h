#pragma once

#include "app/data/paymentrequestdetail/PaymentRequestDetailHelper.h"
#include "app/data/paymentrequestdetail/PaymentRequestDetailModel.h"
#include "common/core/backup/BackupRowShape.h"
#include "common/core/records/sqlDataSet.h"

// The lines of PAYMENT_REQUEST_DETAIL in Id order (the order they were made). Default
// condition: not soft-deleted. Backups write the array "paymentrequestdetail" with IdFile,
// IdRequest and IdInvoiceDetail as the GUIDs of the three lists (a number when its id has no
// GUID there) and unset dates as the text "null".
class PaymentRequestDetailDataSet : public sqlDataSet<PaymentRequestDetailModel>
{
public:
    // `idRequest`: the request whose lines are read; -1 for every line.
    explicit PaymentRequestDetailDataSet(qint64 idRequest = -1,
                                         const sqlDataSetOptions &options = {});

    linkPrimaryKeyGuidList idFileGuids;
    linkPrimaryKeyGuidList idRequestGuids;
    linkPrimaryKeyGuidList idInvoiceDetailGuids;
    qint64 idRequest;

    QString getCommand(bool defaultFilters, const QString &filter, bool orderBy,
                       bool tableOnly) override;
    QString jsonName() const override { return QStringLiteral("paymentrequestdetail"); }
    std::vector<sqlJsonLink> jsonLinks() const override;
    RowMap toJsonRow(const PaymentRequestDetailModel &row,
                     const std::vector<sqlJsonLink> &links) override;
    // What toJsonRow writes, for a backup written straight from the table.
    BackupRowShape backupRowShape() const;

    // The current line, or PaymentRequestDetailHelper::New() (not held) when there is none.
    PaymentRequestDetailModel row();
    // The first line of this invoice line, marked update; when there is none, a new line
    // (PaymentRequestDetailHelper::New() added by addRow, made current) marked insert. The
    // data set's own object: the caller fills it and posts the data set.
    PaymentRequestDetailModel &rowOfIdInvoiceDetail(qint64 idInvoiceDetail);
};
