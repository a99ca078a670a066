#include "common/core/storage/fileUtils.h"

#include "common/core/failures/OutsideFailure.h"
#include "common/core/storage/PrivateFiles.h"
#include "common/core/storage/ReplacingSaveFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

std::optional<QByteArray> readWholeFile(const QString &path, const char *operation)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "ERROR: fileUtils." + QString::fromLatin1(operation) + " =>" << path
                             << file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qWarning().noquote() << "ERROR: fileUtils." + QString::fromLatin1(operation) + " =>" << path
                             << file.errorString();
        return std::nullopt;
    }
    return bytes;
}

} // namespace

bool fileUtils::fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isFile();
}

std::optional<QByteArray> fileUtils::readBytes(const QString &path)
{
    return readWholeFile(path, "readBytes");
}

std::optional<QString> fileUtils::readText(const QString &path)
{
    const std::optional<QByteArray> read = readWholeFile(path, "readText");
    if (!read)
        return std::nullopt;
    const QByteArray &bytes = *read;
    // Stateless: a sequence cut off at the end is an error, not state kept for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        qWarning().noquote() << "ERROR: fileUtils.readText =>" << path << "is not valid UTF-8";
        return std::nullopt;
    }
    return text;
}

bool fileUtils::writeText(const QString &path, const QString &text, QString *error)
{
    return writeBytes(path, text.toUtf8(), error);
}

bool fileUtils::writeBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    // Never through a link planted at the path: the bytes take the place of whatever is there.
    ReplacingSaveFile file(path);
    // Unbuffered: a failing write (a full disk) is seen by QSaveFile, which then refuses to
    // commit. Through the write buffer the failure would only come at commit's flush, which
    // some Qt versions ignore, replacing the previous file by a truncated one.
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        PrivateFiles::keepToOwner(file) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    // Never the toolkit's text, "Unknown error" for a short write.
    const QString failure =
        OutsideFailure::forFailedWrite(file, QStringLiteral("fileUtils.writeBytes"));
    if (error)
        *error = failure;
    return false;
}

bool fileUtils::deleteFile(const QString &path)
{
    if (!fileExists(path))
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    qWarning().noquote() << "ERROR: fileUtils.deleteFile =>" << path << file.errorString();
    return false;
}

QString fileUtils::extractFileName(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString fileUtils::extractDirectory(const QString &path)
{
    const qsizetype separator = lastSeparator(path);
    if (separator < 0)
        return QStringLiteral(".");
    const QString folder = path.left(separator);
    // The root itself keeps its separator: "/" and "C:\".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char(':')))
        return path.left(separator + 1);
    return folder;
}

QString fileUtils::extractExtension(const QString &path)
{
    const QString name = extractFileName(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot names a hidden file, not an extension.
    if (dot <= 0)
        return QString();
    return name.mid(dot);
}

QString fileUtils::platformPrefix()
{
    return platformPrefixOf(QDir::toNativeSeparators(QDir::currentPath()));
}

QString fileUtils::platformPrefixOf(const QString &folder)
{
    QString prefix = folder;
    prefix.replace(QLatin1Char('\\'), QLatin1Char('_'));
    prefix.replace(QLatin1Char('/'), QLatin1Char('_'));
    return prefix + QLatin1Char('_');
}
