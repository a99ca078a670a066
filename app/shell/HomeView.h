#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class DesktopButtonsBar;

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

// Where the dashboard plugs in: it registers its factory here; until then the shell shows
// PlaceholderHomeView.
namespace HomeViews {
void setFactory(HomeViewFactory factory);
HomeView *make(QWidget *context);
} // namespace HomeViews

// The home page until the dashboard exists: while the accounting database is connected, the
// buttons bar over an empty page; otherwise an empty page.
class PlaceholderHomeView : public HomeView
{
    Q_OBJECT
public:
    explicit PlaceholderHomeView(QWidget *context, QWidget *parent = nullptr);
    void rebuild() override;
    DesktopButtonsBar *buttonsBar() const { return _buttons; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesktopButtonsBar *_buttons = nullptr;
};
