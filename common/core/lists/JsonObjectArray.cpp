#include "common/core/lists/JsonObjectArray.h"

#include "common/core/json/JsonDepth.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

// A member of the element being read. Slots are reused from one element to the next, so their
// strings keep their room: reading an element allocates nothing once the first one is read.
struct JsonMember
{
    std::string key;
    std::string text; // the value when isText
    QVariant value;   // any other value: a number, a boolean; none for null, arrays, objects
    bool isText = false;
};

namespace {

using json = nlohmann::json;

// Nesting of the parse: the top-level array, its elements, the members of an element.
constexpr int arrayDepth = 0;
constexpr int elementDepth = 1;
constexpr int memberDepth = 2;

// Reads the text in one pass, without building a document (the commune list has some 35 000
// elements), and hands over each element as soon as it is complete. Members holding arrays or
// objects read as none; values nested in them are skipped. Stops at a top level that is not an
// array, at the first element that is not an object and at the first syntax error.
class ElementReader
{
public:
    explicit ElementReader(const JsonObjectArray::ObjectHandler &onObject)
        : _onObject(onObject)
    {
    }

    bool null() { return scalar(QVariant()); }
    bool boolean(bool value) { return scalar(value); }
    bool number_integer(json::number_integer_t value)
    {
        return scalar(QVariant::fromValue(qint64(value)));
    }
    // The parser reports every non-negative integer as unsigned; those that fit are kept
    // signed, like the negative ones.
    bool number_unsigned(json::number_unsigned_t value)
    {
        if (value <= json::number_unsigned_t(std::numeric_limits<qint64>::max()))
            return scalar(QVariant::fromValue(qint64(value)));
        return scalar(QVariant::fromValue(quint64(value)));
    }
    bool number_float(json::number_float_t value, const json::string_t &) { return scalar(value); }
    bool string(json::string_t &value)
    {
        if (_depth != memberDepth)
            return scalar(QVariant());
        JsonMember &member = current();
        member.text.assign(value);
        member.isText = true;
        return true;
    }
    bool binary(json::binary_t &) { return scalar(QVariant()); }

    bool start_object(std::size_t)
    {
        if (_depth == arrayDepth)
            return false; // the top level is an object
        if (_depth == elementDepth)
            _count = 0;
        else if (!container())
            return false;
        ++_depth;
        return true;
    }
    bool start_array(std::size_t)
    {
        if (_depth == arrayDepth)
            topIsArray = true;
        else if (!container())
            return false;
        ++_depth;
        return true;
    }
    bool end_object()
    {
        if (--_depth == elementDepth) {
            _onObject(JsonObjectView(_slots.data(), _slots.data() + _count));
            ++_handedOver;
        }
        return true;
    }
    bool end_array()
    {
        --_depth;
        return true;
    }
    bool key(json::string_t &key)
    {
        // Every key is followed by its value, which fills the slot opened here.
        if (_depth == memberDepth) {
            if (_count == _slots.size())
                _slots.emplace_back();
            _slots[_count++].key.assign(key);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e)
    {
        syntaxError = QString::fromUtf8(e.what());
        return false;
    }

    QString syntaxError;
    bool topIsArray = false;
    // The position of the element that is not an object, -1 when every element is one.
    qsizetype nonObject = -1;

private:
    bool scalar(QVariant value)
    {
        if (_depth == elementDepth)
            return notAnObject();
        if (_depth == memberDepth) {
            JsonMember &member = current();
            member.value = std::move(value);
            member.isText = false;
        }
        return _depth != arrayDepth;
    }
    // An array or object opening inside an element or in place of one.
    bool container()
    {
        if (_depth == elementDepth)
            return notAnObject();
        if (_depth == memberDepth) {
            JsonMember &member = current();
            member.value = QVariant();
            member.isText = false;
        }
        return true;
    }
    JsonMember &current() { return _slots[_count - 1]; }
    bool notAnObject()
    {
        nonObject = _handedOver;
        return false;
    }

    const JsonObjectArray::ObjectHandler &_onObject;
    std::vector<JsonMember> _slots;
    std::size_t _count = 0; // slots used by the element being read
    int _depth = arrayDepth;
    qsizetype _handedOver = 0;
};

void setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

} // namespace

const JsonMember *JsonObjectView::find(const char *key) const
{
    for (const JsonMember *member = _end; member != _begin;) {
        --member;
        if (member->key == key)
            return member;
    }
    return nullptr;
}

QString JsonObjectView::text(const char *key) const
{
    const JsonMember *found = find(key);
    if (!found || !found->isText)
        return {};
    return QString::fromUtf8(found->text.data(), static_cast<qsizetype>(found->text.size()));
}

QVariant JsonObjectView::value(const char *key) const
{
    const JsonMember *found = find(key);
    if (!found)
        return {};
    return found->isText ? QVariant(text(key)) : found->value;
}

struct JsonTextPool::Texts
{
    std::unordered_map<std::string, QString> byUtf8;
};

JsonTextPool::JsonTextPool()
    : _texts(std::make_unique<Texts>())
{
}

JsonTextPool::~JsonTextPool() = default;

QString JsonTextPool::text(const JsonObjectView &object, const char *key)
{
    const JsonMember *found = object.find(key);
    if (!found || !found->isText)
        return {};
    auto shared = _texts->byUtf8.find(found->text);
    if (shared == _texts->byUtf8.end())
        shared = _texts->byUtf8.emplace(found->text, object.text(key)).first;
    return shared->second;
}

bool JsonObjectArray::forEachObject(const QByteArray &utf8, const ObjectHandler &onObject,
                                    QString *error, const CountHandler &onCount)
{
    if (!JsonDepth::within(utf8)) {
        setError(error, QStringLiteral("nested deeper than %1 levels").arg(JsonDepth::limit));
        return false;
    }
    if (onCount)
        onCount(utf8.count('{'));
    ElementReader reader(onObject);
    if (json::sax_parse(utf8.cbegin(), utf8.cend(), &reader))
        return true;
    if (!reader.syntaxError.isEmpty())
        setError(error, QStringLiteral("not JSON: ") + reader.syntaxError);
    else if (!reader.topIsArray)
        setError(error, QStringLiteral("the top level is not an array"));
    else
        setError(error, QStringLiteral("element %1 is not an object").arg(reader.nonObject));
    return false;
}
