#include "host/LaunchSettings.h"

QStringList LaunchSettings::entryArgumentList() const
{
    QStringList list;
    for (const std::string &argument : entryArguments)
        list << QString::fromStdString(argument);
    return list;
}

ApplicationArgv::ApplicationArgv(std::string programName, const std::vector<std::string> &arguments)
{
    _storage.push_back(std::move(programName));
    _storage.insert(_storage.end(), arguments.begin(), arguments.end());
    for (std::string &item : _storage)
        _pointers.push_back(item.data());
    _argc = static_cast<int>(_storage.size());
    _pointers.push_back(nullptr); // argv[argc] is null, as C requires
}
