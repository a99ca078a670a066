#include "common/core/lists/KeyValueAsset.h"

#include "common/core/lists/KeyValueList.h"
#include "common/core/lists/ReferenceFile.h"

bool KeyValueAsset::load(KeyValueList &list, const QString &path, const char *operation,
                         QString *error)
{
    list.clear();
    list.add(QString(), QString());
    return ReferenceFile::loadAsset(
        path, operation,
        [&list](const JsonObjectView &object) {
            list.add(object.value("value1"), object.value("value2"));
        },
        error);
}
