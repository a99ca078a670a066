#pragma once

#include <QList>
#include <QString>

// Named flags of a form. Names are compared without regard to letter case; look-ups answer
// the first flag of that name and never fail.

struct BoolStruc
{
    bool value = false;
    QString name;
};

// Validation-error flags, one per checked field.
class BoolStrucList
{
public:
    // Appends a flag set to false (an existing name is not checked).
    void add(const QString &name) { _items.append({false, name}); }
    // False when there is no such flag.
    bool get(const QString &name) const;
    // Does nothing when there is no such flag.
    void set(const QString &name, bool value);
    bool containTrue() const;
    void allToFalse();
    const QList<BoolStruc> &items() const { return _items; }

private:
    QList<BoolStruc> _items;
};

struct FocusData
{
    bool value = false;
    QString name;
};

// Focus flags, one per input field; setting one true clears all the others.
class FocusDataList
{
public:
    void add(const QString &name, bool value) { _items.append({value, name}); }
    // False when there is no such flag.
    bool get(const QString &name) const;
    // With true: every flag to false, then this one (if any) to true.
    // With false: only this one to false.
    void set(const QString &name, bool value);
    const QList<FocusData> &items() const { return _items; }

private:
    QList<FocusData> _items;
};
