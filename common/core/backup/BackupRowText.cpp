/*
 * Turns the current row of a SQLite statement into one JSON object and appends it to a caller's
 * byte array. For each field in order, append() writes the field's prefix and then its value,
 * which appendField() chooses by column kind, leaving dates to appendDate(). Text goes through a
 * cursor that holds raw pointers into the array, so the array has its proper length again only
 * after commit() or rollback(). One value that cannot be reproduced undoes the whole row. The
 * cache of checked days outlives a row and has no lock, so one writer serves one thread at a time.
 */
#include "common/core/backup/BackupRowText.h"

#include "common/core/records/linkPrimaryKeyGuid.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QTime>

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstring>

// Appends to a byte array through a pointer, the array's size grown ahead in steps: a row is
// many small pieces, and the array's own append costs more than the copy of each. The writers
// of RowJsonText reach it through the functions below.
class RowTextCursor
{
public:
    explicit RowTextCursor(QByteArray &out)
        : _out(out)
        , _start(out.size())
    {
        // Sets both pointers. From here the array is longer than its text, and the destructor does
        // not trim it, so each way out must pass commit() or rollback().
        makeRoom(0);
    }

    // The array ends where the cursor is.
    void commit() { _out.truncate(_at - _out.constData()); }
    // The array as it was.
    void rollback() { _out.truncate(_start); }

    void write(const char *bytes, qsizetype size)
    {
        // Compares the room left, not a pointer moved past the end, which would be undefined.
        if (_end - _at < size)
            makeRoom(size);
        std::memcpy(_at, bytes, std::size_t(size));
        _at += size;
    }
    void write(char c)
    {
        if (_at == _end)
            makeRoom(1);
        *_at++ = c;
    }

    friend void put(RowTextCursor &out, QStringView text)
    {
        // ASCII, a GUID or most of a text, copied as it is; anything else encoded apart.
        if (out._end - out._at < text.size())
            out.makeRoom(text.size());
        // Works on a local pointer: when a non-ASCII character turns up halfway, the cursor has
        // not moved, and the encoded text overwrites the characters already copied.
        char *write = out._at;
        for (const QChar c : text) {
            if (c.unicode() >= 0x80) {
                write = nullptr;
                break;
            }
            *write++ = char(c.unicode());
        }
        if (write) {
            out._at = write;
            return;
        }
        // Encoded into a separate array because the UTF-8 length is not known beforehand and may
        // exceed the room made for one byte per character.
        QByteArray bytes;
        RowJsonText::put(bytes, text);
        out.write(bytes.constData(), bytes.size());
    }
    friend void putAscii(RowTextCursor &out, QLatin1String text)
    {
        out.write(text.data(), text.size());
    }
    friend void putAscii(RowTextCursor &out, char c) { out.write(c); }
    friend void putBytes(RowTextCursor &out, const char *bytes, qsizetype size)
    {
        out.write(bytes, size);
    }

private:
    void makeRoom(qsizetype size)
    {
        // Measured before the resize, which may move the buffer and leave the old pointers
        // dangling. On the first call there is no pointer yet and the array's own size counts.
        const qsizetype used = _at ? _at - _out.constData() : _out.size();
        // Grows by at least 1024 bytes: with 5000 used and 10 asked for, the size becomes 6024,
        // and the next small pieces need no resize.
        _out.resize(used + std::max<qsizetype>(size, 1024));
        _at = _out.data() + used;
        _end = _out.data() + _out.size();
    }

    // The array must outlive the cursor, and nothing else may change it meanwhile.
    QByteArray &_out;
    qsizetype _start;
    char *_at = nullptr;
    char *_end = nullptr;
};

