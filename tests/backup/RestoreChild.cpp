// A restore in a process of its own, for the tests that kill it part-way: it restores a backup
// file into an own database file and, once `pause-at` rows are written, says "paused" on its
// output and waits to be killed, its restore still open.
//
//   backup_restore_child <own database> <accounting file> <backup file> <wipe 0|1> <pause-at>

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/backup/BackupControler.h"
#include "common/core/backup/BackupFile.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"

#include <QCoreApplication>
#include <QThread>

#include <QCoroTask>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 6) {
        std::fputs("usage: backup_restore_child <own> <accounting> <backup> <wipe> <pause-at>\n",
                   stderr);
        return 2;
    }
    sqlite::database = SqliteConnection::open(arguments[1]);
    QuarvoCompta::dbPath = arguments[2];
    QuarvoCompta::connected = true;
    const bool wipe = arguments[4] == QStringLiteral("1");
    const int pauseAt = arguments[5].toInt();

    BackupFile::Checked checked = QCoro::waitFor(
        BackupFile::loadAndCheckWithHeader(arguments[3], {}, QStringLiteral("quarvo_desk")));
    if (!checked.accepted()) {
        std::fputs("refused\n", stderr);
        return 3;
    }
    auto controler = std::make_shared<BackupControler>();
    controler->appAlias = QStringLiteral("quarvo_desk");
    controler->progressCallback = [pauseAt](int count, int) {
        if (count < pauseAt)
            return;
        std::fputs("paused\n", stdout);
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    };
    const bool restored = QCoro::waitFor(controler->restore(wipe, std::move(checked.document)));
    std::fputs(restored ? "restored\n" : "failed\n", stdout);
    return restored ? 0 : 1;
}
