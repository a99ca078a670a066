#pragma once

#include "common/core/attributes/dbValueTypes.h"

#include <QString>

// The typed attribute store: single named values in the main database (sqlite::database),
// each addressed by a class name, an attribute name, a kind and a user file id (-1 for the
// values shared by all user files; a read never falls back from a user file to -1).
//
// Classes live in OBJECT_CLASS (one row per name), attributes in OBJECT_ATTRIBUTE (one row per
// name and kind, shared by every class), values in the value table of their kind, one row per
// class id, attribute id and user file. Rows come into being on first use and are never
// removed; `Deleted` is ignored by every look-up.
//
// Reads store and return the default when the value was never stored; a failure while
// resolving or creating rows (database not open, SQL error) throws SqlError. A stored value
// that cannot be read gives the conversion of the empty text (false, 0, ""). Writes answer
// false on any failure (printing a diagnostic) and true once the value is stored.
//
// Each read or write runs under one savepoint (nesting in a caller's transaction): the class,
// attribute and value rows it creates are stored together or not at all, and its statements
// share one lock of the file. A new value row is written by one INSERT carrying all its
// columns, never as a blank row filled in afterwards.
//
// Statements are prepared once per connection and reused; the store keeps no values. Used
// from the UI thread only; callers run one operation after the other.
class dbObject
{
public:
    // Id of the class row named `className`, created when missing.
    static qint64 getClassIdAsync(const QString &className);
    // Id of the attribute row of that name and kind, created when missing.
    static qint64 GetAttributeIdAsync(const QString &attributeName, dbValueTypes kind);

    // Stored as 1 or 0; read true when the text is "TRUE", "OUI", "VRAI" or "1" in any case.
    static bool getBoolValue(const QString &className, const QString &attributeName,
                             bool defaultValue, int idFile);
    static bool setBoolValue(const QString &className, const QString &attributeName, bool value,
                             int idFile);

    // A stored text that is not an integer reads as 0.
    static qint64 getIntValue(const QString &className, const QString &attributeName,
                              qint64 defaultValue, int idFile);
    static bool setIntValue(const QString &className, const QString &attributeName, qint64 value,
                            int idFile);

    // The default is always the empty text.
    static QString getStringValue(const QString &className, const QString &attributeName,
                                  int idFile);
    static bool setStringValue(const QString &className, const QString &attributeName,
                               const QString &value, int idFile);

    // Finalizes the prepared statements and lets go of the connection they were made on.
    // The store does this by itself when sqlite::database changes; call it before the main
    // file must be closed while sqlite::database still refers to it.
    static void releaseStatements();
};
