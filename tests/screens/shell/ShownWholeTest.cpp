// What must be read is shown whole, at the application's first window size (1024 x 768) and on
// a common laptop screen (1366 x 768): customer codes and registration dates with their eye,
// invoice dates and amounts, the labels and hints of the customer form, the search's period.

#include "app/data/accounting/customer/QuarvoComptaCustomerDataSet.h"
#include "app/screens/customer/edit/CustomerEditCustomForm.h"
#include "app/screens/customer/edit/ShowCustomerEdit.h"
#include "app/screens/customer/list/QuarvoComptaCustomerList.h"
#include "app/screens/customer/list/ShowQuarvoComptaCustomerListDialog.h"
#include "app/screens/invoice/QuarvoComptaAccountingDocumentList.h"
#include "app/screens/invoice/ShowQuarvoComptaAccountingDocumentListDialog.h"
#include "app/screens/search/SearchResultList.h"
#include "app/screens/search/ShowAtpSearchDialog.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/DatasListViewController.h"
#include "common/widgets/datas_listview/ListRowPainter.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"
#include "common/widgets/input/field/DecoratedField.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "tests/screens/shell/AllScreensTest.h"
#include "tests/support/accounting/AccountingFileLink.h"

#include <QFontMetrics>
#include <QLocale>
#include <QTest>

namespace {

// The heights are equal and just the width changes, so a difference between the two passes comes
// from the width.
const QSize windowSizes[] = {{1024, 768}, {1366, 768}};

QString sizeName(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The cells `mustRead` of every shown row of `grid` hold their content: a text cell its text on
// one line, a cell of parts each of its parts (icons, dates, buttons). Names may be cut.
void expectRowsWhole(DatasListView *grid, std::initializer_list<int> mustRead, const QString &where)
{
    // Measures what the grid would paint without looking at pixels: the natural width of each
    // cell's content is compared with the cell's box, then each part's rectangle with the same
    // box. An ASSERT_ here ends this helper, not the test that called it.
    DatasListViewController *controller = grid->controller();
    // With no rows the loops below would check nothing and the test would pass, so an empty grid
    // is a failure.
    ASSERT_GT(controller->length(), 0) << where.toStdString();
    for (int row = 0; row < controller->length(); ++row) {
        const ListRow described = controller->rowChild(row);
        for (const int cell : mustRead) {
            // Guards the indexing below: a column number in `mustRead` that the row does not have
            // ends the check instead of reading past the cells.
            ASSERT_LT(cell, int(described.cells.size())) << where.toStdString();
            const QRectF box = grid->cellRect(row, cell);
            const BodyCellListView &content = described.cells[std::size_t(cell)];
            // Half a pixel is allowed for fractional widths: in a box 80 wide, content of 80.4
            // passes and content of 80.6 fails.
            EXPECT_LE(ListRowPainter::naturalWidth(content), box.width() + 0.5)
                << where.toStdString() << ": row " << row << ", cell " << cell << " \""
                << content.text.toStdString() << "\"";
            // A cell with text alone is fully checked by its width; the rest is for cells made of
            // parts.
            if (!content.child)
                continue;
            for (int part = 0; part < int(content.child->parts.size()); ++part) {
                const QRectF at = grid->partRect(row, cell, part);
                // The box is widened by half a pixel on each side, the same allowance as for the
                // width. This catches a part that is placed outside its cell even though the
                // widths add up.
                EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(at))
                    << where.toStdString() << ": row " << row << ", cell " << cell << ", part "
                    << part;
                // Checked apart from the box, because a cell can itself reach past the right edge
                // of the grid, and a part inside it would then be cut.
                EXPECT_LE(at.right(), grid->width() + 0.5) << where.toStdString();
            }
        }
    }
}

} // namespace

