#pragma once

#include <QString>

class KeyValueList;

// Loading of the code/label reference lists shipped as packaged assets.
class KeyValueAsset
{
public:
    // Empties `list`, adds a couple with an empty key and an empty label (the empty first
    // choice of a combo box), then one couple per object of the asset: "value1" as the key and
    // "value2" as the label, as they stand in the file, in file order, duplicates kept.
    // Failure as ReferenceFile::loadAsset: false, the reason in `error`, the couples added
    // before the failure kept.
    [[nodiscard]] static bool load(KeyValueList &list, const QString &path, const char *operation,
                                   QString *error = nullptr);
};
