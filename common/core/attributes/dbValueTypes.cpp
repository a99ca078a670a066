#include "common/core/attributes/dbValueTypes.h"

QString toString(dbValueTypes kind)
{
    static const char *const names[] = {"binary",   "integer", "real",    "string",
                                        "dateTime", "memo",    "boolean", "color"};
    const int index = ordinal(kind);
    if (index < 0 || index >= int(std::size(names)))
        return {};
    return QStringLiteral("dbValueTypes.") + QString::fromLatin1(names[index]);
}
