#include "common/core/lists/FlagLists.h"

namespace {

// Position of the first flag named `name` (both sides upper-cased); -1 when there is none.
template <typename Flag> qsizetype indexOf(const QList<Flag> &items, const QString &name)
{
    const QString wanted = name.toUpper();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).name.toUpper() == wanted)
            return i;
    }
    return -1;
}

template <typename Flag> bool valueOf(const QList<Flag> &items, const QString &name)
{
    const qsizetype index = indexOf(items, name);
    return index >= 0 && items.at(index).value;
}

template <typename Flag> void setValue(QList<Flag> &items, const QString &name, bool value)
{
    const qsizetype index = indexOf(items, name);
    if (index >= 0)
        items[index].value = value;
}

} // namespace

bool BoolStrucList::get(const QString &name) const
{
    return valueOf(_items, name);
}

void BoolStrucList::set(const QString &name, bool value)
{
    setValue(_items, name, value);
}

bool BoolStrucList::containTrue() const
{
    return std::any_of(_items.begin(), _items.end(), [](const BoolStruc &f) { return f.value; });
}

void BoolStrucList::allToFalse()
{
    for (BoolStruc &flag : _items)
        flag.value = false;
}

bool FocusDataList::get(const QString &name) const
{
    return valueOf(_items, name);
}

void FocusDataList::set(const QString &name, bool value)
{
    if (value) {
        for (FocusData &flag : _items)
            flag.value = false;
    }
    setValue(_items, name, value);
}
