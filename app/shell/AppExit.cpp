#include "app/shell/AppExit.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/InFlightWork.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/RouteBarrier.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/feedback/ZuBusyIndicator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QThreadPool>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

bool waiting = false;
// The teardown after the event loop has ended (teardownEnded).
std::atomic<bool> tornDown{false};
// When the end was asked: the process ends by closeDeadline after it.
std::optional<std::chrono::steady_clock::time_point> endAsked;

std::function<void(int)> &exitFunction()
{
    static std::function<void(int)> exit = [](int code) { QCoreApplication::exit(code); };
    return exit;
}

// Ends the process at once with `code`, its output flushed, without any teardown: a lock of
// the data folder left behind names a process that is gone, which the next copy takes over.
[[noreturn]] void endNow(int code)
{
    std::fflush(nullptr);
    std::_Exit(code);
}

void endProcess()
{
    endAsked = std::chrono::steady_clock::now();
    const std::function<void(int)> exit = exitFunction();
    exit(0);
}

QCoro::Task<void> finishThenEnd(QPointer<QWidget> window)
{
    waiting = true;
    if (window) {
        // The notice is what the user sees until the end, whatever dialog was open (a file
        // dialog included); the work in flight goes on without it.
        RouteBarrier::closeHeldWindows();
        Pages::popUntilRoot(window);
        (new FinishingNotice(window))->show();
    }
    const bool done = co_await InFlightWork::waitUntilIdle(AppExit::longestWait());
    if (!done)
        qDebug("ERROR (AppExit.request) : work still in flight when the wait ended");
    waiting = false;
    endProcess();
}

} // namespace

void AppExit::request(QPointer<QWidget> window)
{
    if (waiting)
        return;
    if (InFlightWork::idle()) {
        endProcess();
        return;
    }
    finishThenEnd(window);
}

bool AppExit::finishing()
{
    return waiting;
}

std::chrono::milliseconds AppExit::longestWait()
{
    return ApiAccess.transferTimeout + storeMargin;
}

void AppExit::leaveWorkersBehind(int code)
{
    using namespace std::chrono;
    const steady_clock::time_point endBy = endAsked.value_or(steady_clock::now()) + closeDeadline;
    SqliteConnection::endStatementsOfOtherThreads();
    QThreadPool &pool = *QThreadPool::globalInstance();
    pool.clear();
    // The toolkit's teardown would wait for what still runs (work that reads no file).
    const auto left = duration_cast<milliseconds>(endBy - steady_clock::now());
    if (!pool.waitForDone(int(std::clamp(left, milliseconds(0), workersGrace).count()))) {
        qDebug("AppExit.leaveWorkersBehind : work still running on worker threads, not waited for");
        endNow(code);
    }
    // The teardown also waits for the threads of other pools (the accounting reader's), whose
    // reads have just been ended, and frees what the window held: bounded all the same.
    std::thread([code, endBy] {
        std::this_thread::sleep_until(endBy);
        if (!tornDown.load())
            endNow(code);
    }).detach();
}

void AppExit::teardownEnded()
{
    tornDown.store(true);
}

void AppExit::setExitFunction(std::function<void(int)> exit)
{
    exitFunction() = exit ? std::move(exit) : [](int code) { QCoreApplication::exit(code); };
    waiting = false;
    endAsked.reset();
}

FinishingNotice::FinishingNotice(QWidget *window)
    : QWidget(window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(window->rect());
    window->installEventFilter(this);
    auto *column = new QVBoxLayout(this);
    column->addStretch(1);
    column->addWidget(new ZuBusyIndicator(this), 0, Qt::AlignHCenter);
    column->addWidget(new ZuText(title(),
                                 {.textAlign = ZuTextAlign::center,
                                  .textColor = 0xFF3C3C3C,
                                  .textFontSize = 16,
                                  .textMargin = QMargins(0, 15, 0, 0)},
                                 this),
                      0, Qt::AlignHCenter);
    column->addWidget(new ZuText(reason(),
                                 {.textAlign = ZuTextAlign::center,
                                  .textColor = 0xFF787878,
                                  .textFontSize = 12,
                                  .textMargin = QMargins(0, 5, 0, 0)},
                                 this),
                      0, Qt::AlignHCenter);
    column->addStretch(1);
    raise();
}

QString FinishingNotice::title()
{
    return QStringLiteral("Fermeture de l'application en cours...");
}

QString FinishingNotice::reason()
{
    return QStringLiteral(
        "Un envoi à l'Urssaf est en cours\u00A0: sa réponse est enregistrée avant "
        "la fermeture.");
}

bool FinishingNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void FinishingNotice::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0xFF, 0xFF, 0xFF, 0xE6));
}
