#include "common/core/platform/FileDialogService.h"

QString nameFilterOf(const FileTypeGroup &group)
{
    QStringList patterns;
    for (const QString &extension : group.extensions)
        patterns << QStringLiteral("*.") + extension;
    if (patterns.isEmpty())
        patterns << QStringLiteral("*");
    return group.label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
