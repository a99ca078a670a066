#pragma once

#include "common/core/sql/RowMap.h"
#include "common/core/sql/sqlite.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <string>

// The compact JSON text of a row map, as nlohmann's dump writes it, appended to a QString or
// straight to UTF-8 bytes (a backup's text): the same characters either way, so that a row
// written to the bytes needs no text of its own first.
namespace RowJsonText {

inline void put(QString &out, QStringView text)
{
    out += text;
}

inline void put(QByteArray &out, QStringView text)
{
    // ASCII, most of a row, copied as it is; any other character through the encoder, with
    // room for its longest form.
    const qsizetype start = out.size();
    out.resize(start + 3 * text.size());
    char *write = out.data() + start;
    qsizetype index = 0;
    for (; index < text.size() && text[index].unicode() < 0x80; ++index)
        *write++ = char(text[index].unicode());
    if (index < text.size()) {
        QStringEncoder encoder(QStringEncoder::Utf8);
        write = encoder.appendToBuffer(write, text.sliced(index));
    }
    out.truncate(write - out.constData());
}

inline void putAscii(QString &out, QLatin1String text)
{
    out += text;
}

inline void putAscii(QByteArray &out, QLatin1String text)
{
    out.append(text.data(), text.size());
}

inline void putAscii(QString &out, char c)
{
    out += QLatin1Char(c);
}

inline void putAscii(QByteArray &out, char c)
{
    out += c;
}

// Whether a JSON string escapes this character (as nlohmann's compact dump does): the quote,
// the backslash and the control characters.
constexpr bool escaped(char16_t c)
{
    return c < 0x20 || c == u'"' || c == u'\\';
}

// The escape of a character that escaped() gives: its short form where JSON has one, else
// \u00xx.
template <class Out> void appendEscape(Out &out, char16_t c)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    switch (c) {
    case u'"':
        putAscii(out, QLatin1String("\\\""));
        break;
    case u'\\':
        putAscii(out, QLatin1String("\\\\"));
        break;
    case u'\b':
        putAscii(out, QLatin1String("\\b"));
        break;
    case u'\t':
        putAscii(out, QLatin1String("\\t"));
        break;
    case u'\n':
        putAscii(out, QLatin1String("\\n"));
        break;
    case u'\f':
        putAscii(out, QLatin1String("\\f"));
        break;
    case u'\r':
        putAscii(out, QLatin1String("\\r"));
        break;
    default:
        putAscii(out, QLatin1String("\\u00"));
        putAscii(out, hexDigits[(c >> 4) & 0xF]);
        putAscii(out, hexDigits[c & 0xF]);
        break;
    }
}

// A JSON string as nlohmann's compact dump writes it: escaped() characters escaped, everything
// else as is.
template <class Out> void appendString(Out &out, QStringView text)
{
    putAscii(out, '"');
    qsizetype plain = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t c = text[index].unicode();
        if (!escaped(c))
            continue;
        put(out, text.mid(plain, index - plain));
        plain = index + 1;
        appendEscape(out, c);
    }
    put(out, text.mid(plain));
    putAscii(out, '"');
}

inline void putBytes(QByteArray &out, const char *bytes, qsizetype size)
{
    out.append(bytes, size);
}

// A JSON string of UTF-8 bytes, escaped as appendString escapes their characters: the same
// bytes as appendString of their text when they are valid UTF-8 (the caller checks).
template <class Out> void appendUtf8String(Out &out, const char *bytes, qsizetype size)
{
    putAscii(out, '"');
    qsizetype plain = 0;
    for (qsizetype index = 0; index < size; ++index) {
        const auto c = char16_t(static_cast<unsigned char>(bytes[index]));
        if (!escaped(c))
            continue;
        putBytes(out, bytes + plain, index - plain);
        plain = index + 1;
        appendEscape(out, c);
    }
    putBytes(out, bytes + plain, size - plain);
    putAscii(out, '"');
}

// A number as the encoder writes it (shortest text, ".0" on whole numbers, null for what is not
// finite), through the encoder's own conversion without a JSON value and a string per number.
template <class Out> void appendDouble(Out &out, double value)
{
    if (!std::isfinite(value)) {
        putAscii(out, QLatin1String("null"));
        return;
    }
    std::array<char, 64> number;
    const char *end =
        nlohmann::detail::to_chars(number.data(), number.data() + number.size(), value);
    putAscii(out, QLatin1String(number.data(), qsizetype(end - number.data())));
}

template <class Out> void appendValue(Out &out, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        putAscii(out, QLatin1String("null"));
        return;
    case QMetaType::Bool:
        putAscii(out, value.toBool() ? QLatin1String("true") : QLatin1String("false"));
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar: {
        const QByteArray number = QByteArray::number(value.toLongLong());
        putAscii(out, QLatin1String(number));
        return;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar: {
        const QByteArray number = QByteArray::number(value.toULongLong());
        putAscii(out, QLatin1String(number));
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        appendDouble(out, value.toDouble());
        return;
    case QMetaType::QByteArray:
        appendString(out, QString::fromLatin1(value.toByteArray().toBase64()));
        return;
    case QMetaType::QDateTime:
        appendString(out, sqlite::dateTimeToSqliteString(value.toDateTime()));
        return;
    case QMetaType::QString:
        appendString(out, *static_cast<const QString *>(value.constData()));
        return;
    default:
        appendString(out, value.toString());
        return;
    }
}

// `{"name":value,...}` with the columns in order.
template <class Out> void append(Out &out, const RowMap &row)
{
    putAscii(out, '{');
    const QStringList &names = row.names();
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (index > 0)
            putAscii(out, ',');
        appendString(out, names.at(index));
        putAscii(out, ':');
        appendValue(out, row.valueAt(index));
    }
    putAscii(out, '}');
}

} // namespace RowJsonText
