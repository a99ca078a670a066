#include "common/administration/SapJobType.h"

#include "common/administration/SapJobTypeHelper.h"
#include "common/core/lists/KeyValueList.h"
#include "common/core/lists/ReferenceFile.h"

QString SapJobType::assetPath()
{
    return QStringLiteral(":/assets/json/nature_emploi.json");
}

bool SapJobType::load(QString *error)
{
    _items.clear();
    return ReferenceFile::loadAsset(
        assetPath(), "SapJobType.load",
        [this](const JsonObjectView &object) {
            _items.append(SapJobTypeHelper::fromObject(object));
        },
        error, [this](qsizetype estimate) { _items.reserve(estimate); });
}

KeyValueList SapJobType::toKeyValueList() const
{
    KeyValueList list;
    for (const SapJobTypeModel &jobType : _items)
        list.addKeyValue(jobType.code, jobType.fullDesc());
    return list;
}
