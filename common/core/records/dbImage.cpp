#include "common/core/records/dbImage.h"

QString dbImage::dataToString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray dbImage::dataFromString(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return {};
    const QString text = value.toString();

    QByteArray ascii = text.toLatin1();
    const bool asciiOnly =
        ascii.size() == text.size() &&
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (asciiOnly && ascii.size() % 4 == 0) {
        ascii.replace('-', '+').replace('_', '/');
        const auto decoded = QByteArray::fromBase64Encoding(
            ascii, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            return *decoded;
    }

    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype index = 0; index < text.size(); ++index)
        bytes[index] = char(text.at(index).unicode() & 0xff);
    return bytes;
}
