#include "common/core/lists/KeyValueAsset.h"

#include "common/core/lists/KeyValueList.h"
#include "common/core/lists/ReferenceFile.h"

#include <nlohmann/json.hpp>

bool KeyValueAsset::load(KeyValueList &list, const QString &path, const char *operation,
                         QString *error)
{
    list.clear();
    list.add(QString(), QString());
    return ReferenceFile::loadAsset(
        path, operation,
        [&list](const nlohmann::json &object) {
            list.add(JsonObjectArray::value(object, "value1"),
                     JsonObjectArray::value(object, "value2"));
        },
        error);
}
