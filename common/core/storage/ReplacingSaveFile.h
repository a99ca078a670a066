#pragma once

#include <QFileDevice>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <system_error>

// A file written whole or not at all, that replaces whatever stands at its path without
// following it. QSaveFile writes through a symbolic link at its path (the link's target gets
// the bytes); this one writes a file of a fresh, unguessable name in the same folder and, on
// commit, renames it over the path, and a rename replaces a link itself. A link planted after
// any check made before the write is therefore replaced, never written through. Once renamed,
// the folder is flushed to the disk (Unix), so that the new entry survives a power cut.
//
// Open, write, commit. It holds its QSaveFile rather than being one: a QSaveFile's commit()
// would put the bytes at the fresh name only, so no caller can reach it. On failure nothing is
// left at the fresh name, the file at the path is as it was, and failedStep() says what was
// refused, for OutsideFailure::forFailedWrite. A process killed while it writes leaves its fresh
// file: removeLeftoversIn takes such files away, for the paths its caller owns.
class ReplacingSaveFile
{
public:
    // What refused the bytes: the fresh file (made, written, flushed to the disk), or the
    // rename that puts it at the path.
    enum class Step { none, write, replace };

    explicit ReplacingSaveFile(const QString &path);
    ~ReplacingSaveFile();
    ReplacingSaveFile(const ReplacingSaveFile &) = delete;
    ReplacingSaveFile &operator=(const ReplacingSaveFile &) = delete;

    bool open(QIODevice::OpenMode mode);
    qint64 write(const char *data, qint64 size);
    qint64 write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Keeps the fresh file to its user (PrivateFiles), before anything is written to it.
    bool keepToOwner();
    // Writes the bytes to the disk, then puts them at the path and flushes the folder.
    bool commit();

    // The path the bytes are for.
    QString targetPath() const { return _target; }
    // The fresh file beside it, that the bytes go to until the commit.
    QString freshPath() const { return _file.fileName(); }

    Step failedStep() const { return _failed; }
    // The fresh file's error (Step::write).
    QFileDevice::FileError error() const { return _file.error(); }
    // The system's error of a refused rename (Step::replace).
    std::error_code replaceError() const { return _replaceError; }
    // The toolkit's or the system's text of the failure (English; diagnostics only).
    QString errorString() const;

    // Tells whether a file name of the folder is one the caller writes there ("backup.json"):
    // only the fresh files for those names are its leftovers.
    using OwnTarget = std::function<bool(const QString &fileName)>;
    // Removes from `folder` the fresh files that writes cut short left there (a kill, a power
    // cut before the rename): those of this class's naming for a name `isOwnTarget` accepts
    // only (another program may name its own temporary files the same way), and not those a
    // write under way holds (of this process or another). Gives how many were removed.
    static int removeLeftoversIn(const QString &folder, const OwnTarget &isOwnTarget);
    // The name a fresh file of this class stands for: "backup.json" for
    // ".backup.json.<32 hexadecimal digits>.tmp"; "" for a name not of this class's naming.
    static QString targetNameOfFresh(const QString &fileName);

private:
    QSaveFile _file;
    QString _target;
    Step _failed = Step::none;
    std::error_code _replaceError;
    // The fresh file was committed under its name and awaits its rename.
    bool _committed = false;
};
