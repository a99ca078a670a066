// The accounting invoice list: what it offers, its search, and its two modes.

#include "tests/screens/paymentrequest/RequestScreenTest.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"
#include "common/core/values/Currency.h"
#include "common/core/values/Date.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/HeaderCellListView.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/ZuInputText.h"

#include "tests/support/PersonTyping.h"

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

using R = ModalDialogActionResults;

QStringList shownRefs(QuarvoComptaAccountingDocumentList *list)
{
    QStringList refs;
    for (const QuarvoComptaAccountingDocumentModel &row : list->dataSet().rows())
        refs << row.DocumentRef;
    return refs;
}

} // namespace

class InvoiceListTest : public RequestScreenTest
{
protected:
    void SetUp() override
    {
        RequestScreenTest::SetUp();
        martin = addCustomer(QStringLiteral("Martin"), QStringLiteral("Zoé"));
        durand = addCustomer(QStringLiteral("Durand"), QStringLiteral("Paul"));
        // 100.42 x 1 at 20 %: 120.50 TTC.
        first = addInvoice(martin.accountingId, {{100.4166667, 1, 20}}, QDate(2026, 4, 2));
        second = addInvoice(durand.accountingId, {{50, 2, 20}}, QDate(2026, 3, 1));
        third = addInvoice(martin.accountingId, {{30, 1, 0}}, QDate(2026, 5, 9));
        paid = addInvoice(martin.accountingId, {{30, 1, 0}}, QDate(2026, 5, 10));
        accounting->addPayment(paid, 30).insert();
    }

    QuarvoComptaAccountingDocumentList *open(InvoiceListDialogOptions options)
    {
        tasks.push_back(ShowQuarvoComptaAccountingDocumentListDialog(&mainWindow(), options)
                            .then([this](ModalDialogReturn r) { result = r; }));
        auto *list = topBody<QuarvoComptaAccountingDocumentList>();
        EXPECT_NE(list, nullptr);
        if (list) {
            EXPECT_TRUE(waitFor([list] { return list->isLoaded(); }));
        }
        return list;
    }
    // Then waits until the rows of the text show (the search runs on a worker thread).
    void typeSearch(QuarvoComptaAccountingDocumentList *list, const QString &text)
    {
        typeInSearchBox(list->searchBox(), text);
        EXPECT_TRUE(waitFor([list] { return !list->searching(); }));
    }
    static void press(QuarvoComptaAccountingDocumentList *list, R button)
    {
        click(list->buttons()->row()->button(button));
        settle();
    }

    RegisteredCustomer martin, durand;
    qint64 first = -1, second = -1, third = -1, paid = -1;
    std::optional<ModalDialogReturn> result;
};

// Browse mode over every customer, in date order; nothing can be chosen; "Fermer" closes.
TEST_F(InvoiceListTest, theBrowseModeListsTheInvoicesToTransmit)
{
    QuarvoComptaAccountingDocumentList *list =
        open({.title = QStringLiteral("Factures à transmettre"), .width = 800});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(topFrame()->titleText()->text(), QStringLiteral("Factures à transmettre"));
    EXPECT_EQ(WindowsManager::instance().asOpeningWindows(), false) << "not registered";
    QStringList headers;
    for (HeaderCellListView *cell : list->headerCells()) {
        headers << cell->caption()->text();
        EXPECT_FALSE(cell->options().onOrder) << "no caption orders the rows";
    }
    EXPECT_EQ(headers, (QStringList{"Date", "N° Facture", "Client", "Montant HT", "Montant TVA",
                                    "Montant TTC", "Payé"}));
    ASSERT_EQ(list->dataSet().length(), 3) << "the paid one is not offered";
    EXPECT_EQ(list->dataSet().rows()[0].Id, second);
    EXPECT_EQ(list->dataSet().rows()[2].Id, third);
    EXPECT_EQ(list->selectedId(), second);

    QTest::mouseDClick(list->grid(), Qt::LeftButton, {},
                       list->grid()->rowRect(1).center().toPoint());
    settle();
    EXPECT_FALSE(result.has_value()) << "a double click chooses nothing in browse mode";
    press(list, R::close);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->result, R::close);
    EXPECT_EQ(result->id, -1);
}

TEST_F(InvoiceListTest, theSearchKeepsMatchingAmountsAndNames)
{
    QuarvoComptaAccountingDocumentList *list = open({});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(topFrame()->titleText()->text(), QStringLiteral("Liste des factures"));
    typeSearch(list, QStringLiteral("120.5"));
    ASSERT_EQ(list->dataSet().length(), 1);
    EXPECT_EQ(list->dataSet().rows()[0].Id, first);
    EXPECT_EQ(list->selectedId(), first);
    typeSearch(list, QStringLiteral("durand"));
    ASSERT_EQ(list->dataSet().length(), 1);
    EXPECT_EQ(list->dataSet().rows()[0].Id, second);
    typeSearch(list, QString());
    EXPECT_EQ(list->dataSet().length(), 3);
}

