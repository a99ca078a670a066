#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

struct JsonMember;
class JsonTextPool;

// One object of a JSON array of objects, as handed over by JsonObjectArray::forEachObject.
// Valid only during the call that receives it. A key given twice reads as its last value.
class JsonObjectView
{
public:
    JsonObjectView(const JsonMember *begin, const JsonMember *end)
        : _begin(begin)
        , _end(end)
    {
    }

    // The text under `key`; the empty text when the key is missing or its value is not a
    // text (the reading of DataUtils::checkString).
    QString text(const char *key) const;
    // The value under `key` as it stands: a text, an integer, a real or a boolean; none for a
    // missing key, null, an array or an object.
    QVariant value(const char *key) const;

private:
    friend class JsonTextPool;
    const JsonMember *find(const char *key) const;

    const JsonMember *_begin;
    const JsonMember *_end;
};

// Shares one QString among equal texts of the objects of one file: for keys whose values repeat
// (postcodes, department codes), a text seen before costs no new allocation. Keep one pool for
// one load.
class JsonTextPool
{
public:
    JsonTextPool();
    ~JsonTextPool();
    JsonTextPool(const JsonTextPool &) = delete;
    JsonTextPool &operator=(const JsonTextPool &) = delete;

    // JsonObjectView::text(key), shared with the equal texts read before.
    QString text(const JsonObjectView &object, const char *key);

private:
    struct Texts;
    std::unique_ptr<Texts> _texts;
};

// Reader of data files whose top level is a JSON array of objects (the reference lists).
class JsonObjectArray
{
public:
    using ObjectHandler = std::function<void(const JsonObjectView &object)>;
    // Told, before the first object, an upper estimate of the number of objects (the number of
    // "{" in the text), so that a list can reserve its room once.
    using CountHandler = std::function<void(qsizetype estimate)>;

    // Decodes the UTF-8 JSON text in one pass and hands every element, in array order, to
    // `onObject` as soon as it has been read. Answers false, with the reason in `error` when
    // given, when the top level is not an array (nothing is handed over), when an element is
    // not an object or when the text stops being JSON (the elements complete before that
    // point have been handed over). Text nested deeper than JsonDepth::limit is refused
    // before any element is handed over.
    [[nodiscard]] static bool forEachObject(const QByteArray &utf8, const ObjectHandler &onObject,
                                            QString *error = nullptr,
                                            const CountHandler &onCount = {});
};
