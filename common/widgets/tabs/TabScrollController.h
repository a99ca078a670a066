#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractScrollArea;

// The scroll controller of a tab: the scroll areas that show the tab's content attach to it,
// and it reads their vertical position. Reading the position while attached to several areas
// is ambiguous and throws std::logic_error; with none attached there is no position.
class TabScrollController : public QObject
{
    Q_OBJECT
public:
    explicit TabScrollController(QObject *parent = nullptr);

    // Follows the area's vertical scroll bar until the area is gone or detached.
    void attach(QAbstractScrollArea *area);
    void detach(QAbstractScrollArea *area);
    bool hasClients() const;
    int clientCount() const;

    // The scroll offset and the largest offset of the one attached area.
    int offset() const;
    int maxScrollExtent() const;

    // "TabScrollController#<id>(no clients)", "(one client, offset <n>)" or "(<n> clients)".
    QString toString() const;

signals:
    // The attached area scrolled or its extent changed.
    void changed();

private:
    const QAbstractScrollArea &single() const;

    QList<QPointer<QAbstractScrollArea>> _areas;
};
