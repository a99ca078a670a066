#pragma once

#include "common/core/lists/listCoupleDynamic.h"

#include <QStringList>

// Code/label choices: value1 is the key, value2 its label, both texts. A key is added once;
// labels may repeat.
class KeyValueList : public listCoupleDynamic
{
public:
    void addKeyValue(const QString &key, const QString &value) { add(key, value, true, false); }
    // Empties the list, then adds every couple of `couples` in order with unique keys.
    void addValues(QList<dataCoupleDynamic> couples);

    // The key of the first couple labelled `value`; the empty text when there is none.
    QString key(const QString &value) const;
    // The label of the first couple with this key; the empty text when there is none.
    QString value(const QString &key) const;
    // Every label, in list order.
    QStringList values() const;
    // "{key: FR, value: France}, {key: DE, value: Allemagne}"; empty for an empty list.
    QString toString() const;
};
