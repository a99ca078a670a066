#pragma once

#include "common/core/lists/KeyValueList.h"

#include <QList>

// The (key, label) choices of the auto-complete field, in display order.
class AutoCompleteItems : public KeyValueList
{
public:
    // Adds the couple only when both its key and its label are new.
    void addItem(const QString &key, const QString &label);
    // Empties the items, then adds every couple of `list` in order through addItem.
    void fromKeyValueList(const KeyValueList &list);

    // The suggestions for `query`: every couple in full-list mode; else, when there are items
    // and a query, the couples whose label begins with the query (case ignored, accents kept),
    // in list order, without the one whose label is `current` (case ignored) when `current` is
    // not empty.
    QList<dataCoupleDynamic> find(const QString &query, const QString &current,
                                  bool fullList) const;
};
