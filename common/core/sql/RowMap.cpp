/*
 * Keeps a row as two parallel lists, where the same index gives a column's name and its value, and
 * converts the row to and from JSON. Lookup, insertion and removal by name go through indexOf(),
 * which moves a cursor even on const calls. toJson() builds a tree and toJsonText() writes text
 * directly, and the two must choose the same form for each value. The way back is narrower:
 * fromJson() yields only the kinds JSON knows, so blobs and dates return as texts.
 */
#include "common/core/sql/RowMap.h"

#include "common/core/json/JsonDepth.h"
#include "common/core/sql/RowJsonText.h"
#include "common/core/sql/sqlite.h"

#include <QDateTime>

#include <limits>
#include <stdexcept>

namespace {

// value() returns a reference, so a missing column needs an object that outlives the call.
const QVariant nullValue;

// Must agree, type by type, with RowJsonText::appendValue(), which writes the text for
// toJsonText(). Texts take the default branch.
nlohmann::ordered_json jsonOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QByteArray:
        // JSON strings cannot hold arbitrary bytes: the bytes 1, 2, 3 become "AQID".
        return value.toByteArray().toBase64().toStdString();
    case QMetaType::QDateTime:
        return sqlite::dateTimeToSqliteString(value.toDateTime()).toStdString();
    default:
        return value.toString().toStdString();
    }
}

QVariant variantOf(const nlohmann::ordered_json &json)
{
    switch (json.type()) {
    case nlohmann::ordered_json::value_t::null:
        return {};
    case nlohmann::ordered_json::value_t::boolean:
        return json.get<bool>();
    case nlohmann::ordered_json::value_t::number_integer:
        return qint64(json.get<std::int64_t>());
    // nlohmann parses non-negative integers as unsigned, so a plain 5 arrives here and becomes a
    // qint64. A number past the qint64 maximum becomes a double and may lose its low digits:
    // 18446744073709551615 turns into 18446744073709551616.
    case nlohmann::ordered_json::value_t::number_unsigned: {
        const auto number = json.get<std::uint64_t>();
        if (number <= std::uint64_t(std::numeric_limits<qint64>::max()))
            return qint64(number);
        return double(number);
    }
    case nlohmann::ordered_json::value_t::number_float:
        return json.get<double>();
    case nlohmann::ordered_json::value_t::string:
        return QString::fromStdString(json.get<std::string>());
    default:
        return QString::fromStdString(json.dump());
    }
}

} // namespace

RowMap::RowMap(std::initializer_list<std::pair<QString, QVariant>> columns)
{
    // Through insert(), so a repeated name keeps its first place and takes its last value: a=1,
    // b=2, a=3 gives a=3, b=2.
    for (const auto &[name, value] : columns)
        insert(name, value);
}

RowMap::RowMap(QStringList names, QVariantList values)
    : _names(std::move(names))
    , _values(std::move(values))
{
    Q_ASSERT(_names.size() == _values.size());
}

// Searches in a circle from the cursor. With four columns and the cursor at 3, it tries 3, 0, 1,
// 2. A miss compares every name and leaves the cursor where it was.
qsizetype RowMap::indexOf(QStringView name) const
{
    const qsizetype count = _names.size();
    for (qsizetype step = 0; step < count; ++step) {
        qsizetype index = _cursor + step;
        if (index >= count)
            index -= count;
        if (_names.at(index) == name) {
            // After the last column the cursor wraps to 0, ready for another pass in column order.
            _cursor = index + 1 < count ? index + 1 : 0;
            return index;
        }
    }
    return -1;
}

const QVariant &RowMap::value(QStringView name) const
{
    const qsizetype index = indexOf(name);
    return index < 0 ? nullValue : _values.at(index);
}

void RowMap::insert(const QString &name, const QVariant &value)
{
    const qsizetype index = indexOf(name);
    if (index >= 0) {
        _values[index] = value;
        return;
    }
    // QStringList is implicitly shared: appending detaches this row's names, and other rows that
    // share the list keep theirs.
    _names.append(name);
    _values.append(value);
}

bool RowMap::remove(QStringView name)
{
    const qsizetype index = indexOf(name);
    if (index < 0)
        return false;
    _names.removeAt(index);
    _values.removeAt(index);
    // indexOf() set the cursor for the longer list; 0 is a valid start whatever is left.
    _cursor = 0;
    return true;
}

nlohmann::ordered_json RowMap::toJson() const
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    // ordered_json keeps keys in order of first assignment, hence the column order. A repeated
    // name would collapse into one member here but appear twice in toJsonText(), so names must be
    // distinct.
    for (qsizetype index = 0; index < _names.size(); ++index)
        object[_names.at(index).toStdString()] = jsonOf(_values.at(index));
    return object;
}

QString RowMap::toJsonText() const
{
    QString out;
    out.reserve(32 * _names.size());
    RowJsonText::append(out, *this);
    return out;
}

RowMap RowMap::fromJson(const nlohmann::ordered_json &object)
{
    if (!object.is_object())
        throw std::invalid_argument("RowMap::fromJson: not a JSON object");
    QStringList names;
    QVariantList values;
    names.reserve(qsizetype(object.size()));
    values.reserve(qsizetype(object.size()));
    // The outer object takes one level itself, so a member may use limit - 1. The check must come
    // before variantOf(), which dumps nested values.
    for (const auto &[key, value] : object.items()) {
        // Nested values are kept as their text, which dump() writes recursively.
        if (value.is_structured() && !JsonDepth::valueWithin(value, JsonDepth::limit - 1))
            throw std::invalid_argument("RowMap::fromJson: a value nested too deep");
        names.append(QString::fromStdString(key));
        values.append(variantOf(value));
    }
    return RowMap(std::move(names), std::move(values));
}

bool RowMap::operator==(const RowMap &other) const
{
    // Column order counts: the same columns in another order make a different row. The cursor
    // takes no part.
    return _names == other._names && _values == other._values;
}
