/*
 * Gives a suite one desktop to share, and each test its own folder, sample accounting file and
 * started applications. startDesktop has to come before the first test, and start or
 * startConnected before the helpers that act on the application. The helpers act over the
 * accessibility bus or by typed keys, then poll for the outcome, because the application runs in a
 * process of its own and answers late.
 */
#include "tests/realwindow/RealWindowTest.h"

#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingSample.h"
#include "tests/support/urssaf/UrssafTestServer.h"

#include <QDate>
#include <QDir>
#include <QJsonDocument>
#include <QThread>

namespace {

std::unique_ptr<RealDesktop> &sharedDesktop()
{
    static std::unique_ptr<RealDesktop> desktop;
    return desktop;
}

// Kept outside the desktop, which is dropped when its start fails, so that SetUp can still tell
// the reason in each test.
QString &desktopFailure()
{
    static QString failure;
    return failure;
}

// How long the application may take to answer a key or an action (a sanitized build on a
// loaded machine is slow; a wait that succeeds ends as soon as its condition holds).
constexpr int answerMs = 15000;

} // namespace

void RealWindowTest::startDesktop(QSize screen)
{
    desktopFailure().clear();
    sharedDesktop() = std::make_unique<RealDesktop>(screen);
    if (!sharedDesktop()->start(&desktopFailure()))
        sharedDesktop().reset();
}

void RealWindowTest::stopDesktop()
{
    sharedDesktop().reset();
}

RealDesktop &RealWindowTest::desktop()
{
    return *sharedDesktop();
}

void RealWindowTest::SetUp()
{
    // A fatal failure here keeps GoogleTest from running the test's body, so the body never
    // reaches desktop() with a null pointer.
    ASSERT_TRUE(sharedDesktop()) << desktopFailure().toStdString();
    ASSERT_TRUE(_folder.isValid());
    QDir(_folder.path()).mkpath(QStringLiteral("application"));
    QDir(_folder.path()).mkpath(QStringLiteral("Mes comptes"));
    AccountingDbBuilder db(accountingFile());
    AccountingSample::fill(db, QDate::currentDate());
}

QString RealWindowTest::accountingFile() const
{
    return _folder.filePath(QStringLiteral("Mes comptes/compta.db"));
}

// The applications end before the stand-in they call.
RealWindowTest::~RealWindowTest()
{
    // Runs before the members are destroyed, so the order holds however they are declared.
    _apps.clear();
}

RealApp &RealWindowTest::start(const QString &folder, bool shell)
{
    const QString from =
        folder.isEmpty() ? _folder.filePath(QStringLiteral("application")) : folder;
    return launch(std::make_unique<RealApp>(desktop(), from), shell);
}

RealApp &RealWindowTest::startConnected(const QString &registered)
{
    if (!_urssaf)
        _urssaf = std::make_unique<UrssafTestServer>();
    QStringList arguments{_urssaf->baseUrl().toString(), accountingFile()};
    if (!registered.isEmpty())
        arguments << registered;
    return launch(std::make_unique<RealApp>(desktop(),
                                            _folder.filePath(QStringLiteral("application")),
                                            QStringLiteral(REAL_WINDOW_HOST_PATH), arguments),
                  true);
}

RealApp &RealWindowTest::launch(std::unique_ptr<RealApp> app, bool shell)
{
    // Owned before it starts, so a failed start still leaves a valid object to return; a reference
    // given earlier stays valid when another application is added.
    _apps.push_back(std::move(app));
    QString error;
    const bool started = _apps.back()->start(&error, shell);
    EXPECT_TRUE(started) << error.toStdString();
    return *_apps.back();
}

QString RealWindowTest::nameOf(const QJsonObject &object)
{
    return object.value(QStringLiteral("name")).toString();
}

QString RealWindowTest::descriptionOf(const QJsonObject &object)
{
    return object.value(QStringLiteral("description")).toString();
}

std::string RealWindowTest::shape(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// A failed assertion leaves only this helper: the calling test goes on unless it wraps the call in
// ASSERT_NO_FATAL_FAILURE.
void RealWindowTest::press(const QString &name)
{
    ASSERT_TRUE(app().act(QStringLiteral("push button"), name, QStringLiteral("Press")))
        << name.toStdString();
}

void RealWindowTest::opens(const QString &window)
{
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return hasWindow(window); })) << window.toStdString();
}

void RealWindowTest::closes(const QString &window)
{
    ASSERT_TRUE(RealDesktop::waitUntil([&] { return !hasWindow(window); })) << window.toStdString();
}

QJsonObject RealWindowTest::lastFocusSettledOn(const QString &name)
{
    QJsonObject last;
    RealDesktop::waitUntil([&] {
        last = app().lastFocusEvent();
        return nameOf(last) == name;
    });
    // Nothing takes the last word afterwards (a field built late, a box passing it on).
    QThread::msleep(400);
    // Read again after the pause, so a late focus event is returned instead of the awaited one;
    // the caller has to compare the name.
    return app().lastFocusEvent();
}

bool RealWindowTest::sameObject(const QJsonObject &a, const QJsonObject &b)
{
    // Compares every value, so an object whose description changed between two readings counts as
    // another.
    return a == b;
}

QJsonObject RealWindowTest::focusChangedFrom(const QJsonObject &before)
{
    QJsonObject now;
    RealDesktop::waitUntil(
        [&] {
            now = app().focus();
            return !now.contains(QStringLiteral("error")) && now != before;
        },
        answerMs);
    // An unchanged focus comes back as an empty object, which callers test with isEmpty().
    return now == before ? QJsonObject() : now;
}

QJsonObject RealWindowTest::focusAfter(const QString &key)
{
    // Read before the key is sent: afterwards, a quick move would pass for the starting point and
    // the wait would run out.
    const QJsonObject before = app().focus();
    desktop().keys({key});
    return focusChangedFrom(before);
}

QJsonObject RealWindowTest::someFocus()
{
    return focusChangedFrom(QJsonObject());
}

bool RealWindowTest::hasWindow(const QString &title)
{
    return app().windowTitles().contains(title);
}

void RealWindowTest::linkSampleFile()
{
    ASSERT_TRUE(app().act(
        QStringLiteral("push button"),
        QStringLiteral("Sélectionner le fichier de la base de données du logiciel Quarvo Compta"),
        QStringLiteral("Press")));
    // The path is typed only once the dialog is there, as keys go to whichever window has the
    // keyboard.
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return hasWindow(QStringLiteral("Ouvrir")); }));
    desktop().type(accountingFile());
    desktop().keys({QStringLiteral("Return")});
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return !hasWindow(QStringLiteral("Ouvrir")); }));
    ASSERT_TRUE(RealDesktop::waitUntil([this] {
        return !app().find(QStringLiteral("push button"), QStringLiteral("Clients")).isEmpty();
    }));
}
