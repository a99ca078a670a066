#pragma once

#include <QString>

// What `post` must do with a row.
enum class sqlDataSetStates {
    none,   // stored and unchanged, or not to be written
    insert, // to be inserted by post
    update, // to be updated by post
};

// "sqlDataSetStates." followed by the member's name.
QString toString(sqlDataSetStates state);

// Base of the row models. A model is a plain struct: one field per column, named and ordered
// as the table's columns, with neutral defaults (Id -1, texts "", flags false, dates none),
// and a descriptor table of its columns (see sqlColumn.h). Models of the program's own tables
// carry Id, IdKey, AddDate, ModDate, Deleted and DeletedDate; a negative Id means "not stored
// yet".
struct sqlDataSetModel
{
    sqlDataSetStates state = sqlDataSetStates::none;
};
