#pragma once

#include "common/core/lists/JsonObjectArray.h"

// Loading of the reference data files (JSON arrays of objects). Each function hands the objects
// of the file, in order, to `onObject`. On failure it answers false, puts the reason in `error`
// when given and prints "ERROR: <operation> => <reason>" to the debug output; the objects
// handed over before the failure stay handed over. `onCount` is passed to
// JsonObjectArray::forEachObject.
class ReferenceFile
{
public:
    // A packaged asset (":/assets/json/address_city.json"). An empty asset hands over nothing
    // and succeeds; a missing or unreadable asset, or text that is not an array of objects,
    // fails.
    [[nodiscard]] static bool loadAsset(const QString &path, const char *operation,
                                        const JsonObjectArray::ObjectHandler &onObject,
                                        QString *error = nullptr,
                                        const JsonObjectArray::CountHandler &onCount = {});

    // A plain file (relative paths are taken from the current folder). A missing file hands
    // over nothing and succeeds; a file that cannot be read, is not UTF-8 or is not an array
    // of objects (an empty file included) fails.
    [[nodiscard]] static bool loadPlainFile(const QString &path, const char *operation,
                                            const JsonObjectArray::ObjectHandler &onObject,
                                            QString *error = nullptr,
                                            const JsonObjectArray::CountHandler &onCount = {});
};
