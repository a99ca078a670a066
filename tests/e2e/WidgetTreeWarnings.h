#pragma once

#include <QMutex>
#include <QStringList>
#include <QtMessageHandler>

// Collects, while it lives, the Qt warnings that tell of a fault in the widget tree: a widget
// or layout given to the wrong parent, a layout set twice, a connection to a signal or slot
// that does not exist, painting outside a paint event. Every message still goes on to the
// handler installed before. The platform plugin's notes about what it cannot do (raise a
// window, pass size hints) are not faults. One at a time; messages from any thread.
class WidgetTreeWarnings
{
public:
    WidgetTreeWarnings();
    ~WidgetTreeWarnings();
    WidgetTreeWarnings(const WidgetTreeWarnings &) = delete;
    WidgetTreeWarnings &operator=(const WidgetTreeWarnings &) = delete;

    // The faults met since the last call, emptied.
    QStringList take();

    // Whether a message of that type and text is one of those faults.
    static bool isFault(QtMsgType type, const QString &text);

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QtMessageHandler _previous = nullptr;
    QMutex _mutex;
    QStringList _faults;
};
