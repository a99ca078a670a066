#pragma once

#include <QString>

// The application's own database file.
namespace DatabaseFile {

// The application alias: the stem of the database file name.
inline constexpr char applicationAlias[] = "quarvo_desk";

// "quarvo_desk.db", the name handed to sqlite::databaseInitialise at start-up.
QString fileName();

} // namespace DatabaseFile
