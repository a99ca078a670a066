#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class SqliteConnection;

// The rows of the own database that were written, whatever wrote them (a send, a look-up, a
// registration, the status synchronisation, a search, an edit, the keeper's marks): a list that
// shows records follows them by reading those rows again, instead of every writer telling
// every list.
//
// Told on the interface thread once the transaction that wrote them has ended (committed or
// rolled back: a row read again then shows what is stored), the rows of each table together.
// The writes are those of the application's connection (sqlite::database), followed from the
// first follow() on; a connection opened since (tests, a new data folder) is followed instead
// at the next follow(). Interface thread only.
class StoredRowChanges : public QObject
{
    Q_OBJECT
public:
    static StoredRowChanges &instance();

    // Follows the writes of the application's connection from now on (once per connection).
    static void follow();
    // While one lives, the rows its thread writes are not told: writes that change nothing any
    // list shows nor counts (a backup bringing the requests' user files up to date), which every
    // open list would otherwise read again, a hundred thousand rows at a time. Any thread.
    class NotTold
    {
    public:
        NotTold();
        ~NotTold();
        NotTold(const NotTold &) = delete;
        NotTold &operator=(const NotTold &) = delete;
    };

    // How many times rows were told so far: rows read again while it stays the same are those
    // stored after the last rows told, which several readers of them may share.
    quint64 toldCount() const { return _toldCount; }
    // How many rows of `table` the application's connection wrote since it was followed, those
    // not told included (a table emptied counts as a row), counted as they are written: equal
    // counts at two moments mean the connection wrote none of its rows in between. None while
    // the connection followed is not the application's.
    static std::optional<quint64> writesOf(const QString &table);

signals:
    // Rows of `table` (upper case, as the schema names it) were written: their Ids, each once.
    // A deleted row's Id is among them.
    void written(const QString &table, const QList<qint64> &ids);
    // `table` was emptied whole (a DELETE without a condition: delete-all, a restore's wipe),
    // its rows not told one by one: whatever shows its rows reads them again. Told before the
    // rows written in the same transaction.
    void emptied(const QString &table);

private:
    StoredRowChanges() = default;
    void tell();

    struct Watch;
    std::shared_ptr<Watch> _watch;
    quint64 _toldCount = 0;
};
