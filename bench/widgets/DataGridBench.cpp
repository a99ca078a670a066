/*
 * Drives a real DatasListView as a screen would, painting into an image instead of waiting for the
 * event loop. Requests holds made-up rows, RequestCells turns a row into cells on demand and
 * counts how often it is asked, and Screen ties both to the grid. A selection made in the grid
 * comes back through onSelectId, which stores the id and hands the grid its options again. The
 * data sets and the parent window are made once and shared by the benchmarks.
 */
#include "common/core/records/sqlDataSet.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/datas_listview/DatasListViewController.h"
#include "common/widgets/kit/Glyphs.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

// The data grid over 1 000 and 50 000 payment requests: opening it, a page step (the key, the
// screen's rebuild with the new selection and the repaint) and a repaint alone. Each figure
// should not depend on the row count: the grid only describes and paints the rows on screen.

namespace {

struct Request
{
    qint64 Id = -1;
    int RequestNumber = 0;
    QString CustomerDesc;
    QString InvoiceNo;
    double Amount = 0;
    bool RequestSend = false;
};

class Requests : public sqlDataSet<Request>
{
public:
    // Rows are derived from their index, so each run sees the same data. Index 0 gives Id 1,
    // invoice FA-000000, amount 100 and an unsent request; index 1000 gives Id 1001, FA-001000,
    // amount 200 and a sent one. One row in three is unsent.
    explicit Requests(int count)
        : sqlDataSet<Request>(QStringLiteral("payment_request"))
    {
        RowList<Request> rows;
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows.append({.Id = 1 + i,
                         .RequestNumber = 1 + i,
                         .CustomerDesc = QStringLiteral("Client numéro %1").arg(i),
                         .InvoiceNo = QStringLiteral("FA-%1").arg(i, 6, 10, QChar('0')),
                         .Amount = double(100 + i % 900),
                         .RequestSend = i % 3 != 0});
        setRows(std::move(rows));
    }
};

// The payment request list's seven cells, formatted at each call as the screen does.
class RequestCells : public DatasListViewController
{
public:
    ListRow rowChild(int index) override
    {
        // Counted before the look-up, so a call for an index without data counts too.
        ++calls;
        const std::optional<DataRow> data = dataOfIndex(index);
        if (!data)
            return {};
        const Request &r = *data->as<Request>();
        const QString amount = QString::number(r.Amount, 'f', 2) + QStringLiteral(" €");
        // Sent requests get a text and an icon, the others a button, so a painted page mixes both
        // kinds of cell.
        CellContent status;
        if (r.RequestSend)
            status.parts = {CellText{.text = QStringLiteral("Demande de paiement intégrée"),
                                     .style = {.color = 0xFF323232, .fontSize = 10},
                                     .multiLines = true,
                                     .expanded = true},
                            CellIcon{.icon = Glyphs::eye, .onPressed = [] {}}};
        else
            status.parts = {CellButton{.text = QStringLiteral("Envoyer"),
                                       .icon = Glyphs::send,
                                       .color = 0xFFE91E63,
                                       .onPressed = [] {}}};
        // The number is padded to five digits: request 7 shows as 00007.
        return {{{.flex = 1,
                  .rightBorder = true,
                  .text = QStringLiteral("%1").arg(r.RequestNumber, 5, 10, QChar('0')),
                  .textAlign = ZuTextAlign::center},
                 {.flex = 5, .rightBorder = true, .text = r.CustomerDesc},
                 {.flex = 2,
                  .alignment = Qt::AlignCenter,
                  .child = CellContent{{CellText{.text = r.InvoiceNo,
                                                 .textBelow = QStringLiteral("12/03/2024"),
                                                 .align = ZuTextAlign::center,
                                                 .expanded = true}}},
                  .rightBorder = true},
                 {.flex = 2, .rightBorder = true, .text = amount, .textAlign = ZuTextAlign::right},
                 {.flex = 2, .rightBorder = true, .text = amount, .textAlign = ZuTextAlign::right},
                 {.flex = 2, .rightBorder = true, .text = QStringLiteral("12/03/2024")},
                 {.flex = 2, .alignment = Qt::AlignCenter, .child = status}}};
    }
    // The benchmarks read this for their counters, and reset it when the set-up calls should not
    // count.
    long calls = 0;
};

// Google Benchmark may call a benchmark function several times to settle its iteration count;
// keeping one set per row count spares building the rows again. The sets last until exit, so the
// controllers can hold their address.
Requests &requests(int count)
{
    static std::map<int, std::unique_ptr<Requests>> sets;
    auto &set = sets[count];
    if (!set)
        set = std::make_unique<Requests>(count);
    return *set;
}

// A list screen in miniature: it keeps the selection and rebuilds the grid with it.
struct Screen
{
    explicit Screen(int count, QWidget *window)
    {
        cells.setDataSet(&requests(count));
        grid = new DatasListView(&cells, selectedId, {}, {}, window);
        grid->setGeometry(0, 0, 900, 510); // 15 rows
        grid->show();
        // The constructor gave the grid no callbacks; this call installs onSelectId.
        rebuild();
    }
    // The grid holds a pointer to `cells`, and the destructor body runs before the members are
    // destroyed, so the grid goes first. Deleting it also takes it out of the shared window.
    ~Screen() { delete grid; }
    void rebuild()
    {
        // The callback captures `this`, so a Screen has to stay at the same address while its grid
        // lives.
        grid->setOptions(&cells, selectedId, {}, {.onSelectId = [this](qint64 id) {
            selectedId = id;
            rebuild();
        }});
    }
    // Selects the row, then scrolls by whole row heights: index 500 sets the offset to 500
    // heights.
    void select(int index)
    {
        selectedId = cells.idOfIndex(index);
        rebuild();
        grid->setOffset(index * BodyCellListView::height);
    }
    void paint(QImage &image)
    {
        QPainter painter(&image);
        grid->render(&painter);
    }

