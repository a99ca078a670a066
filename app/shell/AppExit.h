#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

// The end of the process, asked for by the window's close button and by "Quitter": exit code 0.
// It ends at once, unless work that must not be cut off is in flight (InFlightWork: a payment
// request or a registration being sent and stored); then the open dialogs are closed, a notice
// over the main window tells that the application is finishing, and the process ends once that work
// is done, at the latest after the URSSAF call's time-out plus the time to store its answer.
// Further requests meanwhile change nothing. UI thread only.
class AppExit
{
public:
    // Time allowed, after the call's time-out, for the local writes that store its answer.
    static constexpr std::chrono::seconds storeMargin{5};

    static void request(QPointer<QWidget> window);
    // A request is waiting for work in flight.
    static bool finishing();
    // The longest wait: the URSSAF call's time-out plus storeMargin.
    static std::chrono::milliseconds longestWait();

    // What follows the end of the event loop, before the toolkit is torn down (which waits for
    // every worker thread): the statements of the worker threads end at once
    // (SqliteConnection::endStatementsOfOtherThreads) and the work queued for them is dropped.
    // When work still runs after workersGrace, the process ends there with `code`, its output
    // flushed; otherwise the teardown follows, and ends the same way at closeDeadline after the
    // end was asked (request, or this call when nothing asked it) unless teardownEnded() was
    // called by then: whatever runs then (a teardown freeing the rows of a large file, a worker
    // waiting for the accounting file another program is saving) is not waited for. The results
    // of that work have nobody left to go to, and SQLite undoes an unfinished write at the next
    // opening.
    static void leaveWorkersBehind(int code);
    static constexpr std::chrono::milliseconds workersGrace{200};
    static constexpr std::chrono::milliseconds closeDeadline{400};
    // The teardown has ended (the toolkit and the window are gone): the process is not ended
    // at the deadline.
    static void teardownEnded();

    // How the process ends (QCoreApplication::exit by default); tests replace it. Resets the
    // finishing state.
    static void setExitFunction(std::function<void(int)> exit);
};

// The notice laid over the main window while the application finishes: a busy indicator and
// "Fermeture de l'application en cours..." with the reason. It covers the window's content and
// takes its pointer events.
class FinishingNotice : public QWidget
{
    Q_OBJECT
public:
    explicit FinishingNotice(QWidget *window);

    static QString title();
    static QString reason();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