namespace {

void appendInteger(RowTextCursor &out, qint64 value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.write(digits, end - digits);
}

// The number of `count` digits from `from`, or -1 when one is not a digit.
int storedDateDigits(const char *text, int from, int count)
{
    // For "2024-03-07", from 5 and count 2 read '0' and '3' and give 3. A sign or a space gives
    // -1. The caller makes sure that the range lies inside the text.
    int value = 0;
    for (int index = from; index < from + count; ++index) {
        if (text[index] < '0' || text[index] > '9')
            return -1;
        value = value * 10 + (text[index] - '0');
    }
    return value;
}

void putDigits(char *to, int value, int count)
{
    // Fills from the right, so short values get leading zeros: 7 in 3 digits becomes "007". The
    // value must not be negative, and digits beyond the count are dropped.
    for (int index = count - 1; index >= 0; --index) {
        to[index] = char('0' + value % 10);
        value /= 10;
    }
}

// Text as the model reads it: valid UTF-8 (the model's text would hold replacement characters
// for anything else) without a byte order mark in front.
bool plainUtf8(const char *bytes, int size)
{
    if (size >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF')
        return false;
    // Pure ASCII needs only this scan. The first higher byte hands the whole text to the full
    // check.
    for (int index = 0; index < size; ++index) {
        if (static_cast<unsigned char>(bytes[index]) >= 0x80)
            return QByteArrayView(bytes, size).isValidUtf8();
    }
    return true;
}

// The stored form of a date, quoted.
void appendDateText(RowTextCursor &out, int year, int month, int day, int hour, int minute,
                    int second, int msec)
{
    // The offsets below count the opening quote, so the year starts at 1 and the month at 6. Every
    // date leaves in this one form: "2024-03-07T09:05:00" is written as "2024-03-07 09:05:00.000".
    char written[] = "\"0000-00-00 00:00:00.000\"";
    putDigits(written + 1, year, 4);
    putDigits(written + 6, month, 2);
    putDigits(written + 9, day, 2);
    putDigits(written + 12, hour, 2);
    putDigits(written + 15, minute, 2);
    putDigits(written + 18, second, 2);
    putDigits(written + 21, msec, 3);
    // Leaves out the terminating zero of the array.
    out.write(written, sizeof written - 1);
}

} // namespace

BackupRowText::BackupRowText(std::vector<Field> fields, int idColumn, qint64 blankId,
                             bool missingDatesAsNullText)
    : _fields(std::move(fields))
    , _idColumn(idColumn)
    , _blankId(blankId)
    , _missingDatesAsNullText(missingDatesAsNullText)
{
}

bool BackupRowText::append(QByteArray &out, sqlite3_stmt *row)
{
    // Tested before the cursor exists, so a row without a usable id leaves the array untouched.
    if (sqlite3_column_type(row, _idColumn) != SQLITE_INTEGER ||
        sqlite3_column_int64(row, _idColumn) == _blankId)
        return false;
    RowTextCursor cursor(out);
    for (const Field &field : _fields) {
        cursor.write(field.prefix.constData(), field.prefix.size());
        if (!appendField(cursor, row, field)) {
            cursor.rollback();
            return false;
        }
    }
    // The matching opening brace came with the first field's prefix.
    cursor.write('}');
    cursor.commit();
    return true;
}

bool BackupRowText::appendField(RowTextCursor &out, sqlite3_stmt *row, const Field &field)
{
    // A link whose GUID is unknown, empty or an ignored "null" falls through and writes the value
    // of its source column instead.
    if (field.keys) {
        if (sqlite3_column_type(row, field.keyColumn) != SQLITE_INTEGER)
            return false;
        const QString *guid = field.keys->guidOf(sqlite3_column_int64(row, field.keyColumn));
        if (guid && !guid->isEmpty() && !(field.nullGuidIsNone && *guid == u"null")) {
            RowJsonText::appendString(out, *guid);
            return true;
        }
    }
    // The stored type is checked before a value is read because SQLite converts silently: the text
    // "12" read as an integer would give 12.
    const int type = sqlite3_column_type(row, field.value);
    switch (field.kind) {
    case sqlColumnKind::integer:
        if (type != SQLITE_INTEGER)
            return false;
        appendInteger(out, sqlite3_column_int64(row, field.value));
        return true;
    case sqlColumnKind::text: {
        // Any value but a text reads as an empty text.
        if (type != SQLITE_TEXT) {
            out.write("\"\"", 2);
            return true;
        }
        // The text is fetched before its size, so that the size is that of the UTF-8 form.
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(row, field.value));
        const int size = sqlite3_column_bytes(row, field.value);
        if (!plainUtf8(bytes, size))
            return false;
        RowJsonText::appendUtf8String(out, bytes, size);
        return true;
    }
    // A whole number stored as an integer is accepted and widened, while null, text and blobs
    // refuse the row.
    case sqlColumnKind::real:
        if (type == SQLITE_FLOAT)
            RowJsonText::appendDouble(out, sqlite3_column_double(row, field.value));
        else if (type == SQLITE_INTEGER)
            RowJsonText::appendDouble(out, double(sqlite3_column_int64(row, field.value)));
        else
            return false;
        return true;
    case sqlColumnKind::boolean:
        if (type != SQLITE_INTEGER)
            return false;
        // Only 1 is true; 0, 2 or -1 are written as false.
        if (sqlite3_column_int64(row, field.value) == 1)
            out.write("true", 4);
        else
            out.write("false", 5);
        return true;
    case sqlColumnKind::dateTime:
        return appendDate(out, row, field);
    case sqlColumnKind::bytes:
        return false;
    }
    return false;
}

