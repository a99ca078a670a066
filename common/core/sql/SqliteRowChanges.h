#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class SqliteConnection;

// The ids of the rows of some tables that one connection inserts, updates or deletes while it is
// watched (SQLite's update hook of that connection): a long piece of work that reads those tables
// a little at a time, while the application goes on writing them, learns which rows to read
// again. The writes of the watcher's own work are left out when it pauses the watch around them.
//
// A table emptied whole by "DELETE FROM table" without a condition gives no ids (the connection
// tells it as emptied, which this watch leaves out): nothing is lost for a reader that only reads
// rows again.
//
// The hook is called on whatever thread writes through the connection; take() and pause() may
// be called from any thread. Made and destroyed on the connection's thread, which must outlive
// the watch.
class SqliteRowChanges
{
public:
    SqliteRowChanges(SqliteConnection &connection, const QStringList &tables);
    ~SqliteRowChanges();

    SqliteRowChanges(const SqliteRowChanges &) = delete;
    SqliteRowChanges &operator=(const SqliteRowChanges &) = delete;

    // The ids of `table` written since the watch began or the last take(), which forgets them.
    QList<qint64> take(const QString &table);
    // How many ids of `table` take() would give now.
    qsizetype pending(const QString &table) const;

    // While paused (the watcher's own writes), no change is recorded.
    void pause(bool paused);

private:
    struct State;
    SqliteConnection &_connection;
    std::unique_ptr<State> _state;
    int _observer = -1;
};
