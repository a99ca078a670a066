#include "common/desktop/platform/DesktopUrlLauncher.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Stands for the system's browser: takes the URLs of one scheme.
class Browser : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

TEST(DesktopUrlLauncher, handsTheUrlToTheSystemAndReportsItsAnswer)
{
    Browser browser;
    // The handler API of QDesktopServices names its slot by text.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    DesktopUrlLauncher launcher;
    const QUrl manual(QStringLiteral(
        "https://www.example.fr/download/usermanual/quarvo_desk_desktop_manual-fr.pdf"));
    EXPECT_TRUE(launcher.openUrl(manual));
    EXPECT_EQ(browser.opened, QList{manual});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    // The offscreen platform opens nothing by itself: a failure is reported as such.
    EXPECT_FALSE(launcher.openUrl(QUrl(QStringLiteral("https://www.example.fr/"))));
}

#include "UrlLauncherTest.moc"
