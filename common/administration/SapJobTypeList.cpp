#include "common/administration/SapJobTypeList.h"

const SapJobTypeModel *SapJobTypeList::findCode(const QString &code) const
{
    for (const SapJobTypeModel &jobType : _items) {
        if (jobType.code == code)
            return &jobType;
    }
    return nullptr;
}

bool SapJobTypeList::codeExist(const QString &code) const
{
    return findCode(code) != nullptr;
}

QString SapJobTypeList::fullDescOfCode(const QString &code) const
{
    const SapJobTypeModel *jobType = findCode(code);
    return jobType ? jobType->fullDesc() : QString();
}
