/*
 * Queues pictures of the menus and of the list grid, the grid being fed by two small made-up data
 * sets. A data set fills its rows on construction, a controller turns a row into cells, and
 * DemoList stacks a header above the DatasListView that draws them. Header and cells agree on
 * their widths only because the same flex numbers are used on both sides. Data sets and
 * controllers are static inside the factories, since the widgets hold on to them after the factory
 * has returned. Pointer positions inside the grid are given as row, cell and part, so reordering
 * cells or parts moves the hover.
 */
#include "Gallery.h"

#include "common/core/records/sqlDataSet.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/DatasListViewController.h"
#include "common/widgets/datas_listview/FlexSpans.h"
#include "common/widgets/datas_listview/HeaderCellListView.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/menu/ZuWidgetMenu.h"
#include "common/widgets/menu/zuMenuContent.h"
#include "common/widgets/menu/zuMenuList.h"
#include "common/widgets/menu/zuMenuPlacement.h"
#include "common/widgets/menu/zuMenuStyle.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// The row menu of a payment request list (the first item with a stronger separator, as the
// accounting customer list shows it).
QList<ZuMenuItem> rowMenu()
{
    // Positions matter as well as keys: the popup shot highlights index 2, which is "Supprimer".
    return {{.key = "edit", .text = "Modifier", .icon = Glyphs::edit, .strongSeparator = true},
            {.key = "add", .text = "Ajouter", .icon = Glyphs::add},
            {.key = "delete", .text = "Supprimer", .icon = Glyphs::remove},
            {.key = "send", .text = "Envoyer", .icon = Glyphs::arrowForward},
            {.key = "show", .text = "Voir le détail", .icon = Glyphs::eye}};
}

// The popup's card as it shows on screen, embedded in the shot instead of its own window.
QWidget *popupCard(QList<ZuMenuItem> items, int highlighted, bool hideIcons)
{
    // Used for measuring the card and for drawing its content, so both must keep the same value.
    const qreal rowHeight = 30;
    const kit::TextStyle style = zuMenuStyle::captionStyle();
    const QMargins padding = zuMenuStyle::defaultRowContentPadding;
    // Measured before the items are moved into the content below; swapping the two statements
    // would measure an empty list. For five items the height is what listHeight() gives for five
    // rows of 30, plus 2.
    const QSizeF card(zuMenuPlacement::listWidth(items, style, padding, rowHeight, hideIcons),
                      zuMenuPlacement::listHeight(static_cast<int>(items.size()), rowHeight) + 2);
    auto *content = new zuMenuContent({.items = std::move(items),
                                       .highlightedIndex = highlighted,
                                       .rowHeight = rowHeight,
                                       .textStyle = style,
                                       .hideItemsIcons = hideIcons},
                                      card);
    // Pins the size the content was built with, so the frame's layout can neither stretch nor
    // squeeze the card.
    content->setFixedSize(content->size());
    return content;
}

} // namespace

// Shows the menu in two ways: as the anchor a user clicks, and as the popup's card embedded
// through popupCard(), which needs no open window.
void addMenuShots(Gallery &g)
{
    g.addStates(QStringLiteral("menu-anchor-default"),
                [] { return new ZuWidgetMenu(rowMenu(), zuMenuPosition::belowright, {}); });
    g.add({QStringLiteral("menu-anchor-text"), [] {
               return new ZuWidgetMenu(rowMenu(), zuMenuPosition::belowright, {},
                                       {.child = new ZuText("Actions", {.textFontSize = 14})});
           }});
    g.add({QStringLiteral("menu-popup-rowmenu"), [] { return popupCard(rowMenu(), 2, false); },
           Gallery::State::rest, QSize(), 0xFFFFFFFF});
    // The values have no icons and the icon column is hidden, as the true passed to popupCard()
    // asks. The first row is highlighted.
    g.add({QStringLiteral("menu-popup-combo-noicons"),
           [] {
               QList<ZuMenuItem> values;
               for (const char *text : {"Madame", "Monsieur", "Mademoiselle"})
                   values.append(ZuMenuItem{.key = text, .text = text});
               return popupCard(values, 0, true);
           },
           Gallery::State::rest, QSize(), 0xFFFFFFFF});
    g.add({QStringLiteral("menu-popup-long-scrolled"),
           [] {
               QList<ZuMenuItem> values;
               // At 30 px a row, 25 values would need 750 px; the height of the card is left to
               // zuMenuPlacement::listHeight().
               for (int i = 1; i <= 25; ++i)
                   values.append(ZuMenuItem{.key = QString::number(i),
                                            .text = QStringLiteral("Valeur numéro %1").arg(i)});
               QWidget *card = popupCard(values, 0, true);
               return card;
           },
           Gallery::State::rest, QSize(), 0xFFFFFFFF});
}

