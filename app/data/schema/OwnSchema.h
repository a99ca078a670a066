#pragma once

#include "app/data/schema/SchemaTable.h"

#include <QList>
#include <QStringList>

// The business tables of the program's own database, as data. Every column is nullable
// without a default; the only constraint is the primary key.
namespace OwnSchema {

// DATABASE, COMBODATA, CUSTOMER, PAYMENT_REQUEST, PAYMENT_REQUEST_DETAIL, in creation order.
// DATABASE creates its identity row right after the table.
const QList<SchemaTable> &tables();

// The tables that hold user data, in the order they are emptied: the business tables, the
// user files and the attribute store (settings). DATABASE and DATABASEINFO are not among
// them: the file keeps its identity.
const QStringList &userDataTables();

} // namespace OwnSchema
