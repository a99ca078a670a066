#include "common/core/database/OwnDatabaseHold.h"

#include "common/core/database/OwnDatabaseNotice.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/SqlError.h"
#include "common/core/sql/SqliteConnection.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

OwnDatabaseHold::State OwnDatabaseHold::checkNow(const QString &path,
                                                 std::chrono::milliseconds waitFor)
{
    if (!QFileInfo::exists(path))
        return State::free;
    try {
        SqliteConnection probe(path, {.create = false, .busyTimeoutMs = int(waitFor.count())});
        probe.execute(QStringLiteral("BEGIN IMMEDIATE"));
        probe.execute(QStringLiteral("ROLLBACK"));
    } catch (const SqlError &error) {
        if (OutsideFailure::kindOf(error) == FailureKind::locked)
            return State::held;
    }
    return State::free;
}

QCoro::Task<OwnDatabaseHold::State> OwnDatabaseHold::check(QString path,
                                                           std::chrono::milliseconds waitFor)
{
    // Made before the await: GCC 12 mishandles a lambda made inside an awaited expression.
    QFuture<State> checked = QtConcurrent::run(&checkNow, path, waitFor);
    co_return co_await checked;
}

QString OwnDatabaseHold::heldText()
{
    return QStringLiteral("La base de données de l'application est utilisée par un autre "
                          "programme\u00A0:\n") +
           OwnDatabaseNotice::filePath() +
           QStringLiteral("\n\nFermez ce programme (ou attendez qu'il ait fini), puis cliquez "
                          "sur «\u00A0Réessayer\u00A0». L'application n'a rien modifié.");
}
