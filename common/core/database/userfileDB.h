#pragma once

#include "common/core/database/userfileModel.h"

#include <QList>
#include <QString>
#include <QVariantList>

// Queries of USERFILE on the main database. Every operation throws SqlError when SQLite fails;
// the main database has no USERFILE table of its own, so callers use them only when a user
// file is current.
class userfileDB
{
public:
    // The files not deleted, ordered by title then Id; `where` (with its "?" values in
    // `arguments`) is joined to that condition by " AND " when not empty.
    static QList<userfileModel> getListAsync(const QString &where = {},
                                             const QVariantList &arguments = {});
    // The file `id`, or the first file of getListAsync when `id` is -1; a blank model when
    // there is none.
    static userfileModel getAsync(qint64 id);
    // The number of files not deleted.
    static qint64 count();
    // The title shown for file `id`: "" when there is no such file, or when it is the only
    // file and its IdKey has at most 10 characters (a file the user never set up).
    static QString getTitle(qint64 id);
};
