#include "app/shell/HomeView.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/shell/bars/DesktopButtonsBar.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

HomeViewFactory &factory()
{
    static HomeViewFactory made;
    return made;
}

} // namespace

void HomeViews::setFactory(HomeViewFactory newFactory)
{
    factory() = std::move(newFactory);
}

HomeView *HomeViews::make(QWidget *context)
{
    if (factory())
        return factory()(context);
    return new PlaceholderHomeView(context);
}

PlaceholderHomeView::PlaceholderHomeView(QWidget *context, QWidget *parent)
    : HomeView(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _buttons = new DesktopButtonsBar(context);
    column->addWidget(_buttons);
    column->addStretch(1);
    rebuild();
}

void PlaceholderHomeView::rebuild()
{
    _buttons->setVisible(QuarvoCompta::connected);
    _buttons->rebuild();
}

void PlaceholderHomeView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0xF5, 0xF5, 0xF5));
}
