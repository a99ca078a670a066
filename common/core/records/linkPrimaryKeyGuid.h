#pragma once

#include "common/core/sql/RowMap.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class SqliteConnection;
class SqliteStatement;

// A local row id and that row's GUID.
struct linkPrimaryKeyGuid
{
    qint64 id = 0;
    QString idKey;

    // `id` from the map's "Id" (its text form normalised as an integer; 0 when it is not a
    // number), `idKey` the text form of "IdKey" ("null" when missing).
    static linkPrimaryKeyGuid fromMap(const RowMap &map);
    // The same from the current row of `statement`, read straight from its columns `idColumn`
    // ("Id") and `keyColumn` ("IdKey"): the first two of loadStatement.
    static linkPrimaryKeyGuid fromStatement(const SqliteStatement &statement, int idColumn = 0,
                                            int keyColumn = 1);
    // "{id=<id>; idKey=<key>}"
    QString toString() const;
};

// Moved as bytes: a list of hundreds of thousands of pairs grows in place (a copy of each pair
// into fresh memory is a long pause of the thread that reads them).
Q_DECLARE_TYPEINFO(linkPrimaryKeyGuid, Q_RELOCATABLE_TYPE);

// The id and GUID pairs of one table of one database: rows leave a database as JSON with
// GUIDs in place of local ids, and come back in with the GUIDs turned into local ids.
// Look-ups are by hash; the first pair of a given id or GUID wins.
class linkPrimaryKeyGuidList
{
public:
    // The look-ups a list answers: a backup only turns ids into GUIDs, and indexing the GUIDs
    // of hundreds of thousands of rows takes a while.
    enum class Lookups { both, guidsOfIds };

    const QList<linkPrimaryKeyGuid> &items() const { return _items; }
    void setItems(QList<linkPrimaryKeyGuid> items, Lookups lookups = Lookups::both);

    // Replaces the pairs with those of `table` (loadStatement) on the given connection, else
    // the main database. Throws SqlError.
    void load(const QString &table, SqliteConnection *sqlitedatabase = nullptr,
              Lookups lookups = Lookups::both);
    // "SELECT Id, Idkey FROM <table>"
    static QString loadStatement(const QString &table);

    // "" when `id` is -1 or no pair has that id.
    QString getGuidFromId(qint64 id) const;
    // The same without a copy: null when `id` is -1 or no pair has that id. Valid until the
    // pairs change.
    const QString *guidOf(qint64 id) const;
    // -1 when `value` is not a text or no pair has that GUID (always, for a list made for
    // Lookups::guidsOfIds).
    qint64 getIdFromGuid(const QVariant &value) const;

private:
    QList<linkPrimaryKeyGuid> _items;
    // The position in _items of the first pair of each id from 0 on (-1 for none), when the ids
    // are that dense, as a table's own ids usually are: a look-up is then one read where the
    // hash of hundreds of thousands of ids costs several misses of the processor's cache.
    // Empty otherwise, and _guidById answers. Shared by the copies of the list, as the rest.
    QList<qint32> _itemOfId;
    bool _dense = false;
    QHash<qint64, QString> _guidById;
    QHash<QString, qint64> _idByGuid;
};
