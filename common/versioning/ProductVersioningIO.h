#pragma once

#include <QString>

// Where the downloaded version file is kept: "productversioning.json" in the application's own
// update folder (appdatas/update, kept to its user), never in the shared temporary folder,
// where another account could plant a file or a link under that name.
class ProductVersioningIO
{
public:
    // The file's path; "" when the folder is not known.
    static QString getTemporaryFilePath();
    // The file's text; "" when it is missing or unreadable.
    static QString load();
    // Makes the file's place ready for a write that lands there and nowhere else: the folder
    // must be a folder of its own (a link or junction is refused, the file would go where it
    // points), and whatever stands at the file's path is removed without following it (a link,
    // also one to a missing file, a pipe, the previous file). False, with the reason (for the
    // diagnostic output), when the place cannot be made ready.
    static bool clearPlace(QString *reason);

    // Another folder ("" gives back the application's update folder), for tests.
    static void setFolder(const QString &folder);
};
