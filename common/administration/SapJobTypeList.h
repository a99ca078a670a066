#pragma once

#include "common/administration/SapJobTypeModel.h"

#include <QList>

// The job types in file order (never sorted, duplicates kept) and their look-ups: exact text
// comparisons, first match wins, never failing.
class SapJobTypeList
{
public:
    virtual ~SapJobTypeList() = default;

    const QList<SapJobTypeModel> &items() const { return _items; }
    qsizetype length() const { return _items.size(); }
    bool isEmpty() const { return _items.isEmpty(); }
    // Appends a copy of `row` at the end, as a load does.
    void add(const SapJobTypeModel &row) { _items.append(row); }
    void clear() { _items.clear(); }

    bool codeExist(const QString &code) const;
    // fullDesc() of the first job type with that code; the empty text when none.
    QString fullDescOfCode(const QString &code) const;

protected:
    QList<SapJobTypeModel> _items;

private:
    const SapJobTypeModel *findCode(const QString &code) const;
};
