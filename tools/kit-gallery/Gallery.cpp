/*
 * Collects shots and turns them into PNG files in the order they were added. For each shot
 * renderShot() builds a fresh frame around the control, shows it, runs the optional prepare step,
 * imitates the pointer or the focus, then grabs and saves the picture. Everything happens
 * synchronously on real widgets, so a QApplication must exist before render() is called.
 */
#include "Gallery.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

Gallery::Gallery(QDir output)
    : _output(std::move(output))
{
}

void Gallery::add(Shot shot)
{
    _shots << std::move(shot);
}

// Each state gets its own copy of the factory call, so a press in one shot cannot affect the
// control of another.
void Gallery::addStates(const QString &name, const std::function<QWidget *()> &make, QSize size,
                        QRgb background, std::function<QWidget *(QWidget *)> target)
{
    const std::pair<State, const char *> states[] = {
        {State::rest, "rest"}, {State::hover, "hover"}, {State::pressed, "pressed"}};
    for (const auto &[state, suffix] : states)
        add({name + u'-' + QLatin1String(suffix), make, state, size, background, target});
}

void Gallery::addFocused(const QString &name, const std::function<QWidget *()> &make, QSize size,
                         QRgb background, std::function<QWidget *(QWidget *)> target)
{
    add({name + QStringLiteral("-focused"), make, State::focused, size, background, target});
}

// Stops at the first shot that cannot be saved; files written before it stay on disk.
int Gallery::render() const
{
    int written = 0;
    for (const Shot &shot : _shots) {
        if (!renderShot(shot))
            return -1;
        ++written;
    }
    return written;
}

bool Gallery::renderShot(const Shot &shot) const
{
    // Owns the control through the layout, so both are destroyed on every return.
    auto frame = std::make_unique<QWidget>();
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(shot.background));
    frame->setPalette(palette);
    auto *layout = new QVBoxLayout(frame.get());
    layout->setContentsMargins(16, 16, 16, 16);
    QWidget *control = shot.make();
    // A default QSize is -1 by -1 and not valid, whereas 0 by 0 is valid and would be applied.
    if (shot.size.isValid())
        control->setFixedSize(shot.size);
    layout->addWidget(control);
    frame->show();
    frame->adjustSize();
    QApplication::processEvents();
    // Runs before the target is looked up, so the target callback sees the prepared control.
    if (shot.prepare) {
        shot.prepare(control);
        QApplication::processEvents();
    }

    QWidget *target = shot.target ? shot.target(control) : control;
    const QPointF at = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(at);
    if (shot.state == State::focused) {
        QApplication::setActiveWindow(frame.get());
        // The window's activation may have given it the focus already, which shows no ring.
        if (target->hasFocus() && !shot.prepare)
            target->clearFocus();
        target->setFocus(Qt::TabFocusReason);
    } else if (shot.state != State::rest) {
        // A press is also preceded by this enter event, as with a real pointer.
        QEnterEvent enter(at, target->mapTo(target->window(), at), global);
        QApplication::sendEvent(target, &enter);
    }
    if (shot.state == State::pressed) {
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    QApplication::processEvents();
    QImage image = frame->grab().toImage();
    {
        // Popups the shot opened (a combo's list) are windows of their own: drawn where they
        // lie over the frame.
        QPainter painter(&image);
        // grab() covers only the frame's own children. A popup at (130, 250) over a frame at (100,
        // 200) is painted at (30, 50).
        for (QWidget *popup : QApplication::topLevelWidgets()) {
            if (popup != frame.get() && popup->isVisible() && popup->windowType() == Qt::Popup)
                painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) -
                                       frame->mapToGlobal(QPoint(0, 0)),
                                   popup->grab());
        }
    }
    const bool saved = image.save(_output.filePath(shot.name + QLatin1String(".png")));
    if (shot.state == State::pressed) {
        // Released outside so that no action runs.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-5, -5), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    return saved;
}
