#pragma once

#include "tests/widgets/KitTestSupport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

// Fixture for the input controls: the kit fixture with its host window active, so that focus
// changes are delivered as they are to a user.
class InputTest : public KitWidgetTest
{
protected:
    void SetUp() override;

    // Shows `widget` in the host at `at`, `width` wide (its size hint's width when 0).
    template <typename W> W *show(W *widget, QPoint at = {0, 0}, int width = 300)
    {
        showWidget(widget, at, width);
        return widget;
    }
    void showWidget(QWidget *widget, QPoint at, int width);
};

// Lets posted events (the controls' builds) and pending deletions run, as the event loop does
// between two user actions.
void settle();

// The colour at the middle of a widget's left inner edge area (x, y in widget coordinates).
QRgb grabbedPixel(QWidget *widget, QPoint at);

// The description assistive technologies read of `widget` now.
QString toldDescription(QWidget *widget);

// What a screen reader hears of the field as a suggestion list goes: the list then tells the
// keyboard's place back to the widget that holds the keyboard focus, with its description
// (its error) of that moment, kept here each time `list` hides.
class ToldAsListHides : public QObject
{
public:
    explicit ToldAsListHides(QWidget *list);
    ~ToldAsListHides() override;

    QStringList descriptions;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> _list;
};
