#pragma once

#include <QSaveFile>
#include <QString>

// A QSaveFile that replaces whatever stands at its path without following it. QSaveFile
// writes through a symbolic link at its path (the link's target gets the bytes); this one
// writes a file of a fresh, unguessable name in the same folder and renames it over the path
// on commit, and a rename replaces a link itself. A link planted after any check made before
// the write is therefore replaced, never written through.
//
// Used like QSaveFile: open, write, commit. On failure nothing is left at the fresh name and
// the file at the path is as it was; errorString() and fileName() describe the failure for
// OutsideFailure::forFailedWrite.
class ReplacingSaveFile : public QSaveFile
{
public:
    explicit ReplacingSaveFile(const QString &path);
    ~ReplacingSaveFile() override;

    // Writes the bytes to the disk, then puts them at the path. Hides QSaveFile::commit: call
    // it on this type.
    bool commit();
    // The path the bytes are for.
    QString targetPath() const { return _target; }

private:
    QString _target;
    bool _committed = false;
};
