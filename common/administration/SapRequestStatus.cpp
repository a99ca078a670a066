#include "common/administration/SapRequestStatus.h"

#include "common/administration/SapRequestStatusHelper.h"
#include "common/core/lists/ReferenceFile.h"

QString SapRequestStatus::filePath()
{
    return QStringLiteral("ressources/json/statut_demande.json");
}

bool SapRequestStatus::load(QString *error)
{
    _items.clear();
    return ReferenceFile::loadPlainFile(
        filePath(), "SapRequestStatus.load",
        [this](const JsonObjectView &object) {
            _items.append(SapRequestStatusHelper::fromObject(object));
        },
        error, [this](qsizetype estimate) { _items.reserve(estimate); });
}
