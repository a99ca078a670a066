#include "common/core/records/linkPrimaryKeyGuid.h"

#include "common/core/sql/SqlText.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/SqliteHeld.h"
#include "common/core/sql/SqliteStatement.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"

#include <algorithm>

linkPrimaryKeyGuid linkPrimaryKeyGuid::fromMap(const RowMap &map)
{
    // An id stored as an integer is taken as it is, whatever its size: read through its text
    // as a real number, an id beyond 2^53 would become another one, and the links to its row
    // would find no GUID.
    const QVariant &stored = map.value(u"Id");
    if (stored.typeId() == QMetaType::LongLong)
        return {stored.toLongLong(), SqlText::valueText(map.value(u"IdKey"))};
    const QString id =
        sqlite::checkMapValue(SqlText::valueText(map.value(u"Id")), QStringLiteral("int"));
    return {DataUtils::checkInt(id, 0), SqlText::valueText(map.value(u"IdKey"))};
}

linkPrimaryKeyGuid linkPrimaryKeyGuid::fromStatement(const SqliteStatement &statement, int idColumn,
                                                     int keyColumn)
{
    // The usual row, an integer id and a text GUID, read as fromMap reads it; any other
    // through the row map.
    sqlite3_stmt *row = statement.handle();
    if (sqlite3_column_type(row, idColumn) == SQLITE_INTEGER &&
        sqlite3_column_type(row, keyColumn) == SQLITE_TEXT) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, keyColumn));
        return {sqlite3_column_int64(row, idColumn),
                QString::fromUtf8(text, sqlite3_column_bytes(row, keyColumn))};
    }
    return fromMap(statement.row());
}

QString linkPrimaryKeyGuid::toString() const
{
    return QStringLiteral("{id=%1; idKey=%2}").arg(id).arg(idKey);
}

void linkPrimaryKeyGuidList::setItems(QList<linkPrimaryKeyGuid> items, Lookups lookups)
{
    _items = std::move(items);
    _guidById.clear();
    _idByGuid.clear();
    _itemOfId.clear();
    // Dense: every id from -1 (never looked up) to a bound near the number of pairs.
    const qint64 bound = 2 * qint64(_items.size()) + 1024;
    qint64 highest = -1;
    _dense = true;
    for (const linkPrimaryKeyGuid &item : std::as_const(_items)) {
        _dense = _dense && item.id >= -1 && item.id < bound;
        highest = std::max(highest, item.id);
    }
    if (_dense) {
        _itemOfId = QList<qint32>(qsizetype(highest + 1), -1);
        qint32 *itemOfId = _itemOfId.data();
        for (qsizetype index = 0; index < _items.size(); ++index) {
            const qint64 id = _items.at(index).id;
            if (id >= 0 && itemOfId[id] < 0)
                itemOfId[id] = qint32(index);
        }
    } else {
        _guidById.reserve(_items.size());
    }
    if (lookups == Lookups::both)
        _idByGuid.reserve(_items.size());
    for (const linkPrimaryKeyGuid &item : std::as_const(_items)) {
        if (!_dense && !_guidById.contains(item.id))
            _guidById.insert(item.id, item.idKey);
        if (lookups == Lookups::both && !_idByGuid.contains(item.idKey))
            _idByGuid.insert(item.idKey, item.id);
    }
}

void linkPrimaryKeyGuidList::load(const QString &table, SqliteConnection *sqlitedatabase,
                                  Lookups lookups)
{
    // Row by row: a list of every row map first would take far more memory than the pairs.
    QList<linkPrimaryKeyGuid> items;
    SqliteConnection &connection = sqlite::connection(sqlitedatabase);
    SqliteStatement statement(connection, loadStatement(table));
    const SqliteHeld held(connection.handle());
    while (statement.step())
        items.append(linkPrimaryKeyGuid::fromStatement(statement));
    setItems(std::move(items), lookups);
}

QString linkPrimaryKeyGuidList::loadStatement(const QString &table)
{
    return QStringLiteral("SELECT Id, Idkey FROM ") + table;
}

QString linkPrimaryKeyGuidList::getGuidFromId(qint64 id) const
{
    const QString *guid = guidOf(id);
    return guid ? *guid : QString();
}

const QString *linkPrimaryKeyGuidList::guidOf(qint64 id) const
{
    if (id == -1)
        return nullptr;
    if (_dense) {
        if (id < 0 || id >= qint64(_itemOfId.size()))
            return nullptr;
        const qint32 index = _itemOfId.at(id);
        return index < 0 ? nullptr : &_items.at(index).idKey;
    }
    const auto found = _guidById.constFind(id);
    return found == _guidById.cend() ? nullptr : &*found;
}

qint64 linkPrimaryKeyGuidList::getIdFromGuid(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QString)
        return -1;
    return _idByGuid.value(value.toString(), -1);
}