// Typed as a person types, the clock running between the keys (quickly, then slowly), with
// Backspace, a paste over the text and the text cleared: once the search has caught up, the
// rows shown are those the whole search of the box's text gives, the first one selected.
TEST_F(InvoiceListTest, typedAsAPersonTheSearchShowsTheRowsOfTheWholeSearchOfItsText)
{
    for (int at = 0; at < 40; ++at)
        addInvoice(at % 3 ? martin.accountingId : durand.accountingId,
                   {{10.0 + at, double(1 + at % 4), 20}}, QDate(2026, 1, 1).addDays(at));
    QuarvoComptaAccountingDocumentList *list = open({});
    ASSERT_NE(list, nullptr);
    activateTopRoute();
    list->searchBox()->editor()->setFocus();
    settle();
    const struct
    {
        const char *name;
        std::function<void(PersonTyping &)> keys;
        const char *text;
        // The rows shown, where the step tells them (-1: not told).
        int rows = -1;
    } steps[] = {
        {"typed quickly", [](PersonTyping &person) { person.type(QStringLiteral("mar")); }, "mar"},
        {"two Backspace",
         [](PersonTyping &person) {
             person.press(Qt::Key_Backspace);
             person.press(Qt::Key_Backspace);
         },
         "m"},
        {"a paste over the text",
         [](PersonTyping &person) {
             QGuiApplication::clipboard()->setText(QStringLiteral("Durand"));
             person.press(Qt::Key_A, Qt::ControlModifier);
             person.press(Qt::Key_V, Qt::ControlModifier);
         },
         "Durand", 1 + 14},
        {"cleared",
         [](PersonTyping &person) {
             person.press(Qt::Key_A, Qt::ControlModifier);
             person.press(Qt::Key_Backspace);
         },
         "", 3 + 40},
        {"typed slowly, then one Backspace",
         [](PersonTyping &person) {
             person.type(QStringLiteral("12"));
             person.wait(1000);
             person.type(QStringLiteral("0"));
             person.press(Qt::Key_Backspace);
         },
         "12"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        PersonTyping person(clock(), 15);
        step.keys(person);
        ASSERT_TRUE(waitFor([list] { return !list->searching(); }));
        const QString text = QString::fromUtf8(step.text);
        ASSERT_EQ(list->searchBox()->editor()->text(), text);
        const RowList<QuarvoComptaAccountingDocumentModel> whole =
            list->dataSet().filterEngine(list->dataSet().unfilteredRows());
        QStringList wholeRefs;
        for (const QuarvoComptaAccountingDocumentModel &row : whole)
            wholeRefs << row.DocumentRef;
        EXPECT_EQ(shownRefs(list), wholeRefs);
        ASSERT_FALSE(wholeRefs.isEmpty());
        EXPECT_EQ(list->selectedId(), whole[0].Id);
        if (step.rows >= 0) {
            EXPECT_EQ(list->dataSet().length(), step.rows);
        }
    }
}

// Select mode for one customer without its used invoices: Ok, a double click or Enter hands
// the invoice back; with every invoice excluded the list is empty and Ok does nothing.
TEST_F(InvoiceListTest, theSelectModeHandsTheChosenInvoiceBack)
{
    QuarvoComptaAccountingDocumentList *list =
        open({.excludeInvoiceIdList = {first},
              .idCustomer = martin.accountingId,
              .selectDialog = true,
              .title = QStringLiteral("Sélectionnez une facture"),
              .width = 800});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(shownRefs(list).size(), 1);
    EXPECT_EQ(list->dataSet().rows()[0].Id, third);
    press(list, R::ok);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->ok());
    EXPECT_EQ(result->id, third);
    const std::optional<QuarvoComptaAccountingDocumentModel> chosen = chosenInvoice(*result);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->Id, third);
    EXPECT_NEAR(chosen->TotalTTC, 30, 0.005);

    result.reset();
    list = open({.excludeInvoiceIdList = {first, third},
                 .idCustomer = martin.accountingId,
                 .selectDialog = true});
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->dataSet().length(), 0);
    press(list, R::ok);
    EXPECT_FALSE(result.has_value()) << "Ok does nothing";
    press(list, R::cancel);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->result, R::cancel);
    EXPECT_FALSE(chosenInvoice(*result).has_value());
}

