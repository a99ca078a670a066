// One keystroke in the postal-code and city picker over the whole commune list (about 35 000
// rows): the look-ups that fill the other box, the check of the typed pair, the search of the
// suggestions, the build and the repaint of the list. Each iteration types one character and
// deletes it again: two keystrokes.

#include "common/address/AddressCity.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/field/FieldLineEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

const AddressCity &allCommunes()
{
    static const AddressCity cities = [] {
        AddressCity list;
        if (!list.load())
            std::abort();
        return list;
    }();
    return cities;
}

void press(QWidget *box, Qt::Key key, const QString &text)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &event);
    QApplication::processEvents();
}

// A picker in a shown, active window, its box focused and holding `start`.
struct PickerWindow
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    InputCityPicker *picker = nullptr;

    explicit PickerWindow(bool cityBox, const QString &start)
    {
        window->resize(700, 600);
        picker = new InputCityPicker({}, false, {}, true, allCommunes(), {}, {}, {}, {}, {},
                                     window.get());
        picker->setGeometry(10, 10, 500, picker->sizeHint().height());
        window->show();
        window->activateWindow();
        QApplication::processEvents();
        FieldLineEdit *b = box(cityBox);
        b->setFocus();
        b->insert(start);
        QApplication::processEvents();
    }
    FieldLineEdit *box(bool cityBox) const
    {
        return cityBox ? picker->cityBox() : picker->postcodeBox();
    }
};

void typeAndDelete(benchmark::State &state, bool cityBox, const char *start, Qt::Key key,
                   const char *typed)
{
    PickerWindow w(cityBox, QString::fromUtf8(start));
    FieldLineEdit *box = w.box(cityBox);
    const QString text = QString::fromUtf8(typed);
    qsizetype rows = 0;
    for (auto _ : state) {
        press(box, key, text);
        rows = w.picker->suggestions().size();
        press(box, Qt::Key_Backspace, {});
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["suggestions"] = static_cast<double>(rows);
    state.counters["per_keystroke"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 2,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

BENCHMARK_CAPTURE(typeAndDelete, postcode_first_digit, false, "", Qt::Key_7, "7")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeAndDelete, postcode_last_digit, false, "7500", Qt::Key_1, "1")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeAndDelete, commune_first_letter, true, "", Qt::Key_S, "S")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(typeAndDelete, commune_saint_m, true, "Saint-", Qt::Key_M, "M")
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
