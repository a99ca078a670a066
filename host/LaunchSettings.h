#pragma once

#include <QStringList>

#include <string>
#include <vector>

// What the host hands the application at start.
struct LaunchSettings
{
    // The process's command-line arguments after the program name, in UTF-8, as given.
    std::vector<std::string> entryArguments;

    QStringList entryArgumentList() const;
};

// The argc and argv that QApplication is constructed with: the program name followed by the
// entry arguments. Owns the storage, which must outlive the application object.
class ApplicationArgv
{
public:
    ApplicationArgv(std::string programName, const std::vector<std::string> &arguments);
    ApplicationArgv(const ApplicationArgv &) = delete;
    ApplicationArgv &operator=(const ApplicationArgv &) = delete;

    int &argc() { return _argc; }
    char **argv() { return _pointers.data(); }

private:
    std::vector<std::string> _storage;
    std::vector<char *> _pointers;
    int _argc = 0;
};
