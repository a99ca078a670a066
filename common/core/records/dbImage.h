#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Image columns kept as Base64 text.
class dbImage
{
public:
    // The bytes in standard Base64 (RFC 4648).
    static QString dataToString(const QByteArray &bytes);
    // A text that decodes as Base64 (standard or URL-safe alphabet, padded to a multiple of
    // 4): the decoded bytes; any other text: its UTF-16 code units cut to their low 8 bits;
    // none and every other value (a stored blob included): an empty byte list.
    static QByteArray dataFromString(const QVariant &value);
};
