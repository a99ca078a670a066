#pragma once

// Keys of the start-up trace kept in the per-user preference store. They are written as they
// are, without the per-installation prefix; each holds the last value written.
namespace StartupTrace {
inline constexpr char isWindows[] = "isWindows";
inline constexpr char applicationSupportDirectory[] = "applicationSupportDirectory";
inline constexpr char initDataPathTrace[] = "initDataPath_trace";
inline constexpr char dataPath[] = "dataPath";
inline constexpr char checkAndCreate[] = "checkAndCreate";
inline constexpr char isexists[] = "isexists";
inline constexpr char exist[] = "exist";
inline constexpr char exists[] = "exists";
inline constexpr char notexists[] = "notexists";
inline constexpr char directoryPath[] = "directory.path";
inline constexpr char dbSqlitePath[] = "dbSqlitePath";
inline constexpr char dbPath[] = "dbPath";
inline constexpr char sqliteInit[] = "sqliteInit";
inline constexpr char openDatabase[] = "openDatabase";
inline constexpr char objectAttribute[] = "OBJECT_ATTRIBUTE";
inline constexpr char objectClass[] = "OBJECT_CLASS";
} // namespace StartupTrace
