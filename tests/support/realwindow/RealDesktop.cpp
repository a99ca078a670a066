#include "tests/support/realwindow/RealDesktop.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

// How long one desktop tool, or a piece of the session, may take to answer.
constexpr int toolTimeoutMs = 10000;

// The display numbers the desktops take: far above those of a desktop started by hand.
constexpr int firstDisplay = 300;
constexpr int displayRange = 600;

QString atSpiBusLauncher()
{
    for (const char *path :
         {"/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"}) {
        if (QFile::exists(QString::fromLatin1(path)))
            return QString::fromLatin1(path);
    }
    return {};
}

// Each program of the session leads a process group of its own, so that it goes with the
// helpers it starts (the accessibility bus's own daemon, the registry).
void ownProcessGroup(QProcess &process)
{
    process.setChildProcessModifier([] { ::setsid(); });
}

void endGroup(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    const auto leader = static_cast<pid_t>(process.processId());
    ::kill(-leader, SIGTERM);
    if (!process.waitForFinished(3000)) {
        ::kill(-leader, SIGKILL);
        process.waitForFinished(3000);
    }
}

} // namespace

RealDesktop::RealDesktop(QSize screen)
    : _screen(screen)
{
}

RealDesktop::~RealDesktop()
{
    stop();
}

bool RealDesktop::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
        // The ends of the programs started are noticed meanwhile.
        QCoreApplication::processEvents();
    }
    return true;
}

QProcessEnvironment RealDesktop::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), _bus);
    environment.insert(QStringLiteral("HOME"), _home.path());
    for (const char *name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
          "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "AT_SPI_BUS_ADDRESS", "PYTHONPATH"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), _home.filePath(QStringLiteral("run")));
    return environment;
}

bool RealDesktop::launch(const QString &program, const QStringList &arguments, QString *error,
                         const QByteArray &input, bool readsOutput)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    process->setWorkingDirectory(_home.path());
    // Their diagnostics kept for a look, never left to fill a pipe nobody reads.
    const QString log = _home.filePath(QFileInfo(program).fileName() + QStringLiteral(".log"));
    process->setStandardErrorFile(log, QIODevice::Append);
    if (!readsOutput)
        process->setStandardOutputFile(log, QIODevice::Append);
    ownProcessGroup(*process);
    process->start(program, arguments);
    if (!process->waitForStarted(toolTimeoutMs)) {
        if (error)
            *error = program + QStringLiteral(" cannot be started: ") + process->errorString();
        return false;
    }
    if (!input.isNull()) {
        process->write(input);
        process->closeWriteChannel();
    }
    _programs.push_back(std::move(process));
    return true;
}

