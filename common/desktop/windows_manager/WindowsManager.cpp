#include "common/desktop/windows_manager/WindowsManager.h"

#include <algorithm>

WindowsManager &WindowsManager::instance()
{
    static WindowsManager registry;
    return registry;
}

void WindowsManager::add(const QString &id)
{
    _entries.append(Windows{id, false});
}

int WindowsManager::indexOf(const QString &id) const
{
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        if (_entries[i].id == id)
            return static_cast<int>(i);
    }
    return -1;
}

void WindowsManager::open(const QString &id)
{
    setOpen(id, true);
}

void WindowsManager::close(const QString &id)
{
    setOpen(id, false);
}

void WindowsManager::setOpen(const QString &id, bool open)
{
    const int index = indexOf(id);
    if (index >= 0)
        _entries[index].isOpen = open;
    changed = true;
}

bool WindowsManager::asOpeningWindows() const
{
    return std::any_of(_entries.cbegin(), _entries.cend(),
                       [](const Windows &entry) { return entry.isOpen; });
}

OpenWindowGuard::OpenWindowGuard(QString id, WindowsManager &registry)
    : _id(std::move(id))
    , _registry(registry)
{
    if (!_id.isEmpty())
        _registry.open(_id);
}

OpenWindowGuard::~OpenWindowGuard()
{
    if (!_id.isEmpty())
        _registry.close(_id);
}