namespace {

// A payment request as the request list shows it.
struct DemoRequest
{
    // The ids of the demo rows are positive, so -1 matches none of them. The shots without a
    // selection pass the same value.
    qint64 Id = -1;
    int RequestNumber = 0;
    QString CustomerDesc;
    QString InvoiceNo;
    QString InvoiceDate;
    QString Amount;
    QString Transfer;
    bool RequestSend = false;
    QString SendDate;
    QString StatusLabel;
};

// Eight fixed requests, chosen so that each form of the status cell in DemoRequestController
// occurs at least once.
class DemoRequests : public sqlDataSet<DemoRequest>
{
public:
    DemoRequests()
        : sqlDataSet<DemoRequest>(QStringLiteral("demo_request"))
    {
        RowList<DemoRequest> list;
        const char *customers[] = {
            "Mme DUPONT Marie", "M. MARTIN Paul", "SARL Les Jardins de Provence (M. BERNARD Louis)",
            "Mme PETIT Sophie", "M. ROBERT Jean", "Mme RICHARD Claire",
            "M. DURAND Michel", "Mme LEROY Anne"};
        // The bound must match the number of names in customers, which is indexed by i.
        for (int i = 0; i < 8; ++i) {
            // False for rows 0, 3 and 6. These show a dash as the send date and a transfer of 0,00
            // €.
            const bool sent = i % 3 != 0;
            // Row 3, for example, gets Id 104, request number 10, invoice FA-2024-0123 dated
            // 07/03/2024 and an amount of 285,00 €. Row 6 is the special case: RequestSend is true
            // but the date remains "-", which leads to a disabled button in the grid. The two
            // status labels alternate, and the longer one on even rows gives the multi-line cell
            // something to wrap.
            list.append({.Id = 101 + i,
                         .RequestNumber = 7 + i,
                         .CustomerDesc = customers[i],
                         .InvoiceNo = QStringLiteral("FA-2024-%1").arg(120 + i, 4, 10, QChar('0')),
                         .InvoiceDate = QStringLiteral("%1/03/2024").arg(4 + i, 2, 10, QChar('0')),
                         .Amount = QStringLiteral("%1,00 €").arg(180 + 35 * i),
                         .Transfer = sent ? QStringLiteral("%1,00 €").arg(90 + 17 * i)
                                          : QStringLiteral("0,00 €"),
                         .RequestSend = sent || i == 6,
                         .SendDate = sent ? QStringLiteral("%1/03/2024").arg(10 + i) : "-",
                         .StatusLabel = i % 2 ? "Demande de paiement intégrée"
                                              : "Demande de paiement validée par le particulier"});
        }
        setRows(std::move(list));
    }
};

// The standard columns of the payment request list.
class DemoRequestController : public DatasListViewController
{
public:
    // Builds the seven cells of one row. An index without data yields an empty row.
    ListRow rowChild(int index) override
    {
        const std::optional<DataRow> data = dataOfIndex(index);
        if (!data)
            return {};
        // Refers to the record reached through data, so data has to stay alive until the row is
        // returned.
        const DemoRequest &r = *data->as<DemoRequest>();
        const QMargins side(5, 0, 5, 0);
        CellContent status;
        // Both conditions count. Rows 1, 2, 4, 5 and 7 have the flag and a date, and show the
        // label with the eye. Row 6 has the flag alone and falls through to the button.
        if (r.RequestSend && r.SendDate != "-") {
            status.parts = {CellText{.text = r.StatusLabel,
                                     .style = {.color = 0xFF323232, .fontSize = 10},
                                     .multiLines = true,
                                     .align = ZuTextAlign::center,
                                     .expanded = true},
                            CellIcon{.icon = Glyphs::eye,
                                     .color = 0xFF969696,
                                     .hoverColor = 0xFF448AFF,
                                     .tooltip = "Voir le détail",
                                     .onPressed = [] {}}};
        } else {
            // Enabled for rows 0 and 3, which are not sent. In row 6 RequestSend is already true,
            // so the button appears in its disabled colours.
            status.parts = {CellButton{.text = "Envoyer",
                                       .icon = Glyphs::send,
                                       .color = 0xFFE91E63,
                                       .enabled = !r.RequestSend,
                                       .disableColor = 0xFFA5D6A7,
                                       .disableIconColor = 0xFFFFFFFF,
                                       .disableTextColor = 0xFFFFFFFF,
                                       .onPressed = [] {}}};
        }
        // The flex values 1, 5, 2, 2, 2, 2, 2 must repeat those of requestHeader(), or the columns
        // drift away from their titles. The number is padded to five digits, so 10 reads "00010".
        // The status is cell 6, counted from 0, and the hover shot relies on that.
        return {
            {{.flex = 1,
              .rightBorder = true,
              .text = QStringLiteral("%1").arg(r.RequestNumber, 5, 10, QChar('0')),
              .textAlign = ZuTextAlign::center},
             {.flex = 5, .padding = side, .rightBorder = true, .text = r.CustomerDesc},
             {.flex = 2,
              .alignment = Qt::AlignCenter,
              .child = CellContent{{CellText{.text = r.InvoiceNo,
                                             .textBelow = r.InvoiceDate,
                                             .align = ZuTextAlign::center,
                                             .expanded = true}}},
              .rightBorder = true},
             {.flex = 2,
              .padding = side,
              .rightBorder = true,
              .text = r.Amount,
              .textAlign = ZuTextAlign::right},
             {.flex = 2,
              .padding = side,
              .rightBorder = true,
              .text = r.Transfer,
              .textAlign = ZuTextAlign::right},
             {.flex = 2, .rightBorder = true, .text = r.SendDate, .textAlign = ZuTextAlign::center},
             {.flex = 2, .alignment = Qt::AlignCenter, .child = status, .padding = side}}};
    }
};

// A list screen in miniature: the header row over the grid, the selection kept by the screen.
class DemoList : public QWidget
{
public:
    // Takes the header cells over through the layout. The controller is only pointed to, so the
    // caller must keep it alive as long as this widget.
    DemoList(QList<HeaderCellListView *> header, DatasListViewController *controller,
             qint64 selectedId)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *headerRow = new QWidget;
        // A child widget does not fill its own background by default; without this the grey set
        // below would not be painted.
        headerRow->setAutoFillBackground(true);
        QPalette palette = headerRow->palette();
        palette.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        headerRow->setPalette(palette);
        auto *cells = new ListRowLayout(headerRow);
        for (HeaderCellListView *cell : header)
            cells->addWidget(cell);
        column->addWidget(headerRow);
        // The row whose record has this id is the selected one; an id found in no row selects
        // nothing. Stretch 1 gives the grid all the height left under the header.
        grid = new DatasListView(controller, selectedId, {});
        column->addWidget(grid, 1);
    }
    // Public so that the target callbacks can reach the grid and ask it where a cell part lies.
    DatasListView *grid;
};

