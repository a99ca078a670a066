#pragma once

#include <QString>

#include <stdexcept>

// A data folder that could not be created at start-up, or that another running copy of the
// application holds. what() is the French message for the user (UTF-8), naming the folder;
// start-up stops with it.
class DataFolderError : public std::runtime_error
{
public:
    // The folder could not be created.
    explicit DataFolderError(const QString &folder);
    // Any other reason, told by `message`.
    DataFolderError(const QString &folder, const QString &message);

    const QString &folder() const { return _folder; }
    QString message() const;

private:
    QString _folder;
};
