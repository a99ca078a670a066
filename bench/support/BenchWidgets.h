#pragma once

#include <QApplication>
#include <QImage>
#include <QString>

#include <benchmark/benchmark.h>

#include <functional>

class QWidget;

// The shown 900 x 700 top window the benchmarked widgets open in (made at the first call).
QWidget &benchWindow();

// One key pressed and released on `target`.
void sendKey(QWidget *target, int code, const QString &text);

// Each iteration types the key into `editor`, then erases it at the next, and lets the widget
// follow (events processed, then `paint`).
void typeAndErase(benchmark::State &state, QWidget *editor, int code, const QString &text,
                  const std::function<void()> &paint);

// Times the opening of a list screen (`open`: the list shown and loaded) to its grid's first
// painted rows in `image`; the list is deleted outside the timing. `rows` gets the rows the
// last list showed.
template <typename List, typename Open>
void timeListOpening(benchmark::State &state, Open open, QImage &image, qint64 &rows)
{
    for (auto _ : state) {
        List *list = open();
        list->grid()->render(&image);
        rows = list->dataSet().length();
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
}

// The main of a widget benchmark: the offscreen platform unless one is set, the application,
// the top window, then the benchmarks.
int runWidgetBenchmarks(int argc, char **argv);
