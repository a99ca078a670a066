#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Two values of any kind (texts, numbers or none = an invalid QVariant).
struct dataCoupleDynamic
{
    QVariant value1;
    QVariant value2;

    // Reads "value1" and "value2"; a missing key gives none.
    void fromMap(const QVariantMap &map);
    // {"value1": value1, "value2": value2}.
    QVariantMap toMap() const;
    // Compact JSON of toMap() ({"value1":"FR","value2":"France"}); the empty text when a value
    // cannot be written as JSON (NaN, infinities).
    QString toJsonString() const;
    QString toString() const { return toJsonString(); }
};

// Value equality of two couple values: none equals only none, numbers compare by value
// whatever their type (1 == 1.0), texts by content; a text never equals a number.
bool sameValue(const QVariant &a, const QVariant &b);

// An ordered list of couples with look-ups in both directions; look-ups answer the first
// match in insertion order and never fail.
class listCoupleDynamic
{
public:
    virtual ~listCoupleDynamic() = default;

    // Appends the couple unless `uniqueValue1` and value1 already exists, or `uniqueValue2`
    // and value2 already exists; a refused couple is dropped silently.
    void add(const QVariant &value1, const QVariant &value2, bool uniqueValue1 = false,
             bool uniqueValue2 = false);

    // False for none, even when a couple has no value1.
    bool value1Exist(const QVariant &value1) const;
    bool value2Exist(const QVariant &value2) const;
    // None when there is no such couple.
    QVariant value2OfValue1(const QVariant &value1) const;
    QVariant value1OfValue2(const QVariant &value2) const;
    // -1 when there is no such couple.
    qsizetype indexOfValue2(const QVariant &value2) const;

    qsizetype length() const { return _items.size(); }
    bool isNotEmpty() const { return !_items.isEmpty(); }
    const QList<dataCoupleDynamic> &items() const { return _items; }
    void clear() { _items.clear(); }

private:
    const dataCoupleDynamic *findValue1(const QVariant &value1) const;
    const dataCoupleDynamic *findValue2(const QVariant &value2) const;

    QList<dataCoupleDynamic> _items;
};
