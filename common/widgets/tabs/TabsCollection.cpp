#include "common/widgets/tabs/TabsCollection.h"

#include "common/widgets/kit/KitTime.h"

#include <QPointer>

#include <exception>

TabDatas::TabDatas(QString key, QString label, std::function<QWidget *()> content, QObject *parent)
    : QObject(parent)
    , key(std::move(key))
    , label(std::move(label))
    , content(std::move(content))
    , _scrollController(std::make_shared<TabScrollController>())
{
    connect(_scrollController.get(), &TabScrollController::changed, this, &TabDatas::scrollListen);
}

void TabDatas::scrollListen()
{
    if (!_scrollController->hasClients()) {
        if (const auto report = onScroll)
            report(canScrollUp, canScrollDown);
        return;
    }
    try {
        const int offset = _scrollController->offset();
        const int extent = _scrollController->maxScrollExtent();
        canScrollUp = offset != 0;
        canScrollDown = offset + 5 < extent;
    } catch (const std::exception &) {
        return;
    }
    if (const auto report = onScroll)
        report(canScrollUp, canScrollDown);
}

QString TabDatas::toString() const
{
    return QStringLiteral("{key=%1; label=%2; scrollController=%3}")
        .arg(key, label, _scrollController->toString());
}

TabsCollection::TabsCollection(ScrollCallback onScroll, QObject *parent)
    : QObject(parent)
    , onScroll(std::move(onScroll))
{
    _scrollTimer = new kit::KitTimer(this);
    _scrollTimer->setInterval(100);
    connect(_scrollTimer, &kit::KitTimer::timeout, this, &TabsCollection::updateCurrentScroll);
    _scrollTimer->start();
}

TabsCollection::~TabsCollection() = default;

void TabsCollection::add(const QString &key, const QString &label,
                         std::function<QWidget *()> content)
{
    auto *tab = new TabDatas(key, label, std::move(content), this);
    QPointer<TabsCollection> self(this);
    tab->onScroll = [self, tab](bool up, bool down) {
        if (!self)
            return;
        if (const auto report = self->onScroll)
            report(tab->key, up, down);
    };
    _tabs << tab;
}

TabDatas *TabsCollection::tab(const QString &key) const
{
    for (TabDatas *tab : _tabs) {
        if (tab->key == key)
            return tab;
    }
    return nullptr;
}

QList<QWidget *> TabsCollection::children() const
{
    QList<QWidget *> widgets;
    for (TabDatas *tab : _tabs)
        widgets << (tab->content ? tab->content() : nullptr);
    return widgets;
}

std::shared_ptr<TabScrollController> TabsCollection::scrollController(const QString &key) const
{
    if (TabDatas *found = tab(key))
        return found->scrollController();
    return std::make_shared<TabScrollController>();
}

void TabsCollection::updateCurrentScroll()
{
    if (TabDatas *selected = tab(_selectedTabKey))
        selected->scrollListen();
}

void TabsCollection::dispose()
{
    _scrollTimer->stop();
    onScroll = nullptr;
    for (TabDatas *tab : _tabs) {
        tab->onScroll = nullptr;
        disconnect(tab->scrollController().get(), nullptr, tab, nullptr);
    }
}

bool TabsCollection::isScrollTimerActive() const
{
    return _scrollTimer->isActive();
}