// Fixture of the four tests on cut content. It adds three customers, one of them registered, and
// an invoice, and sets the French locale. The tests go through the sizes with atSize() and then
// open(): the window takes its size first, so each dialog is laid out for it from the start.
class ShownWholeTest : public AllScreensTest
{
protected:
    void SetUp() override
    {
        AllScreensTest::SetUp();
        // A default-constructed QLocale is a copy of the current default, so it has to be taken
        // before setDefault replaces it.
        previousLocale = QLocale();
        // The users' dates: "22 sept. 2026".
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // The only registered customer of the three, so its row is the one with a registration
        // date to show; the two below have none.
        customer =
            accounting->addCustomer()
                .code(QStringLiteral("B000001"))
                .person(QStringLiteral("Madame"), QStringLiteral("Lefebvre"),
                        QStringLiteral("Jacqueline"))
                .registered(QStringLiteral("urssaf-1"), QDateTime(QDate(2026, 9, 22), QTime(9, 0)))
                .insert();
        accounting->addCustomer()
            .code(QStringLiteral("B000002"))
            .person(QStringLiteral("Monsieur"), QStringLiteral("Morel"), QStringLiteral("Julien"))
            .insert();
        accounting->addCustomer()
            .code(QStringLiteral("B000003"))
            .person(QStringLiteral("Monsieur"), QStringLiteral("Boyer"), QStringLiteral("Marc"))
            .insert();
        addInvoice(customer, {{8888.88, 1, 20}, {2000, 1, 20}}, QDate(2026, 9, 22));
    }
    void TearDown() override
    {
        // The default locale belongs to the whole process. Without this, the tests that run
        // afterwards would format their dates and numbers in French.
        QLocale::setDefault(previousLocale);
        AllScreensTest::TearDown();
    }
    void atSize(QSize size)
    {
        // The screens of the previous pass are closed before the resize, so none of them is still
        // on top when the next one opens. Both steps settle before going on.
        Pages::popUntilRoot(&mainWindow());
        settle();
        mainWindow().resize(size);
        settle();
    }
    // Starts a dialog, keeps its task in the fixture and returns the dialog's body as a T. A gtest
    // ASSERT_ cannot be used in a function that returns a value, so a null body is just reported
    // here and each caller has to stop on it.
    template <typename T> T *open(QCoro::Task<ModalDialogReturn> shown)
    {
        tasks.push_back(std::move(shown).then([](ModalDialogReturn) {}));
        T *body = topBody<T>();
        EXPECT_NE(body, nullptr);
        return body;
    }

    QLocale previousLocale;
    qint64 customer = -1;
};

TEST_F(ShownWholeTest, customerCodesAndRegistrationsShowWhole)
{
    // Four passes: both window sizes, each with the list in browse and in select mode, which are
    // given different widths (900 and 800).
    for (const QSize size : windowSizes) {
        for (const bool select : {false, true}) {
            atSize(size);
            const QString where = sizeName(size) + (select ? " select" : " browse");
            auto *list = open<QuarvoComptaCustomerList>(ShowQuarvoComptaCustomerListDialog(
                &mainWindow(), {.selectDialog = select, .width = select ? 800.0 : 900.0}));
            ASSERT_NE(list, nullptr);
            // The rows arrive after the dialog has opened. Measuring at once would meet an empty
            // controller, which expectRowsWhole rejects.
            ASSERT_TRUE(waitFor([list] { return list->grid()->controller()->length() > 0; }));
            settle();
            // The code and the registration cell.
            expectRowsWhole(list->grid(), {0, 3}, where);
        }
    }
}

TEST_F(ShownWholeTest, invoiceDatesAndAmountsShowWhole)
{
    // The same four passes as for the customers. Cell 2, the customer's name, is missing from the
    // list of cells because a name may be cut.
    for (const QSize size : windowSizes) {
        for (const bool select : {false, true}) {
            atSize(size);
            const QString where = sizeName(size) + (select ? " select" : " browse");
            auto *list = open<QuarvoComptaAccountingDocumentList>(
                ShowQuarvoComptaAccountingDocumentListDialog(
                    &mainWindow(), {.selectDialog = select, .width = select ? 800.0 : 900.0}));
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(waitFor([list] { return list->grid()->controller()->length() > 0; }));
            settle();
            // Everything but the customer's name.
            expectRowsWhole(list->grid(), {0, 1, 3, 4, 5, 6}, where);
        }
    }
}

