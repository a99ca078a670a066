#pragma once

#include <QString>

#include <stdexcept>

// A data folder that could not be created at start-up. what() is the French message for the
// user (UTF-8), naming the folder; start-up stops with it.
class DataFolderError : public std::runtime_error
{
public:
    explicit DataFolderError(const QString &folder);

    const QString &folder() const { return _folder; }
    QString message() const;

private:
    QString _folder;
};
