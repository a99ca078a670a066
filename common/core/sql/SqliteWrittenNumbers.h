#pragma once

#include "common/core/values/WrittenNumber.h"

#include <QString>

#include <vector>

struct sqlite3;

// SQL functions that read numbers another program stored as text (WrittenNumber), installed
// on every connection:
//
//   qvo_number(X), qvo_rate(X): X itself when it is an integer or a real; the real a text
//     stands for as people write it ("1 234,56" -> 1234.56; a rate may end with "%"); 0 for a
//     blank text, as SQLite's arithmetic counts it; NULL for NULL, a text that stands for no
//     number or for two ("1,234.56"), and a blob.
//   qvo_unreadable(name1, rate1, X1, name2, rate2, X2, ...): for the first X that is a text
//     qvo_number (qvo_rate when its rate is 1) cannot read, or a blob, its name, the separator
//     U+001F and the start of the text (at most SqliteWrittenNumbers::shownCharacters
//     characters); NULL when every X reads.
//
// SQLite's own arithmetic reads such a text by its first digits alone ("1 234,56" counts 1).
namespace SqliteWrittenNumbers {

// The characters of an unreadable value qvo_unreadable gives back, at most.
constexpr int shownCharacters = 40;
// What separates the name from the value in qvo_unreadable's result.
constexpr char16_t separator = u'\u001F';

// Installs both functions on `db` (SqliteConnection does it for every connection it opens).
void install(sqlite3 *db);

// A stored value read as a number: its column and what it stands for.
struct Column
{
    QString name; // what qvo_unreadable calls it
    QString reference;
    WrittenNumber::Kind kind = WrittenNumber::Kind::amount;
};

// "(CASE WHEN <column> >= '' THEN qvo_number(<column>) ELSE <column> END)" (qvo_rate for a
// rate): a number stored as a number stays as it is, without a call (a number sorts before any
// text, NULL passes no comparison); a text or a blob is read.
QString number(const QString &column, WrittenNumber::Kind kind = WrittenNumber::Kind::amount);
// qvo_unreadable over the columns, called only for a row holding a text or a blob in one of
// them; NULL otherwise.
QString unreadable(const std::vector<Column> &columns);

} // namespace SqliteWrittenNumbers