TEST_F(ShownWholeTest, theCustomerFormsLabelsAndHintsShowWhole)
{
    QuarvoComptaCustomerDataSet customers(AccountingFileLink::openLinked());
    customers.idFilter = customer;
    // Exactly one row is required, as rows()[0] is used below for both window sizes.
    ASSERT_EQ(customers.fill(), 1);
    for (const QSize size : windowSizes) {
        atSize(size);
        const std::string where = sizeName(size).toStdString();
        auto *form = open<CustomerEditCustomForm>(ShowCustomerEdit(
            &mainWindow(), std::nullopt, customers.rows()[0], {.isRegistration = true}));
        ASSERT_NE(form, nullptr);
        for (DecoratedField *field : form->findChildren<DecoratedField *>()) {
            // A hidden field has no label on screen, and a field without labelText has nothing to
            // compare.
            if (!field->isVisible() || !field->decoration().labelText)
                continue;
            // shownLabel gives the label as it fits the frame's present geometry, so a shortened
            // label differs from the full text and fails.
            EXPECT_EQ(FieldFrame::shownLabel(field->frameLook(), field->frameGeometry()),
                      *field->decoration().labelText)
                << where;
        }
        for (InputCityPicker *picker : form->findChildren<InputCityPicker *>()) {
            for (FieldLineEdit *box : {picker->postcodeBox(), picker->cityBox()}) {
                // The hint is drawn in the box's text rectangle, 2 pixels in on each side.
                const QRect text = box->contentsRect().marginsRemoved(box->textMargins());
                // The 4 are the 2 pixels lost on each side: in a text rectangle 100 wide, a hint
                // may be at most 96 wide.
                EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(box->placeholderText()),
                          text.width() - 4)
                    << where << " \"" << box->placeholderText().toStdString() << "\"";
            }
        }
    }
}

TEST_F(ShownWholeTest, theSearchPeriodShowsWholeInItsBar)
{
    for (const QSize size : windowSizes) {
        atSize(size);
        const std::string where = sizeName(size).toStdString();
        auto *list = open<SearchResultList>(ShowAtpSearchDialog(&mainWindow()));
        ASSERT_NE(list, nullptr);
        activateTopRoute();
        settle();
        ZuInputDateSpanDesktopPicker *period = list->periodField();
        // The bar and the frame sit in different widgets, so both rectangles are brought into the
        // list's coordinates before they are compared.
        const QRect bar(list->bottomBar()->mapTo(list, QPoint(0, 0)), list->bottomBar()->size());
        const QRect frame =
            period->frameGeometry().container.translated(period->mapTo(list, QPoint(0, 0)));
        EXPECT_TRUE(bar.contains(frame)) << where;
        // The bar could itself hang below the list; this makes sure the frame ends inside the
        // visible area as well.
        EXPECT_LE(frame.bottom(), list->rect().bottom()) << where;
        for (ZuInputDateDesktopPicker *half : {period->beginField(), period->endField()}) {
            EXPECT_FALSE(half->dateText()->isTextCut()) << where;
            // The dates and their icons sit in the middle of the frame, not on its border.
            for (QWidget *part : {static_cast<QWidget *>(half->dateText()),
                                  static_cast<QWidget *>(half->calendarButton())}) {
                const QRect at(part->mapTo(list, QPoint(0, 0)), part->size());
                // Centres may differ by 2 pixels, which leaves room for the rounding of
                // QRect::center(). In a frame from 700 to 739 the centre is 719: a part centred on
                // 721 passes, one centred on 722 fails.
                EXPECT_LE(std::abs(at.center().y() - frame.center().y()), 2)
                    << where << ": " << part->metaObject()->className() << " at " << at.top()
                    << ".." << at.bottom() << " in a frame " << frame.top() << ".."
                    << frame.bottom();
            }
        }
        // Typing in a half shows its boxes: the period stays whole.
        QTest::mouseClick(period->endField(), Qt::LeftButton, {},
                          QPoint(30, period->endField()->height() / 2));
        // The field does not begin editing at the click but after a delay measured on the test's
        // clock, so the clock is moved past that delay, with 600 ms to spare, and no real time is
        // spent.
        clock().advance(ZuInputDateDesktopPicker::focusDelayMs + 600);
        settle();
        // Without this stop, the check below would measure the field at rest a second time and
        // prove nothing about typing.
        ASSERT_TRUE(period->endField()->isEditing()) << where;
        // Both rectangles are read again, because the frame and the bar may have another size or
        // place once the boxes are shown.
        const QRect editing =
            period->frameGeometry().container.translated(period->mapTo(list, QPoint(0, 0)));
        EXPECT_TRUE(QRect(list->bottomBar()->mapTo(list, QPoint(0, 0)), list->bottomBar()->size())
                        .contains(editing))
            << where << " while typing";
    }
}