// A search that hides every row leaves nothing to choose.
TEST_F(InvoiceListTest, nothingShownNothingChosen)
{
    QuarvoComptaAccountingDocumentList *list =
        open({.idCustomer = martin.accountingId, .selectDialog = true});
    ASSERT_NE(list, nullptr);
    typeSearch(list, QStringLiteral("zzz"));
    EXPECT_EQ(list->dataSet().length(), 0);
    press(list, R::ok);
    EXPECT_FALSE(result.has_value());
    QTest::mouseDClick(list->grid(), Qt::LeftButton, {}, QPoint(50, 10));
    settle();
    EXPECT_FALSE(result.has_value());
}

// The list reads the accounting file off the interface thread: while the accounting program
// holds the file under its write lock, the list shows its loading state and the window keeps
// handling events; a second read supersedes the first without emptying the list, and the rows
// come once the lock is gone.
TEST_F(InvoiceListTest, theListFillsOffTheInterfaceThreadWhileTheFileIsLocked)
{
    accounting->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    tasks.push_back(ShowQuarvoComptaAccountingDocumentListDialog(&mainWindow(), {})
                        .then([this](ModalDialogReturn r) { result = r; }));
    auto *list = topBody<QuarvoComptaAccountingDocumentList>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isBusy());
    EXPECT_TRUE(list->busyIndicator()->isVisible());

    int ticks = 0;
    qint64 secondCallMs = -1;
    bool busyAtRelease = false;
    int rowsAtRelease = -1;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 5) {
            // Asked again: the first read, waiting for the lock, is superseded.
            QElapsedTimer call;
            call.start();
            list->loadData();
            secondCallMs = call.elapsed();
        }
        if (ticks == 20) {
            busyAtRelease = list->isBusy() && !list->isLoaded();
            rowsAtRelease = list->dataSet().length();
            accounting->execute(QStringLiteral("COMMIT"));
        }
    });
    timer.start();
    ASSERT_TRUE(waitFor([list] { return list->isLoaded(); }));
    timer.stop();

    EXPECT_GE(ticks, 20) << "the event loop ran while the read waited";
    // Far below the busy timeout: the call never waited for the lock.
    EXPECT_LT(secondCallMs, QuarvoCompta::busyTimeoutMs / 2);
    EXPECT_TRUE(busyAtRelease) << "loading until the lock was gone";
    EXPECT_EQ(rowsAtRelease, 0) << "the superseded read handed nothing over";
    EXPECT_FALSE(list->isBusy());
    EXPECT_FALSE(list->busyIndicator()->isVisible());
    ASSERT_EQ(list->dataSet().length(), 3);
    EXPECT_EQ(list->selectedId(), second);
}

// The accounting file unlinked meanwhile: the list is empty and nothing can be chosen.
TEST_F(InvoiceListTest, aFailedReadShowsAnEmptyList)
{
    QuarvoCompta::connected = false;
    QuarvoComptaAccountingDocumentList *list = open({.selectDialog = true});
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isBusy());
    EXPECT_EQ(list->dataSet().length(), 0);
    press(list, R::ok);
    EXPECT_FALSE(result.has_value());
}

// A screen reader reads each row with the names of its amount columns (four amounts stand side
// by side), and the search box by its name.
TEST_F(InvoiceListTest, screenReadersReadTheAmountsWithTheirColumnsAndTheSearchBoxByName)
{
    QuarvoComptaAccountingDocumentList *list =
        open({.title = QStringLiteral("Factures à transmettre"), .width = 800});
    ASSERT_NE(list, nullptr);
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(list->grid());
    ASSERT_NE(rows, nullptr);
    for (const qint64 id : {first, second, third}) {
        const int index = list->dataSet().indexOfId(id);
        ASSERT_GE(index, 0);
        const QuarvoComptaAccountingDocumentModel &row = list->dataSet().rows()[index];
        SCOPED_TRACE(row.DocumentRef.toStdString());
        const auto amount = [](const char *column, double value) {
            return QString::fromUtf8(column) + u' ' + Currency::formatToString(value);
        };
        EXPECT_EQ(
            rows->child(index)->text(QAccessible::Name),
            QStringList({Date::getLocalString(row.DocumentDate.value_or(QDateTime())),
                         row.DocumentRef, row.CustomerDesc, amount("Montant HT", row.TotalHT),
                         amount("Montant TVA", row.TotalTVA), amount("Montant TTC", row.TotalTTC),
                         amount("Payé", row.PaymentTotalTTC)})
                .join(QStringLiteral(", ")));
    }
    QAccessibleInterface *search =
        QAccessible::queryAccessibleInterface(list->searchBox()->editor());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(QAccessible::Name), QStringLiteral("Rechercher une facture"));
}
