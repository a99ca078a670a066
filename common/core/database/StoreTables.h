#pragma once

// Names of the tables of the attribute store and of the file's identity table.
namespace StoreTables {

inline constexpr char objectClass[] = "OBJECT_CLASS";
inline constexpr char objectAttribute[] = "OBJECT_ATTRIBUTE";

inline constexpr char valBinary[] = "OBJECT_VAL_BINARY";
inline constexpr char valBoolean[] = "OBJECT_VAL_BOOLEAN";
inline constexpr char valDatetime[] = "OBJECT_VAL_DATETIME";
inline constexpr char valFloat[] = "OBJECT_VAL_FLOAT";
inline constexpr char valInteger[] = "OBJECT_VAL_INTEGER";
inline constexpr char valMemo[] = "OBJECT_VAL_MEMO";
inline constexpr char valString[] = "OBJECT_VAL_STRING";
inline constexpr char valColor[] = "OBJECT_VAL_COLOR";

inline constexpr char databaseInfo[] = "DATABASEINFO";

} // namespace StoreTables