QList<HeaderCellListView *> requestHeader()
{
    QList<HeaderCellListView *> cells;
    const std::pair<const char *, int> columns[] = {
        {"Code", 1},     {"Client", 5},       {"Facture", 2}, {"Montant", 2},
        {"Paiement", 2}, {"Date d'envoi", 2}, {"Statut", 2}};
    // Every title but the last gets a right border. The comparison is by text, so renaming
    // "Statut" here must be done in both places.
    for (const auto &[text, flex] : columns)
        cells << new HeaderCellListView(flex, text, {.rightBorder = QString(text) != "Statut"});
    return cells;
}

// A customer of the accounting program with its registration.
struct DemoCustomer
{
    qint64 Id = -1;
    QString Code;
    QString Name;
    QString City;
    bool Registered = false;
    QString RegistrationDate;
};

// Five customers, of whom rows 0, 2 and 4 are registered.
class DemoCustomers : public sqlDataSet<DemoCustomer>
{
public:
    DemoCustomers()
        : sqlDataSet<DemoCustomer>(QStringLiteral("demo_customer"))
    {
        RowList<DemoCustomer> list;
        const std::pair<const char *, const char *> people[] = {
            {"Mme ANDRÉ Lucie", "13100 Aix-en-Provence (France)"},
            {"M. BLANC Hugo", "69003 Lyon (France)"},
            {"Mme CARON Élise", "33000 Bordeaux (France)"},
            {"M. DUBOIS Théo", "75011 Paris (France)"},
            {"Mme FAURE Inès", "31000 Toulouse (France)"}};
        int i = 0;
        for (const auto &[name, city] : people) {
            // Row 2 becomes Id 13, code CL0003 and date 03/02/2024. The leading zero of the date
            // is fixed text, which works for days 1 to 9 only. Unregistered customers get a date
            // too, but their row never shows it.
            list.append({.Id = 11 + i,
                         .Code = QStringLiteral("CL%1").arg(i + 1, 4, 10, QChar('0')),
                         .Name = name,
                         .City = city,
                         .Registered = i % 2 == 0,
                         .RegistrationDate = QStringLiteral("0%1/02/2024").arg(i + 1)});
            ++i;
        }
        setRows(std::move(list));
    }
};

