#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <initializer_list>

// One row as column name -> value, in column order. Values are null, integers (qint64),
// reals (double), texts (QString), booleans and blobs (QByteArray). Names are compared
// case-sensitively.
//
// Rows read from one statement share their list of names, so a large result costs one
// value list per row. Looking names up in column order is constant time: each lookup starts
// where the previous one ended. A RowMap is not meant to be read from several threads.
class RowMap
{
public:
    // A name and its value as seen while iterating.
    struct Column
    {
        const QString &name;
        const QVariant &value;
    };

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Column;
        using difference_type = qsizetype;

        const_iterator(const RowMap *map, qsizetype index)
            : _map(map)
            , _index(index)
        {
        }
        Column operator*() const { return {_map->_names.at(_index), _map->_values.at(_index)}; }
        const_iterator &operator++()
        {
            ++_index;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return _index == other._index; }

    private:
        const RowMap *_map;
        qsizetype _index;
    };

    RowMap() = default;
    RowMap(std::initializer_list<std::pair<QString, QVariant>> columns);
    // A row over `names` (distinct) with one value per name, in the same order.
    RowMap(QStringList names, QVariantList values);

    qsizetype size() const { return _names.size(); }
    bool isEmpty() const { return _names.isEmpty(); }
    bool contains(QStringView name) const { return indexOf(name) >= 0; }

    // The value under `name`; a null QVariant when the row has no such column.
    const QVariant &value(QStringView name) const;
    const QString &nameAt(qsizetype index) const { return _names.at(index); }
    const QVariant &valueAt(qsizetype index) const { return _values.at(index); }
    const QStringList &names() const { return _names; }
    const QVariantList &values() const { return _values; }

    // The value at `index` to change in place. Precondition: 0 <= index < size().
    QVariant &valueAt(qsizetype index) { return _values[index]; }
    // Replaces the value of an existing column in place, or appends a new column.
    void insert(const QString &name, const QVariant &value);
    // Removes the column; false when there was none.
    bool remove(QStringView name);

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // A JSON object with the columns in order: null, booleans, numbers and texts as such;
    // blobs as Base64 text; dates in the stored text form.
    nlohmann::ordered_json toJson() const;
    // The compact text of toJson(), byte for byte, written directly (no JSON tree): the form
    // in which backups write their rows.
    QString toJsonText() const;
    // The members of a JSON object in order; nested arrays and objects are kept as their
    // compact JSON text. Throws std::invalid_argument when `object` is not an object or is
    // nested deeper than JsonDepth::limit.
    static RowMap fromJson(const nlohmann::ordered_json &object);

    bool operator==(const RowMap &other) const;

private:
    qsizetype indexOf(QStringView name) const;

    QStringList _names;
    QVariantList _values;
    mutable qsizetype _cursor = 0;
};
