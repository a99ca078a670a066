#include "tests/support/accounting/AccountingFileLink.h"

#include "app/data/accounting/link/LinkedFileState.h"
#include "app/data/accounting/link/QuarvoCompta.h"
#include "common/core/sql/SqliteConnection.h"

namespace AccountingFileLink {

std::shared_ptr<SqliteConnection> open(const QString &path)
{
    return SqliteConnection::open(path, QuarvoCompta::fileOptions());
}

std::shared_ptr<SqliteConnection> openLinked()
{
    return open(QuarvoCompta::dbPath);
}

void link(const QString &path)
{
    QuarvoCompta::dbPath = path;
    QuarvoCompta::linkedFile = LinkedFileState::stampOf(path);
    QuarvoCompta::linkId = QuarvoCompta::newLinkId();
    QuarvoCompta::connected = true;
    QuarvoCompta::lastFailure.reset();
    QuarvoCompta::refusal.clear();
}

void unlink()
{
    QuarvoCompta::dbPath.clear();
    QuarvoCompta::linkedFile.reset();
    QuarvoCompta::connected = false;
    QuarvoCompta::linkId = 0;
    QuarvoCompta::lastFailure.reset();
    QuarvoCompta::refusal.clear();
}

} // namespace AccountingFileLink
