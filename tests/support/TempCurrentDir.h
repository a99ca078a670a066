#pragma once

#include <QString>
#include <QTemporaryDir>

// Makes a fresh temporary folder the process's current folder for the lifetime of the object
// (the data root follows the current folder), and restores the previous one afterwards.
class TempCurrentDir
{
public:
    TempCurrentDir();
    ~TempCurrentDir();

    TempCurrentDir(const TempCurrentDir &) = delete;
    TempCurrentDir &operator=(const TempCurrentDir &) = delete;

    QString path() const { return _dir.path(); }
    QString filePath(const QString &name) const { return _dir.filePath(name); }

private:
    QTemporaryDir _dir;
    QString _previous;
};
