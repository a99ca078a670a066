#pragma once

#include <QWidget>

#include <functional>

// The home page shown once start-up has finished. The shell makes it once and calls rebuild()
// at every shell rebuild (a connection change, a dialog opened or closed, a window event).
class HomeView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void rebuild() {}
};

// Makes the home page over the main window `context`.
using HomeViewFactory = std::function<HomeView *(QWidget *context)>;

// Where the home page plugs in: the dashboard registers its factory here; without one the
// shell shows an empty page.
namespace HomeViews {
void setFactory(HomeViewFactory factory);
HomeView *make(QWidget *context);
} // namespace HomeViews
