#pragma once

#include "common/administration/SapRequestStatusModel.h"

#include <QList>

// The status labels in file order (never sorted, duplicates kept) and their look-up: exact
// text comparison, first match wins, never failing.
class SapRequestStatusList
{
public:
    virtual ~SapRequestStatusList() = default;

    const QList<SapRequestStatusModel> &items() const { return _items; }
    qsizetype length() const { return _items.size(); }
    bool isEmpty() const { return _items.isEmpty(); }
    // Appends a copy of `row` at the end, as a load does.
    void add(const SapRequestStatusModel &row) { _items.append(row); }
    void clear() { _items.clear(); }

    // The title of the first status with that code; the empty text when none.
    QString titleOfCode(const QString &code) const;

protected:
    QList<SapRequestStatusModel> _items;
};
