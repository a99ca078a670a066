#include "common/administration/SapRequestStatusList.h"

QString SapRequestStatusList::titleOfCode(const QString &code) const
{
    for (const SapRequestStatusModel &status : _items) {
        if (status.code == code)
            return status.title;
    }
    return {};
}
