// The application started through its composition root in the current folder, as the start-up
// benchmark runs it: prints one JSON line with the CLOCK_MONOTONIC times (ns) at which the
// main window first painted and at which the home page first painted, and the resident memory
// then, and ends. The keychain is in memory and the network is off (no D-Bus, no URSSAF).
// Usage: startup_probe <accounting file or "-">

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/shell/HomeView.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MyApp.h"
#include "common/core/storage/pathUtils.h"
#include "host/Host.h"
#include "tests/support/fakes/FakeConnectivityProbe.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

class MemoryStore : public SecureStore
{
public:
    QCoro::Task<ReadResult> read(QString) override
    {
        co_return ReadResult{ReadResult::Status::notFound, {}};
    }
    QCoro::Task<bool> write(QString, QString) override { co_return true; }
    QCoro::Task<bool> remove(QString) override { co_return true; }
};

// Notes the first paint of a widget.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<void()> onPaint)
        : _onPaint(std::move(onPaint))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, _onPaint);
        }
        return false;
    }

private:
    std::function<void()> _onPaint;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    applyProductIdentity();
    QApplication application(argc, argv);
    const QString accounting = QApplication::arguments().value(1);
    pathUtils::setApplicationSupportDirectory(QDir::current().filePath(QStringLiteral("support")));
    QuarvoCompta::defaultLocation = accounting == QLatin1String("-") ? QString() : accounting;

    ServiceReplacements replacements;
    auto offline = std::make_unique<FakeConnectivityProbe>();
    offline->connections = QList<ConnectionKind>{};
    replacements.connectivity = std::move(offline);
    replacements.secureStore = std::make_shared<MemoryStore>();
    Host host(LaunchSettings{}, std::move(replacements));
    if (!host.start())
        return 1;

    qint64 firstFrame = 0;
    qint64 homePage = 0;
    FirstPaint windowPaint([&] { firstFrame = monotonicNs(); });
    host.window().installEventFilter(&windowPaint);
    FirstPaint homePaint([&] {
        homePage = monotonicNs();
        std::printf("{\"firstFrameNs\":%lld,\"homePageNs\":%lld,\"residentKb\":%lld}\n",
                    static_cast<long long>(firstFrame), static_cast<long long>(homePage),
                    static_cast<long long>(residentKb()));
        std::fflush(stdout);
        QApplication::exit(0);
    });
    MyApp &app = host.startApplication();
    QObject::connect(&app, &MyApp::pageChanged, &app, [&](QWidget *page) {
        if (page == app.homeView())
            page->installEventFilter(&homePaint);
    });
    return QApplication::exec();
}
