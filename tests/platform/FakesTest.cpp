// The fakes other suites use in place of the platform services behave as their contracts say.

#include "tests/support/fakes/FakeConnectivityProbe.h"
#include "tests/support/fakes/FakeDisplayGeometry.h"
#include "tests/support/fakes/FakeFileDialogService.h"
#include "tests/support/fakes/FakeUrlLauncher.h"

#include <gtest/gtest.h>

TEST(PlatformFakes, answerAsScriptedAndRecordTheirCalls)
{
    FakeFileDialogService dialogs;
    dialogs.choices = {QStringLiteral("/tmp/a.json")};
    FileDialogService &service = dialogs;
    const FileTypeGroup group{QStringLiteral("fichier de sauvegarde"), {QStringLiteral("json")}};
    EXPECT_EQ(
        QCoro::waitFor(service.saveFile(group, QStringLiteral("."), QStringLiteral("b.json"))),
        QStringLiteral("/tmp/a.json"));
    EXPECT_EQ(QCoro::waitFor(service.openFile(group, {})), std::nullopt) << "nothing left: cancel";
    ASSERT_EQ(dialogs.requests.size(), 2);
    EXPECT_TRUE(dialogs.requests[0].save);
    EXPECT_EQ(dialogs.requests[0].suggestedName, QStringLiteral("b.json"));

    FakeConnectivityProbe probe;
    EXPECT_TRUE(countsAsConnected(probe.activeConnections().value()));
    probe.connections = std::nullopt;
    EXPECT_FALSE(probe.activeConnections().has_value());

    FakeUrlLauncher launcher;
    launcher.succeeds = false;
    EXPECT_FALSE(launcher.openUrl(QUrl(QStringLiteral("https://www.example.fr/"))));
    EXPECT_EQ(launcher.opened.size(), 1);

    const FakeDisplayGeometry displays;
    EXPECT_EQ(displayNearest(displays.displays(), displays.cursorPosition())->geometry,
              QRect(0, 0, 1920, 1080));
}