bool BackupRowText::appendDate(RowTextCursor &out, sqlite3_stmt *row, const Field &field)
{
    const int type = sqlite3_column_type(row, field.value);
    if (type == SQLITE_NULL && field.noneWhenMissing) {
        if (_missingDatesAsNullText)
            out.write("\"null\"", 6);
        else
            out.write("null", 4);
        return true;
    }
    if (type == SQLITE_NULL) {
        // A date that has no value where one is due reads as the time of the read.
        const QDateTime now = QDateTime::currentDateTime();
        // Date and time come from the same reading of the clock, so midnight cannot fall between
        // them.
        const QDate today = now.date();
        const QTime time = now.time();
        appendDateText(out, today.year(), today.month(), today.day(), time.hour(), time.minute(),
                       time.second(), time.msec());
        return true;
    }
    if (type != SQLITE_TEXT)
        return false;
    // The stored form "yyyy-MM-dd HH:mm:ss" with an optional ".zzz" ('T' may part the day from
    // the time), read as the model reads it.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, field.value));
    const int size = sqlite3_column_bytes(row, field.value);
    // 19 is the length without milliseconds, 23 with them. Testing it first keeps the fixed
    // positions read below inside the text.
    if (size != 19 && size != 23)
        return false;
    if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') ||
        text[13] != ':' || text[16] != ':' || (size == 23 && text[19] != '.'))
        return false;
    const int year = storedDateDigits(text, 0, 4);
    const int month = storedDateDigits(text, 5, 2);
    const int day = storedDateDigits(text, 8, 2);
    const int msec = size == 23 ? storedDateDigits(text, 20, 3) : 0;
    const int hour = storedDateDigits(text, 11, 2);
    const int minute = storedDateDigits(text, 14, 2);
    const int second = storedDateDigits(text, 17, 2);
    // A part that was not all digits is -1 and fails here, in the year test or in one of Qt's
    // validity checks. steadyDay() comes last because it needs a real date and may have to ask the
    // time zone.
    if (year < 1 || !QDate::isValid(year, month, day) ||
        !QTime::isValid(hour, minute, second, msec) || !steadyDay(year, month, day))
        return false;
    appendDateText(out, year, month, day, hour, minute, second, msec);
    return true;
}

bool BackupRowText::steadyDay(int year, int month, int dayOfMonth)
{
    // 2024-03-07 becomes 20240307; four-digit years keep the key within an int.
    const int key = (year * 100 + month) * 100 + dayOfMonth;
    const auto known = _steadyDays.constFind(key);
    if (known != _steadyDays.cend())
        return *known;
    const QDate day(year, month, dayOfMonth);
    const QDate next = day.addDays(1);
    const QDateTime start(day, QTime(0, 0));
    const QDateTime end(next, QTime(0, 0));
    // Both midnights must exist in local time, share one offset and lie 86,400,000 ms apart. A day
    // that loses an hour to summer time has 82,800,000 and is refused.
    const bool steady = start.isValid() && end.isValid() && start.date() == day &&
                        start.time() == QTime(0, 0) && end.date() == next &&
                        end.time() == QTime(0, 0) && start.offsetFromUtc() == end.offsetFromUtc() &&
                        start.msecsTo(end) == 24 * 3600 * 1000;
    // Refusals are remembered too, so many rows of one day cost a single check.
    _steadyDays.insert(key, steady);
    return steady;
}
