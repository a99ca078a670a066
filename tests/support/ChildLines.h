#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>

#include <optional>

// The words of the first line a child process prints that starts with `tag` and has `words`
// words (the tag included), read as it comes; nullopt when the child ends first or two minutes
// pass.
inline std::optional<QList<QByteArray>> awaitChildLine(QProcess &child, const QByteArray &tag,
                                                       qsizetype words)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray received;
    while (clock.elapsed() < 120000) {
        if (!child.waitForReadyRead(200) && child.state() == QProcess::NotRunning)
            return std::nullopt;
        received += child.readAllStandardOutput();
        for (const QByteArray &line : received.split('\n')) {
            const QList<QByteArray> found = line.trimmed().split(' ');
            if (found.size() == words && found.first() == tag)
                return found;
        }
    }
    return std::nullopt;
}
