/*
 * Gives the widget benchmarks their common window, synthetic keys and main function. Keys are sent
 * straight to the target widget, so a benchmark drives an editor without a real keyboard.
 */
#include "bench/support/BenchWidgets.h"

#include <QKeyEvent>
#include <QWidget>

QWidget &benchWindow()
{
    // Made once and kept until the process ends; the first call needs a living QApplication.
    static QWidget *w = [] {
        auto *top = new QWidget;
        top->resize(900, 700);
        top->show();
        QApplication::setActiveWindow(top);
        return top;
    }();
    return *w;
}

void sendKey(QWidget *target, int code, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void typeAndErase(benchmark::State &state, QWidget *editor, int code, const QString &text,
                  const std::function<void()> &paint)
{
    // Alternating keeps the text from growing with the iteration count; the reported time averages
    // typing and erasing.
    bool typing = true;
    for (auto _ : state) {
        if (typing)
            sendKey(editor, code, text);
        else
            sendKey(editor, Qt::Key_Backspace, {});
        QApplication::processEvents();
        paint();
        typing = !typing;
    }
}

int runWidgetBenchmarks(int argc, char **argv)
{
    // Qt picks its platform when QApplication is constructed, so the variable is set before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    benchWindow();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
