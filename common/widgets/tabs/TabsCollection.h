#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include "common/widgets/tabs/TabScrollController.h"

class QWidget;
namespace kit {
class KitTimer;
}

// One tab of a tabbed form: its key, label, content builder and scroll controller, and the
// last computed scroll state of its content.
class TabDatas : public QObject
{
    Q_OBJECT
public:
    TabDatas(QString key, QString label, std::function<QWidget *()> content,
             QObject *parent = nullptr);

    QString key;
    QString label;
    std::function<QWidget *()> content;
    // Set by the collection: forwards the reports to its owner.
    std::function<void(bool canScrollUp, bool canScrollDown)> onScroll;
    bool canScrollUp = false;
    bool canScrollDown = false;

    // Owned by the tab; the content is meant to scroll with it.
    std::shared_ptr<TabScrollController> scrollController() const { return _scrollController; }

    // Computes whether the content can still scroll up or down (the last 5 px count as the
    // end) and reports it; with no attached area reports the stored flags unchanged; a failure
    // (several areas attached) reports nothing and keeps the flags.
    void scrollListen();

    // "{key=…; label=…; scrollController=…}"
    QString toString() const;

private:
    std::shared_ptr<TabScrollController> _scrollController;
};

// The tabs of a tabbed form and the key of the selected tab. Every 100 ms (kit clock) from its
// creation until `dispose`, and on every scroll of any tab, it reports whether the content
// can scroll up or down through `onScroll(key, up, down)`, whether or not the values changed.
// The owner calls `dispose` when its form is removed. UI thread only.
class TabsCollection : public QObject
{
    Q_OBJECT
public:
    using ScrollCallback =
        std::function<void(const QString &key, bool canScrollUp, bool canScrollDown)>;

    explicit TabsCollection(ScrollCallback onScroll = {}, QObject *parent = nullptr);
    ~TabsCollection() override;

    ScrollCallback onScroll;

    void add(const QString &key, const QString &label, std::function<QWidget *()> content);
    // The first tab with this key; null when none.
    TabDatas *tab(const QString &key) const;
    QString selectedTabKey() const { return _selectedTabKey; }
    // Stores the key; nothing else happens.
    void setSelectedTabKey(const QString &key) { _selectedTabKey = key; }
    int length() const { return static_cast<int>(_tabs.size()); }
    const QList<TabDatas *> &tabs() const { return _tabs; }
    // The content of every tab, built in list order.
    QList<QWidget *> children() const;
    // The scroll controller of the first tab with this key; a new controller that the
    // collection does not keep when there is none.
    std::shared_ptr<TabScrollController> scrollController(const QString &key) const;
    void updateCurrentScroll();
    // Stops the timer and forgets every listener: nothing is reported any more.
    void dispose();
    bool isScrollTimerActive() const;

private:
    QString _selectedTabKey;
    QList<TabDatas *> _tabs;
    kit::KitTimer *_scrollTimer = nullptr;
};
