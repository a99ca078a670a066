#include "common/widgets/input/autocomplete/AutoCompleteItems.h"

void AutoCompleteItems::addItem(const QString &key, const QString &label)
{
    add(key, label, true, true);
}

void AutoCompleteItems::fromKeyValueList(const KeyValueList &list)
{
    clear();
    for (const dataCoupleDynamic &couple : list.items())
        addItem(couple.value1.toString(), couple.value2.toString());
}

QList<dataCoupleDynamic> AutoCompleteItems::find(const QString &query, const QString &current,
                                                 bool fullList) const
{
    if (fullList)
        return items();
    QList<dataCoupleDynamic> found;
    if (!isNotEmpty() || query.isEmpty())
        return found;
    const QString upperQuery = query.toUpper();
    const QString upperCurrent = current.toUpper();
    for (const dataCoupleDynamic &couple : items()) {
        const QString upperLabel = couple.value2.toString().toUpper();
        if (!upperLabel.startsWith(upperQuery))
            continue;
        if (!current.isEmpty() && upperLabel == upperCurrent)
            continue;
        found.append(couple);
    }
    return found;
}
