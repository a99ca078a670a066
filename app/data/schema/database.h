#pragma once

// Creation, upgrade and emptying of the business tables of the program's own database
// (sqlite::database, which must be open). At start-up the shell runs exist, checkTable and
// updateTable in this order; all are idempotent.
class database
{
public:
    // True when both CUSTOMER and PAYMENT_REQUEST exist (names compared without case).
    static bool exist();
    // Creates every missing table with its indexes, in the schema's order; an existing table
    // is left as it is (its columns are not compared). Each table is created with its indexes
    // in one transaction, so a file never keeps a table without its indexes. Throws SqlError:
    // the tables created before the failing one stay.
    static void checkTable();
    // Adds the columns a table gained after it first shipped (CUSTOMER.AtpRegistrationDate,
    // the unconfirmed send and registration dates) where they are missing; existing rows get
    // NULL. Throws SqlError.
    static void updateTable();
    // Empties the user-data tables that exist (see OwnSchema::userDataTables), resetting their
    // AUTOINCREMENT counters, in one transaction, then compacts and re-indexes the file.
    // DATABASE and DATABASEINFO keep their rows. False when a statement fails: when a deletion
    // fails the transaction is rolled back and every table keeps its rows; false after the
    // commit means the data is gone but the compaction failed. Never throws.
    static bool clear();
    // Empties the program-wide combo-box list and reloads it from COMBODATA; run after the
    // data were emptied or restored. False when the reload query failed.
    static bool initComboBox();
};
