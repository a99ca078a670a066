#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

// A content of fixed natural size for controls that size themselves from their contents.
class FixedContent : public QWidget
{
public:
    explicit FixedContent(QSize size, QWidget *parent = nullptr)
        : QWidget(parent)
        , _size(size)
    {
    }
    QSize sizeHint() const override { return _size; }

private:
    QSize _size;
};

// Raw pointer events with the left button held, as a platform delivers a drag.
void pressAt(QWidget *widget, QPoint at);
void moveTo(QWidget *widget, QPoint at);
void releaseAt(QWidget *widget, QPoint at);

// Runs what the event loop has pending: the fields' deferred builds, queued coroutine
// resumptions and deferred deletions.
void settleEvents();
