#pragma once

#include <QString>

// Where the downloaded version file is kept: "productversioning.json" in the platform's
// temporary folder.
class ProductVersioningIO
{
public:
    // The file's path; "" when the temporary folder is not known.
    static QString getTemporaryFilePath();
    // The file's text; "" when it is missing or unreadable.
    static QString load();

    // Another temporary folder ("" gives back the platform's), for tests.
    static void setTemporaryFolder(const QString &folder);
};
