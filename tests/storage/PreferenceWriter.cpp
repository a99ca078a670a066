// Crashes in the middle of a preference write: stores a small value, then lowers the process's
// file size limit and stores a value larger than that limit, so the kernel ends the process
// (SIGXFSZ) while the file is being written. Usage: storage_preference_writer <file>
#include "common/core/storage/PreferenceStore.h"

#include <QString>

#include <sys/resource.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    PreferenceStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.setString(QStringLiteral("small"), QStringLiteral("kept")))
        return 3;

    const rlimit limit{64 * 1024, 64 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 4;
    store.setString(QStringLiteral("large"), QString(1024 * 1024, QLatin1Char('x')));
    return 0; // only reached when the write did not crash
}