bool RealDesktop::start(QString *error)
{
    const auto fail = [this, error](const QString &reason) {
        if (error)
            *error = reason + QStringLiteral(" (scripts/install-deps installs what the real-window "
                                             "tests need)");
        stop();
        return false;
    };
    if (!_home.isValid())
        return fail(QStringLiteral("no temporary folder for the desktop's home"));
    QFile::setPermissions(_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(_home.path()).mkdir(QStringLiteral("run"));
    QFile::setPermissions(_home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The X server on a display number of its own: one that no lock file claims, from a range
    // that desktops started by hand do not use; its own lock file keeps it its own.
    const QString screen = QStringLiteral("%1x%2x24").arg(_screen.width()).arg(_screen.height());
    // Never one this process took before: a server that has just ended may still be removing
    // its socket.
    static int taken = 0;
    for (int tried = 0; tried < 20 && _display.isEmpty(); ++tried) {
        const int number =
            firstDisplay + int((QCoreApplication::applicationPid() * 7 + ++taken) % displayRange);
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)) ||
            QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        const QString display = QStringLiteral(":%1").arg(number);
        if (!launch(QStringLiteral("Xvfb"),
                    {display, QStringLiteral("-screen"), QStringLiteral("0"), screen,
                     QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                    error))
            return fail(error ? *error : QString());
        QProcess &server = *_programs.back();
        const bool answers = waitUntil(
            [&] {
                return server.state() != QProcess::Running ||
                       (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
                        tool(QStringLiteral("xdpyinfo"), {QStringLiteral("-display"), display})
                            .has_value());
            },
            toolTimeoutMs);
        if (answers && server.state() == QProcess::Running) {
            _display = display;
        } else {
            // Taken meanwhile by another server: the next number.
            endGroup(server);
            _programs.pop_back();
        }
    }
    if (_display.isEmpty())
        return fail(QStringLiteral("Xvfb found no free display: ") + logOf(QStringLiteral("Xvfb")));

    // The session bus, on which the keyring, the accessibility bus and the window manager live.
    if (!launch(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")},
                error, {}, true))
        return fail(error ? *error : QString());
    QProcess &bus = *_programs.back();
    const QDeadlineTimer busDeadline(toolTimeoutMs);
    while (!bus.canReadLine() && !busDeadline.hasExpired() && bus.state() == QProcess::Running)
        bus.waitForReadyRead(100);
    _bus = QString::fromLatin1(bus.readLine()).trimmed();
    if (_bus.isEmpty())
        return fail(QStringLiteral("dbus-daemon gave no address"));

    // The keyring unlocked with an empty password, as the application keeps its credentials
    // there.
    if (!launch(QStringLiteral("gnome-keyring-daemon"),
                {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                 QStringLiteral("--components=secrets")},
                error, QByteArrayLiteral("\n")))
        return fail(error ? *error : QString());

    const QString launcher = atSpiBusLauncher();
    if (launcher.isEmpty())
        return fail(QStringLiteral("at-spi-bus-launcher is missing"));
    if (!launch(launcher, {QStringLiteral("--launch-immediately")}, error))
        return fail(error ? *error : QString());
    const bool accessibilityBus = waitUntil([this] {
        return tool(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--dest=org.a11y.Bus"),
                     QStringLiteral("--print-reply"), QStringLiteral("/org/a11y/bus"),
                     QStringLiteral("org.a11y.Bus.GetAddress")})
            .has_value();
    });
    if (!accessibilityBus)
        return fail(QStringLiteral("the accessibility bus did not start"));

    // The window manager, started again when it gave up at once.
    bool managed = false;
    for (int tried = 0; tried < 3 && !managed; ++tried) {
        if (!launch(QStringLiteral("openbox"), {}, error))
            return fail(error ? *error : QString());
        QProcess &manager = *_programs.back();
        managed = waitUntil([&] {
            return manager.state() != QProcess::Running ||
                   tool(QStringLiteral("wmctrl"), {QStringLiteral("-m")}).has_value();
        });
        managed = managed && manager.state() == QProcess::Running;
        if (!managed)
            _programs.pop_back();
    }
    if (!managed)
        return fail(QStringLiteral("openbox did not start on ") + _display + QStringLiteral(": ") +
                    logOf(QStringLiteral("openbox")) + logOf(QStringLiteral("Xvfb")));
    return true;
}

