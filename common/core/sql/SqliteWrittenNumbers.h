#pragma once

#include <QString>

#include <utility>
#include <vector>

struct sqlite3;

// SQL functions that read numbers another program stored as text (WrittenNumber), installed
// on every connection:
//
//   qvo_number(X): X itself when it is an integer or a real; the real a text stands for as
//     people write it ("1 234,56" -> 1234.56); NULL for NULL, a blank text, a text that stands
//     for no number or for two ("1,234.56"), and a blob.
//   qvo_unreadable(name1, X1, name2, X2, ...): for the first X that is a text qvo_number cannot
//     read, or a blob, its name, the separator U+001F and the start of the text (at most
//     SqliteWrittenNumbers::shownCharacters characters); NULL when every X reads.
//
// SQLite's own arithmetic reads such a text by its first digits alone ("1 234,56" counts 1).
namespace SqliteWrittenNumbers {

// The characters of an unreadable value qvo_unreadable gives back, at most.
constexpr int shownCharacters = 40;
// What separates the name from the value in qvo_unreadable's result.
constexpr char16_t separator = u'\u001F';

// Installs both functions on `db` (SqliteConnection does it for every connection it opens).
void install(sqlite3 *db);

// "(CASE WHEN <column> >= '' THEN qvo_number(<column>) ELSE <column> END)": a number stored as
// a number stays as it is, without a call (a number sorts before any text, NULL passes no
// comparison); a text or a blob is read.
QString number(const QString &column);
// qvo_unreadable over the named columns, called only for a row holding a text or a blob in
// one of them; NULL otherwise.
QString unreadable(const std::vector<std::pair<QString, QString>> &namedColumns);

} // namespace SqliteWrittenNumbers
