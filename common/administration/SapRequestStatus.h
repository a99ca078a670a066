#pragma once

#include "common/administration/SapRequestStatusList.h"

// The labels of URSSAF's payment-request status codes, loaded from the plain file
// "ressources/json/statut_demande.json" beside the program (not a packaged asset, so that it
// can be updated without a new build), whatever the current folder.
class SapRequestStatus : public SapRequestStatusList
{
public:
    // "<folder>/ressources/json/statut_demande.json".
    static QString filePath();
    // The folder that holds "ressources": the program's folder, where the build puts it (the
    // current folder when no application object exists yet). `folder` replaces it; an empty
    // one gives the program's folder back (tests point it at a folder of their own).
    static QString folder();
    static void setFolder(const QString &folder);

    // Replaces the rows with those of the file, in file order. A missing file leaves the list
    // empty and succeeds. A file that cannot be read (or is not UTF-8), an empty file and text
    // that is not a JSON array of objects answer false with the reason in `error` when given;
    // the rows read before the failure are kept.
    [[nodiscard]] bool load(QString *error = nullptr);
};
