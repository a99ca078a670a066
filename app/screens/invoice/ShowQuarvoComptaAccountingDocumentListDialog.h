#pragma once

#include "app/data/accounting/invoice/QuarvoComptaAccountingDocumentModel.h"
#include "common/desktop/modal/ModalDialogReturn.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

struct InvoiceListDialogOptions
{
    // Invoices left out (those already used by the customer's payment requests).
    QList<qint64> excludeInvoiceIdList;
    // The accounting customer whose invoices are listed; -1 for all customers.
    qint64 idCustomer = -1;
    // Select mode ("Annuler" / "Ok", a double click or Enter chooses the row), else browse
    // mode ("Fermer").
    bool selectDialog = false;
    // Empty: "Liste des factures".
    QString title;
    qreal width = 900;
};

// The accounting invoices that can still become payment requests (unpaid, not sent, made of
// home-service lines), searchable, with their amounts. Not registered in the dialog registry.
// Completes, once closed, with a record whose `visibility` is true and `text` "":
//
//   ending                                       result   id              datas
//   "Ok", double click or Enter (select mode)    ok       the chosen Id   the chosen invoice
//   "Annuler" (select mode)                      cancel   -1              none
//   "Fermer" (browse mode) or the close icon     close    -1              none
//
// The payment request list picks an invoice of a registered customer with:
//
//     const ModalDialogReturn picked = co_await ShowQuarvoComptaAccountingDocumentListDialog(
//         context, {.excludeInvoiceIdList = used, .idCustomer = customer.IdCustomerQVO,
//                   .selectDialog = true, .title = "Sélectionnez une facture", .width = 800});
//     if (const auto invoice = chosenInvoice(picked))
//         ...;
QCoro::Task<ModalDialogReturn>
ShowQuarvoComptaAccountingDocumentListDialog(QWidget *context,
                                             InvoiceListDialogOptions options = {});

// The invoice a select-mode result carries in `datas`; none unless the result is ok and
// carries one.
std::optional<QuarvoComptaAccountingDocumentModel> chosenInvoice(const ModalDialogReturn &result);