    RequestCells cells;
    // Matches no row until one is selected, as the generated ids start at 1.
    qint64 selectedId = -1;
    DatasListView *grid = nullptr;
};

// Never deleted, and as large as the images painted, it is the parent of each Screen's grid.
QWidget &window()
{
    static QWidget *w = [] {
        auto *top = new QWidget;
        top->resize(900, 510);
        top->show();
        return top;
    }();
    return *w;
}

void BM_GridOpen(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    // Builds the rows before the timed loop, so that the first opening does not include making
    // them.
    requests(count);
    QImage image(900, 510, QImage::Format_ARGB32_Premultiplied);
    long calls = 0;
    for (auto _ : state) {
        // Screen is made and destroyed inside the iteration, so the time covers the grid's removal
        // as well as its opening. Each one starts with its own call count at 0, hence the running
        // total.
        Screen screen(count, &window());
        screen.paint(image);
        calls += screen.cells.calls;
    }
    state.counters["rowChild/open"] = double(calls) / double(state.iterations());
}
BENCHMARK(BM_GridOpen)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_GridPageStep(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    Screen screen(count, &window());
    // From the middle of the rows: a grid that looked rows up from the start would show it.
    screen.select(count / 2);
    QImage image(900, 510, QImage::Format_ARGB32_Premultiplied);
    screen.paint(image);
    // Leaves out the calls made by the opening, the selection and the first paint.
    screen.cells.calls = 0;
    bool down = true;
    for (auto _ : state) {
        // Going down and then up keeps the selection around the middle however many iterations
        // run. sendEvent returns once the key has been handled, so the paint that follows comes
        // after it.
        QKeyEvent key(QEvent::KeyPress, down ? Qt::Key_PageDown : Qt::Key_PageUp, Qt::NoModifier);
        QApplication::sendEvent(screen.grid, &key);
        screen.paint(image);
        down = !down;
    }
    state.counters["rowChild/step"] = double(screen.cells.calls) / double(state.iterations());
}
BENCHMARK(BM_GridPageStep)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_GridRepaint(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    Screen screen(count, &window());
    // The same starting row as in the page step, so the two figures can be compared.
    screen.select(count / 2);
    QImage image(900, 510, QImage::Format_ARGB32_Premultiplied);
    screen.paint(image);
    screen.cells.calls = 0;
    for (auto _ : state)
        screen.paint(image);
    state.counters["rowChild/repaint"] = double(screen.cells.calls) / double(state.iterations());
}
BENCHMARK(BM_GridRepaint)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which reads the variable as it is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
