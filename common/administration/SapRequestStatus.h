#pragma once

#include "common/administration/SapRequestStatusList.h"

// The labels of URSSAF's payment-request status codes, loaded from the plain file
// "ressources/json/statut_demande.json" under the current folder (not a packaged asset, so
// that it can be updated without a new build).
class SapRequestStatus : public SapRequestStatusList
{
public:
    static QString filePath();

    // Replaces the rows with those of the file, in file order. A missing file leaves the list
    // empty and succeeds. A file that cannot be read (or is not UTF-8), an empty file and text
    // that is not a JSON array of objects answer false with the reason in `error` when given;
    // the rows read before the failure are kept.
    [[nodiscard]] bool load(QString *error = nullptr);
};
