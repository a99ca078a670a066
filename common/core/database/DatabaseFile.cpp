#include "common/core/database/DatabaseFile.h"

QString DatabaseFile::fileName()
{
    return QString::fromLatin1(applicationAlias) + QStringLiteral(".db");
}
