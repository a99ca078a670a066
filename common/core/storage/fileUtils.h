#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Small file helpers. Failures are printed to the debug output as "ERROR: fileUtils.<op> => "
// followed by the reason, and become the neutral result each function names; nothing throws.
class fileUtils
{
public:
    // False for an empty path (the disk is not touched); else whether a file exists there.
    static bool fileExists(const QString &path);
    // The whole content decoded as UTF-8; nullopt when the file cannot be read or is not
    // valid UTF-8 (never a placeholder text that a caller could mistake for content).
    static std::optional<QString> readText(const QString &path);
    // The whole content as it is; nullopt when the file cannot be read.
    static std::optional<QByteArray> readBytes(const QString &path);
    // Creates or replaces the file with `text` as UTF-8 (no byte order mark), atomically: the
    // previous content stays whole when the write fails. Answers false on failure and puts
    // the reason in `error` when given.
    [[nodiscard]] static bool writeText(const QString &path, const QString &text,
                                        QString *error = nullptr);
    // The same for bytes written as they are.
    [[nodiscard]] static bool writeBytes(const QString &path, const QByteArray &bytes,
                                         QString *error = nullptr);
    // Deletes the file when it exists. Answers true when no file is left at `path`.
    static bool deleteFile(const QString &path);

    // Path pieces; both "\" and "/" separate components.
    // The last component ("data.json").
    static QString extractFileName(const QString &path);
    // The path without its last component; "." for a bare name.
    static QString extractDirectory(const QString &path);
    // The extension of the last component with its dot (".json"); empty when there is none.
    static QString extractExtension(const QString &path);

    // Prefix of the preference keys that belong to this installation: the current folder's
    // path with every "\" and "/" replaced by "_", followed by "_".
    static QString platformPrefix();
    static QString platformPrefixOf(const QString &folder);
};
