/*
 * Prints a QString in double quotes, as UTF-8, in assertion failures.
 */
#include "tests/search/QStringPrinter.h"

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
