#pragma once

#include <QString>
#include <QStringList>

// A maintenance file sent by the support service: a UTF-8 text whose first line is exactly
// the marker, followed by SQL statements, one per line; lines without ";" (comments, blank
// lines, pieces of statements spread over several lines) are skipped. Carriage returns are
// removed before the text is split at line feeds.
class MaintenanceScript
{
public:
    static const QString marker; // "** sqlite database update file **"

    // What running a script did.
    struct Run
    {
        enum class Outcome {
            done,          // every statement ran
            notConforming, // the first line is not the marker: nothing ran
            failed,        // a statement failed: the ones before it stay applied
        };
        Outcome outcome = Outcome::notConforming;
        // Statements that ran to their end.
        int executed = 0;
        // The database's error text of the failing statement.
        QString error;
    };

    // The lines of `text`, carriage returns removed.
    static QStringList lines(const QString &text);
    // Whether the first line is the marker, exactly.
    static bool conforms(const QStringList &lines);
    // The lines after the first that hold ";", in file order.
    static QStringList statements(const QStringList &lines);

    // Runs the statements of a conforming text one by one on the main database, without an
    // enclosing transaction, and stops at the first failure. Other database files cannot be
    // attached meanwhile, so a statement can only change the program's own database.
    static Run run(const QString &text);
};
