#pragma once

#include <QString>

#include <QCoroTask>

#include <chrono>

// Whether another program holds the application's own database file: a connection of its own
// takes the file's write lock and lets it go at once. A program that holds the file (its
// exclusive lock, or a write of its own under way) keeps it from it for as long as it holds
// it; waiting for it blocks nothing but the thread that asks.
namespace OwnDatabaseHold {

enum class State {
    free,
    // Still held by another program after the wait.
    held,
};

// How long a check waits for the other program before it says the file is held.
constexpr std::chrono::milliseconds wait{2000};

// The check of `path`, waiting `waitFor` at most, on the calling thread. A file that does not
// exist yet, or that cannot be opened or written for another reason, counts as free: the
// start-up then makes it or tells that reason. Never throws.
State checkNow(const QString &path, std::chrono::milliseconds waitFor = wait);
// The same on a worker thread.
QCoro::Task<State> check(QString path, std::chrono::milliseconds waitFor = wait);

// What the user reads while the file is held, with the file named and what to do.
QString heldText();

} // namespace OwnDatabaseHold
