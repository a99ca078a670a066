#include "tests/e2e/WidgetTreeWarnings.h"

#include <QMutexLocker>

#include <utility>

namespace {

WidgetTreeWarnings *active = nullptr;

// Where the messages of the widget tree, layouts, connections and painting come from.
const QStringList faultPrefixes{
    QStringLiteral("QWidget"),
    QStringLiteral("QLayout"),
    QStringLiteral("QBoxLayout"),
    QStringLiteral("QGridLayout"),
    QStringLiteral("QFormLayout"),
    QStringLiteral("QStackedLayout"),
    QStringLiteral("QStackedWidget"),
    QStringLiteral("QScrollArea"),
    QStringLiteral("QObject:"),
    QStringLiteral("QPainter::"),
    QStringLiteral("QAction"),
    QStringLiteral("QMenu"),
    QStringLiteral("QGraphicsScene"),
    QStringLiteral("QApplication::"),
    QStringLiteral("QCoreApplication::"),
};

// Limits of the offscreen platform, said once per window.
const QStringList platformNotes{
    QStringLiteral("This plugin does not support raise()"),
    QStringLiteral("This plugin does not support propagateSizeHints()"),
};

} // namespace

WidgetTreeWarnings::WidgetTreeWarnings()
{
    active = this;
    _previous = qInstallMessageHandler(&WidgetTreeWarnings::handle);
}

WidgetTreeWarnings::~WidgetTreeWarnings()
{
    qInstallMessageHandler(_previous);
    active = nullptr;
}

QStringList WidgetTreeWarnings::take()
{
    QMutexLocker lock(&_mutex);
    return std::exchange(_faults, {});
}

bool WidgetTreeWarnings::isFault(QtMsgType type, const QString &text)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return false;
    for (const QString &note : platformNotes) {
        if (text.contains(note))
            return false;
    }
    for (const QString &prefix : faultPrefixes) {
        if (text.startsWith(prefix))
            return true;
    }
    return false;
}

void WidgetTreeWarnings::handle(QtMsgType type, const QMessageLogContext &context,
                                const QString &text)
{
    WidgetTreeWarnings *self = active;
    if (!self)
        return;
    if (isFault(type, text)) {
        QMutexLocker lock(&self->_mutex);
        self->_faults.append(text);
    }
    // Qt hands back its own default handler when none was installed before.
    if (self->_previous)
        self->_previous(type, context, text);
}
