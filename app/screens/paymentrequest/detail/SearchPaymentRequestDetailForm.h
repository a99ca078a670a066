#pragma once

#include "app/data/customer/CustomerModel.h"
#include "app/data/search/SearchModel.h"

#include "common/widgets/kit/Glyph.h"

#include <QList>
#include <QWidget>

class ZuText;

// One line of the detail view: a bold label followed by its value.
struct DetailLine
{
    QString label;
    QString value;
};

// The body of the payment request detail view: three white cards, "Informations sur le client",
// "Informations sur la facture" and "Informations sur la demande", read from the customer
// (possibly empty) and the search entry, both only read.
class SearchPaymentRequestDetailForm : public QWidget
{
    Q_OBJECT
public:
    SearchPaymentRequestDetailForm(CustomerModel customer, SearchModel entry,
                                   QWidget *parent = nullptr);

    // The lines of each card: one-column lines hold one entry, two-column lines two. The
    // customer card of an empty customer holds only "idClient Urssaf : ".
    static QList<QList<DetailLine>> customerLines(const CustomerModel &customer,
                                                  const SearchModel &entry);
    static QList<QList<DetailLine>> invoiceLines(const SearchModel &entry);
    static QList<QList<DetailLine>> requestLines(const SearchModel &entry);

    // The label and value captions shown, in card and line order (for tests).
    QList<ZuText *> captions() const;

    // Gives the form the height of its cards laid out `width` wide (the dialog's body width).
    void fitWidth(int width);

private:
    QWidget *card(const QString &title, Glyph icon, const QList<QList<DetailLine>> &lines);
};