QString RealDesktop::logOf(const QString &program) const
{
    QFile log(_home.filePath(program + QStringLiteral(".log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(log.readAll().right(2000));
}

void RealDesktop::stop()
{
    endOthers();
    // The last started first: the window manager and the buses before the X server.
    while (!_programs.empty()) {
        endGroup(*_programs.back());
        _programs.pop_back();
    }
}

std::optional<QString> RealDesktop::tool(const QString &program, const QStringList &arguments) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    if (!process.waitForStarted(toolTimeoutMs) || !process.waitForFinished(toolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

void RealDesktop::keys(const QStringList &names) const
{
    for (const QString &name : names)
        tool(QStringLiteral("xdotool"), {QStringLiteral("key"), name});
}

void RealDesktop::type(const QString &text) const
{
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

void RealDesktop::click(QPoint at, int count) const
{
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
          QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(count),
          QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

QString RealDesktop::activeWindowTitle() const
{
    return tool(QStringLiteral("xdotool"),
                {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})
        .value_or(QString())
        .trimmed();
}

quint64 RealDesktop::activeWindow() const
{
    return tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")})
        .value_or(QString())
        .trimmed()
        .toULongLong();
}

QImage RealDesktop::screenshot() const
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("screen.png"));
    tool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    return QImage(file);
}

bool RealDesktop::startOther(const QString &program, const QStringList &arguments)
{
    if (!launch(program, arguments, nullptr))
        return false;
    _others.push_back(std::move(_programs.back()));
    _programs.pop_back();
    return true;
}

void RealDesktop::endOthers()
{
    while (!_others.empty()) {
        endGroup(*_others.back());
        _others.pop_back();
    }
}

QString RealApp::program()
{
    const QString chosen = qEnvironmentVariable("QUARVO_REAL_WINDOW_APP");
    return chosen.isEmpty() ? QStringLiteral(QUARVO_DESK_PATH) : chosen;
}

RealApp::RealApp(RealDesktop &desktop, QString folder, QString program, QStringList arguments)
    : _desktop(desktop)
    , _folder(std::move(folder))
    , _program(std::move(program))
    , _arguments(std::move(arguments))
{
}

RealApp::~RealApp()
{
    _accessibility.closeWriteChannel();
    if (!_accessibility.waitForFinished(3000))
        _accessibility.kill();
    end();
}

void RealApp::end()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.terminate();
    if (!_process.waitForFinished(5000))
        _process.kill();
    _process.waitForFinished(3000);
}

bool RealApp::start(QString *error, bool shell)
{
    QProcessEnvironment environment = _desktop.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    // Qt keeps some allocations until exit by design; leaks are the suites' matter.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    _process.setProcessEnvironment(environment);
    _process.setWorkingDirectory(_folder);
    // What it prints is kept in its folder, for the failure messages.
    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.setStandardOutputFile(logFile());
    _process.start(_program, _arguments);
    if (!_process.waitForStarted(toolTimeoutMs)) {
        if (error)
            *error = QStringLiteral("the application cannot be started: ") + _program;
        return false;
    }
    _accessibility.setProcessEnvironment(_desktop.environment());
    _accessibility.setStandardErrorFile(_desktop.home() + QStringLiteral("/accessibility.log"),
                                        QIODevice::Append);
    _accessibility.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral(REAL_WINDOW_ACCESSIBILITY_SCRIPT), QString::number(_process.processId())});
    if (!_accessibility.waitForStarted(toolTimeoutMs)) {
        if (error)
            *error = QStringLiteral("python3 cannot be started");
        return false;
    }
    // Shown, then placed: the window's set-up moves it once 300 ms after it shows, and the
    // window manager answers; it is placed when two looks 400 ms apart find it at one place.
    std::optional<QRect> placed;
    const bool shown = RealDesktop::waitUntil(
        [&] {
            if (!isRunning())
                return true;
            if (!find(QStringLiteral("frame"), {}).isEmpty() &&
                (!shell || !find(QStringLiteral("menu item"), QStringLiteral("?")).isEmpty())) {
                const std::optional<QRect> frame = frameOf(QString());
                if (frame && frame == placed)
                    return true;
                placed = frame;
                QThread::msleep(400);
            }
            return false;
        },
        60000);
    if (!shown || !isRunning()) {
        if (error)
            *error = QStringLiteral("the application's window did not show: ") + output();
        return false;
    }
    return true;
}

qint64 RealApp::pid() const
{
    return _process.processId();
}

bool RealApp::isRunning()
{
    // Notices an end that the event loop has not been told of yet.
    _process.waitForFinished(0);
    return _process.state() != QProcess::NotRunning;
}

int RealApp::waitForExit(int timeoutMs)
{
    if (!_process.waitForFinished(timeoutMs))
        return -1;
    return _process.exitStatus() == QProcess::NormalExit ? _process.exitCode() : -1;
}

QString RealApp::logFile() const
{
    return _folder + QStringLiteral("/application.log");
}

QString RealApp::output() const
{
    QFile log(logFile());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(log.readAll());
}

QJsonValue RealApp::ask(const QString &request)
{
    _accessibility.write(request.toUtf8() + '\n');
    _accessibility.waitForBytesWritten(toolTimeoutMs);
    const QDeadlineTimer deadline(toolTimeoutMs);
    while (!_accessibility.canReadLine() && !deadline.hasExpired() &&
           _accessibility.state() == QProcess::Running)
        _accessibility.waitForReadyRead(100);
    const QByteArray line = _accessibility.readLine();
    const QJsonDocument answer = QJsonDocument::fromJson(line);
    if (answer.isArray())
        return answer.array();
    return answer.object();
}

QJsonObject RealApp::focus()
{
    return ask(QStringLiteral("focus")).toObject();
}

QJsonObject RealApp::find(const QString &role, const QString &name, const QString &within)
{
    return ask(QStringLiteral("find ") + role + QLatin1Char('|') + name + QLatin1Char('|') + within)
        .toObject();
}

bool RealApp::act(const QString &role, const QString &name, const QString &action)
{
    return ask(QStringLiteral("act ") + role + QLatin1Char('|') + name + QLatin1Char('|') + action)
        .toObject()
        .value(QStringLiteral("done"))
        .toBool();
}

QStringList RealApp::states(const QString &role, const QString &name)
{
    QStringList held;
    const QJsonArray states = ask(QStringLiteral("states ") + role + QLatin1Char('|') + name)
                                  .toObject()
                                  .value(QStringLiteral("states"))
                                  .toArray();
    for (const QJsonValue &state : states)
        held << state.toString();
    return held;
}

QString RealApp::text(const QString &role, const QString &name)
{
    return ask(QStringLiteral("text ") + role + QLatin1Char('|') + name)
        .toObject()
        .value(QStringLiteral("text"))
        .toString();
}

QJsonArray RealApp::accessibleWindows()
{
    return ask(QStringLiteral("windows")).toArray();
}

QJsonArray RealApp::events()
{
    return ask(QStringLiteral("events")).toArray();
}

QJsonObject RealApp::lastFocusEvent()
{
    return ask(QStringLiteral("lastfocus")).toObject();
}

QPoint RealApp::centreOf(const QString &role, const QString &name, const QString &within)
{
    const QJsonObject found = find(role, name, within);
    if (found.isEmpty() || !found.contains(QStringLiteral("x")))
        return {};
    return QPoint(
        found.value(QStringLiteral("x")).toInt() + found.value(QStringLiteral("w")).toInt() / 2,
        found.value(QStringLiteral("y")).toInt() + found.value(QStringLiteral("h")).toInt() / 2);
}

QList<QPair<quint64, QString>> RealApp::listed() const
{
    // wmctrl -lp: id, desktop, pid, host, title.
    QList<QPair<quint64, QString>> found;
    const QString list =
        _desktop.tool(QStringLiteral("wmctrl"), {QStringLiteral("-lp")}).value_or(QString());
    static const QRegularExpression line(
        QStringLiteral("^0x([0-9a-f]+)\\s+\\S+\\s+(\\d+)\\s+\\S+\\s(.*)$"));
    for (const QString &row : list.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(row);
        if (match.hasMatch() && match.captured(2).toLongLong() == pid())
            found.append({match.captured(1).toULongLong(nullptr, 16), match.captured(3)});
    }
    return found;
}

QList<quint64> RealApp::windows() const
{
    QList<quint64> ids;
    for (const auto &[id, title] : listed())
        ids << id;
    return ids;
}

QStringList RealApp::windowTitles() const
{
    QStringList titles;
    for (const auto &[id, title] : listed())
        titles << title;
    return titles;
}

std::optional<QString> RealApp::windowIdOf(const QString &title) const
{
    for (const auto &[id, listedTitle] : listed()) {
        if (listedTitle.startsWith(title))
            return QString::number(id);
    }
    return std::nullopt;
}

std::optional<QRect> RealApp::frameOf(const QString &title) const
{
    const std::optional<QString> id = windowIdOf(title);
    if (!id)
        return std::nullopt;
    const std::optional<QString> info =
        _desktop.tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), *id});
    const std::optional<QString> extents =
        _desktop.tool(QStringLiteral("xprop"),
                      {QStringLiteral("-id"), *id, QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!info || !extents)
        return std::nullopt;
    const auto number = [&info](const char *label) {
        const QRegularExpression pattern(QString::fromLatin1(label) +
                                         QStringLiteral(":\\s+(-?\\d+)"));
        return pattern.match(*info).captured(1).toInt();
    };
    const QRect client(number("Absolute upper-left X"), number("Absolute upper-left Y"),
                       number("Width"), number("Height"));
    // left, right, top, bottom
    static const QRegularExpression cardinals(
        QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const QRegularExpressionMatch margins = cardinals.match(*extents);
    if (!margins.hasMatch())
        return client;
    return client.adjusted(-margins.captured(1).toInt(), -margins.captured(3).toInt(),
                           margins.captured(2).toInt(), margins.captured(4).toInt());
}

int RealApp::shownWindows() const
{
    const std::optional<QString> ids = _desktop.tool(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--pid"), QString::number(pid())});
    return ids ? int(ids->split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) : 0;
}

void RealApp::closeWindow(const QString &title) const
{
    if (const std::optional<QString> id = windowIdOf(title))
        _desktop.tool(QStringLiteral("wmctrl"), {QStringLiteral("-ic"), *id});
}
