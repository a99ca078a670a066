#include "app/data/api/ApiTransport.h"

#include <QStringDecoder>

namespace {

// The value of the "charset" parameter of a Content-Type, lower-cased and unquoted, or empty.
QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray parameter = parts.at(i).trimmed();
        const qsizetype equal = parameter.indexOf('=');
        if (equal < 0 || parameter.left(equal).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equal + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    return {};
}

bool isLatin1Name(const QByteArray &charset)
{
    return charset == "iso-8859-1" || charset == "iso8859-1" || charset == "iso_8859-1" ||
           charset == "latin1" || charset == "latin-1" || charset == "l1";
}

bool isAsciiName(const QByteArray &charset)
{
    return charset == "us-ascii" || charset == "ascii" || charset == "ansi_x3.4-1968";
}

} // namespace

std::optional<QString> ApiTransport::decodeBody(const QByteArray &contentType,
                                                const QByteArray &body)
{
    const QByteArray charset = charsetOf(contentType);
    if (isLatin1Name(charset))
        return QString::fromLatin1(body);
    if (isAsciiName(charset)) {
        for (const char byte : body) {
            if (static_cast<unsigned char>(byte) > 0x7F)
                return std::nullopt;
        }
        return QString::fromLatin1(body);
    }
    // JSON is UTF-8 unless told otherwise (RFC 8259).
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
