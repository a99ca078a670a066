#pragma once

#include "common/widgets/datas_listview/DatasListViewController.h"

#include <QString>

#include <vector>

// One column of the invoice list: its title and width share.
struct InvoiceListColumn
{
    QString title;
    int flex = 1;
};

// The grid controller of the invoice list: date, number, customer and the four amounts of each
// invoice. It declares no sortable column (the header is drawn from `columns()`).
class QuarvoComptaAccountingDocumentListController : public DatasListViewController
{
public:
    static const std::vector<InvoiceListColumn> &columns();

    ListRow rowChild(int index) override;
};
