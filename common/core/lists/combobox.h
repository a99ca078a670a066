#pragma once

#include <QList>
#include <QString>

// One shared combo-box entry of the COMBODATA table.
struct dataComboboxItem
{
    qint64 id = -1;
    QString tag;
    QString civility;
};

// An ordered list of combo-box entries, empty when created.
class dataComboboxItemList
{
public:
    void clear() { _items.clear(); }
    void append(const dataComboboxItem &item) { _items.append(item); }
    const QList<dataComboboxItem> &items() const { return _items; }
    qsizetype length() const { return _items.size(); }

private:
    QList<dataComboboxItem> _items;
};

// The program-wide combo-box entry store. Used from the UI thread only.
class combobox
{
public:
    // The one program-wide list, created on first use.
    static dataComboboxItemList &list();

    // Reads the live entries of COMBODATA that belong to no user file from the main database.
    // True when the query ran; false when it failed (no main database, no COMBODATA table).
    // The rows are read only: `list()` keeps what it held.
    static bool loadAsync();
};
