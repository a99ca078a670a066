#include "app/shell/HomeView.h"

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
    return new HomeView;
}