class DemoCustomerController : public DatasListViewController
{
public:
    // The names are keys: "code" is passed to setColumnOrder() by a shot, and "registration" is
    // compared in customerHeader(). The list starts ordered by "name".
    DemoCustomerController()
    {
        addColumn(1, "code", "Code");
        addColumn(5, "name", "Nom / Prénom", {.order = true});
        addColumn(5, "city", "Code postal / Ville");
        addColumn(2, "registration", "Inscription", {.enable = false});
    }
    // Uses the flex values 1, 5, 5, 2 of the columns declared in the constructor, in the same
    // order.
    ListRow rowChild(int index) override
    {
        const std::optional<DataRow> data = dataOfIndex(index);
        if (!data)
            return {};
        const DemoCustomer &c = *data->as<DemoCustomer>();
        const QMargins side(5, 0, 5, 0);
        CellContent registration;
        if (c.Registered)
            registration.parts = {
                CellIcon{.icon = Glyphs::checkCircle, .color = 0xFF4CAF50, .size = 16},
                CellText{.text = c.RegistrationDate},
                CellIcon{.icon = Glyphs::eye,
                         .color = 0xFF969696,
                         .hoverColor = 0xFF448AFF,
                         .tooltip = "Modifier",
                         .onPressed = [] {}}};
        else
            registration.parts = {CellButton{
                .text = "Inscrire", .icon = Glyphs::howToReg, .color = 0xFFE91E63, .onPressed = [] {
                }}};
        return {{{.flex = 1, .padding = side, .rightBorder = true, .text = c.Code},
                 {.flex = 5, .padding = side, .rightBorder = true, .text = c.Name},
                 {.flex = 5, .padding = side, .rightBorder = true, .text = c.City},
                 {.flex = 2, .alignment = Qt::AlignCenter, .child = registration}}};
    }
};

// Copies the sort state of the columns into the header cells when called, so any setColumnOrder()
// has to come first. The onOrder handler is empty, so activating a title in a shot changes
// nothing.
QList<HeaderCellListView *> customerHeader(DatasListViewController &controller)
{
    QList<HeaderCellListView *> cells;
    for (const ColumnDatas &column : controller.columns.items()) {
        // Columns without a name get no title cell.
        if (column.name.isEmpty())
            continue;
        cells << new HeaderCellListView(column.flex, column.text,
                                        {.enable = column.enable,
                                         .onOrder = [] {},
                                         .order = column.order,
                                         .orderDirection = column.orderDirection,
                                         .rightBorder = column.name != "registration"});
    }
    return cells;
}

