#include "tests/realwindow/RealWindowTest.h"

#include "tests/support/accounting/AccountingDbBuilder.h"
#include "tests/support/accounting/AccountingSample.h"

#include <QDate>
#include <QDir>

namespace {

std::unique_ptr<RealDesktop> &sharedDesktop()
{
    static std::unique_ptr<RealDesktop> desktop;
    return desktop;
}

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

RealApp &RealWindowTest::start(const QString &folder, bool shell)
{
    const QString from =
        folder.isEmpty() ? _folder.filePath(QStringLiteral("application")) : folder;
    _apps.push_back(std::make_unique<RealApp>(desktop(), from));
    QString error;
    const bool started = _apps.back()->start(&error, shell);
    EXPECT_TRUE(started) << error.toStdString();
    return *_apps.back();
}

bool RealWindowTest::sameObject(const QJsonObject &a, const QJsonObject &b)
{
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
    return now == before ? QJsonObject() : now;
}

QJsonObject RealWindowTest::focusAfter(const QString &key)
{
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
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return hasWindow(QStringLiteral("Ouvrir")); }));
    desktop().type(accountingFile());
    desktop().keys({QStringLiteral("Return")});
    ASSERT_TRUE(RealDesktop::waitUntil([this] { return !hasWindow(QStringLiteral("Ouvrir")); }));
    ASSERT_TRUE(RealDesktop::waitUntil([this] {
        return !app().find(QStringLiteral("push button"), QStringLiteral("Clients")).isEmpty();
    }));
}
