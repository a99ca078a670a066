#pragma once

#include <QString>
#include <QVariant>

#include <QList>

#include <deque>
#include <functional>
#include <span>
#include <vector>

class SqliteConnection;

// One column of a table rewritten from another column of the same row: the realignment of a
// store's links to another database's rows (user files, GUIDs) before a backup.
struct sqlRelink
{
    QString table;
    // The column read (a link to another table's row).
    QString source;
    // The column written.
    QString target;
    // Also set ModDate to the current local time on the rows whose target changes.
    bool stampModDate = false;

    // The new target of a row from its source and its current target.
    using Value = std::function<QVariant(const QVariant &source, const QVariant &target)>;

    // A row as read: its Id, source and target.
    struct Row
    {
        qint64 id = 0;
        QVariant source;
        QVariant target;
    };
    // Rows grow without moving those already read (a list of hundreds of thousands of rows
    // copied whole into fresh memory is a long pause of the thread that reads them).
    using Rows = std::deque<Row>;

    // A row whose target changes: its Id, its target as read and the new one.
    struct Change
    {
        qint64 id = 0;
        QVariant target;
        QVariant next;
    };

    // "SELECT [Id], [source], [target] FROM [table]"; a caller reading the rows itself may put
    // more columns after those three.
    QString selectText(const QString &moreColumns = {}) const;

    // The rows of `rows` whose target `value` changes.
    std::vector<Change> changes(const Rows &rows, const Value &value) const;
    // Writes `changes` (target and stamp, by Id), each only while the row's target is still the
    // one read: a row written since keeps what its writer wrote (a caller that read it before
    // reads it again). All in one savepoint of the caller's transaction, or one transaction.
    // Returns the rows written. Throws SqlError: nothing is changed then.
    int writeChanges(std::span<const Change> changes, SqliteConnection *connection = nullptr) const;
    // The same, in order, while `more` says so after each row (one row at least): the rows of a
    // slice of time. Returns how many of `changes` were handled. Throws SqlError: nothing is
    // changed then.
    std::size_t writeChangesWhile(std::span<const Change> changes,
                                  const std::function<bool()> &more,
                                  SqliteConnection *connection = nullptr) const;
    // The rows of `ids` (those still in the table) as selectText() reads them. Throws SqlError.
    Rows readRows(const QList<qint64> &ids, SqliteConnection *connection = nullptr) const;

    // For every row (soft-deleted ones too): target := value(source, target). Only the rows
    // where it changes are written, by Id (one statement prepared once), with the stamp; all in
    // one transaction (a savepoint of the caller's). Returns the number of rows of the table.
    // Throws SqlError: nothing is changed then.
    int run(const Value &value, SqliteConnection *connection = nullptr) const;
    // The same from `rows`, every row of the table read beforehand (selectText), which the
    // caller knows were not written since: nothing is read again. Returns rows.size().
    int write(const Rows &rows, const Value &value, SqliteConnection *connection = nullptr) const;

private:
    // writeChanges while `more` says so (always, without it); `handled` tells how many rows of
    // `changes` were. Returns the rows written.
    int writeSome(std::span<const Change> changes, const std::function<bool()> *more,
                  SqliteConnection *connection, std::size_t &handled) const;
};