// Puts the pointer over a point of a widget, as a mouse move would.
void pointAt(QWidget *widget, QPoint at)
{
    // The enter event precedes the move, and the move carries no button, so the widget sees plain
    // hovering. The point is in the widget's own coordinates.
    QEnterEvent enter(at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &enter);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

// Each factory has its own static data set and controller, so the sort order set in one shot does
// not show up in another.
void addGridShots(Gallery &g)
{
    // Row 3 selected by the screen, the pointer over the eye of row 4.
    g.add({QStringLiteral("grid-requests-selection-hover"),
           [] {
               static DemoRequests requests;
               static DemoRequestController controller;
               controller.setDataSet(&requests);
               // Id 104 is 101 + 3, hence row 3.
               return new DemoList(requestHeader(), &controller, 104);
           },
           Gallery::State::rest, QSize(900, 330), 0xFFFFFFFF,
           [](QWidget *list) {
               // The target callback is used here for its side effect: it moves the pointer itself
               // and returns the list. As the shot is in the rest state, renderShot() sends no
               // further event that could disturb the hover.
               DatasListView *grid = static_cast<DemoList *>(list)->grid;
               // Row 4, cell 6 (the status), part 1 (the eye after the label). Row 4 is a sent
               // request, so it does have an eye.
               pointAt(grid, grid->partRect(4, 6, 1).center().toPoint());
               return list;
           }});
    // Sortable headers: "Nom / Prénom" ordered ascending, "Inscription" not sortable.
    g.add({QStringLiteral("grid-customers-header-asc"),
           [] {
               static DemoCustomers customers;
               static DemoCustomerController controller;
               controller.setDataSet(&customers);
               // Id 13 is 11 + 2, which selects row 2.
               return new DemoList(customerHeader(controller), &controller, 13);
           },
           Gallery::State::rest, QSize(760, 240), 0xFFFFFFFF,
           [](QWidget *list) {
               DatasListView *grid = static_cast<DemoList *>(list)->grid;
               // Row 0, cell 3 (the registration), part 2: the eye after the check and the date.
               // Row 0 is registered, so these three parts exist.
               pointAt(grid, grid->partRect(0, 3, 2).center().toPoint());
               return list;
           }});
    // "Code" pressed twice: ordered descending; the pointer over its caption link.
    g.add({QStringLiteral("grid-customers-header-desc-linkhover"),
           [] {
               static DemoCustomers customers;
               static DemoCustomerController controller;
               controller.setDataSet(&customers);
               // Both calls come before customerHeader(), which reads the order only once.
               controller.setColumnOrder("code");
               controller.setColumnOrder("code");
               return new DemoList(customerHeader(controller), &controller, -1);
           },
           Gallery::State::hover, QSize(760, 240), 0xFFFFFFFF,
           [](QWidget *list) -> QWidget * {
               // The first header cell is "Code", as the cells are added in column order.
               // Returning its caption makes renderShot() send the enter event there and not to
               // the whole list.
               return list->findChildren<HeaderCellListView *>().first()->caption();
           }});
    // The same header with "Code" reached by Tab: Space or Enter sort by it.
    g.add({QStringLiteral("grid-customers-header-focused"),
           [] {
               static DemoCustomers customers;
               static DemoCustomerController controller;
               controller.setDataSet(&customers);
               return new DemoList(customerHeader(controller), &controller, -1);
           },
           Gallery::State::focused, QSize(760, 240), 0xFFFFFFFF,
           [](QWidget *list) -> QWidget * {
               // Here the returned caption is the widget that receives the focus with the Tab
               // reason.
               return list->findChildren<HeaderCellListView *>().first()->caption();
           }});
    // The controller of this shot is never given a data set, so the header stands over a grid
    // without rows.
    g.add({QStringLiteral("grid-empty"),
           [] {
               static DemoRequests requests;
               static DemoRequestController controller;
               return new DemoList(requestHeader(), &controller, -1);
           },
           Gallery::State::rest, QSize(900, 150), 0xFFFFFFFF});
}
