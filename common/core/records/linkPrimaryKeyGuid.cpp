#include "common/core/records/linkPrimaryKeyGuid.h"

#include "common/core/sql/SqlText.h"
#include "common/core/sql/sqlite.h"
#include "common/core/values/DataUtils.h"

linkPrimaryKeyGuid linkPrimaryKeyGuid::fromMap(const RowMap &map)
{
    // An id stored as an integer is taken as it is: the normalisation below reads the id's
    // text as a real number, which gives the same integer up to 2^53.
    constexpr qint64 exact = qint64(1) << 53;
    const QVariant &stored = map.value(u"Id");
    if (stored.typeId() == QMetaType::LongLong) {
        const qint64 value = stored.toLongLong();
        if (value >= -exact && value <= exact)
            return {value, SqlText::valueText(map.value(u"IdKey"))};
    }
    const QString id =
        sqlite::checkMapValue(SqlText::valueText(map.value(u"Id")), QStringLiteral("int"));
    return {DataUtils::checkInt(id, 0), SqlText::valueText(map.value(u"IdKey"))};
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
    _guidById.reserve(_items.size());
    if (lookups == Lookups::both)
        _idByGuid.reserve(_items.size());
    for (const linkPrimaryKeyGuid &item : std::as_const(_items)) {
        if (!_guidById.contains(item.id))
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
    sqlite::connection(sqlitedatabase).query(loadStatement(table), {}, [&](const RowMap &row) {
        items.append(linkPrimaryKeyGuid::fromMap(row));
    });
    setItems(std::move(items), lookups);
}

QString linkPrimaryKeyGuidList::loadStatement(const QString &table)
{
    return QStringLiteral("SELECT Id, Idkey FROM ") + table;
}

QString linkPrimaryKeyGuidList::getGuidFromId(qint64 id) const
{
    if (id == -1)
        return {};
    return _guidById.value(id);
}

qint64 linkPrimaryKeyGuidList::getIdFromGuid(const QVariant &value) const
{
    if (value.typeId() != QMetaType::QString)
        return -1;
    return _idByGuid.value(value.toString(), -1);
}
