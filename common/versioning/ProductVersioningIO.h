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

    // Another folder ("" gives back the application's update folder), for tests.
    static void setFolder(const QString &folder);
};
