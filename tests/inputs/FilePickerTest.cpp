/*
 * Drives a file picker with simulated clicks and a fake dialog service, and follows the path
 * around its loop. A click on the button asks the service for a file, a choice that exists goes to
 * the owner's callback, and the picker shows it only once the owner passes it back through
 * setOptions(). Owner plays that outer half and records each report, whether it accepts it or not.
 */
#include "InputTestSupport.h"

#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/filepicker/InputFilePicker.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

class FilePickerTest : public InputTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first: it shows and activates the host window the pickers are
        // placed in.
        InputTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        existing = folder.filePath("rozurorad.db");
        QFile file(existing);
        // Opening for writing is what creates the file; it stays empty, as these tests only need
        // it to exist. A failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // The owner of the settings: it accepts or refuses a reported path and rebuilds.
    struct Owner
    {
        QString path;
        bool accepts = true;
        QStringList reported;
        FakeFileDialogService dialogs;
        InputFilePicker *picker = nullptr;

        // Runs before the members are destroyed, so the picker goes while the dialog service it
        // points to still exists. Deleting it also takes it out of the host window, which then
        // does not delete it again.
        ~Owner() { delete picker; }
        InputFilePicker::OnChanged onChanged()
        {
            return [this](const QString &chosen) {
                reported << chosen;
                if (accepts)
                    path = chosen;
                // Runs inside the picker's own report, and after a refusal too: the old path is
                // then passed back. The callback captures this, so an Owner must stay where it was
                // made.
                picker->setOptions(path, onChanged(), {.fontSize = 10});
            };
        }
        InputFilePicker *make()
        {
            picker = new InputFilePicker(path, onChanged(), {.fontSize = 10}, &dialogs);
            return picker;
        }
    };

    void pressButton(InputFilePicker *picker)
    {
        QTest::mouseClick(picker->button(), Qt::LeftButton, {}, picker->button()->rect().center());
        // A tap counts only once the double-click wait is over, so the test clock is moved just
        // past it before the pending work is run.
        clock().advance(QApplication::doubleClickInterval() + 1);
        settle();
    }

    QTemporaryDir folder;
    QString existing;
};

TEST_F(FilePickerTest, onlyAnExistingChosenFileIsReported)
{
    Owner owner{.path = "C:/ancien.db"};
    auto *picker = show(owner.make(), {0, 0}, 500);
    EXPECT_EQ(picker->pathText()->text(), QStringLiteral("C:/ancien.db"));
    EXPECT_EQ(picker->frameLook().decoration.labelText, InputFilePicker::labelText());

    owner.dialogs.choices = {std::nullopt}; // cancelled
    pressButton(picker);
    owner.dialogs.choices = {folder.filePath("disparu.db")}; // gone meanwhile
    pressButton(picker);
    EXPECT_TRUE(owner.reported.isEmpty());
    EXPECT_EQ(picker->pathText()->text(), QStringLiteral("C:/ancien.db"));
    // Both presses reached the service, so the silence above comes from the results. The assertion
    // also guards the indexing below.
    ASSERT_EQ(owner.dialogs.requests.size(), 2);
    EXPECT_FALSE(owner.dialogs.requests[0].save);
    EXPECT_EQ(owner.dialogs.requests[0].types.label,
              QStringLiteral("Fichier de base de données de Quarvo Compta"));
    EXPECT_EQ(owner.dialogs.requests[0].types.extensions, QStringList({"db"}));

    owner.dialogs.choices = {existing};
    pressButton(picker);
    EXPECT_EQ(owner.reported, QStringList({existing}));
    EXPECT_EQ(picker->pathText()->text(), existing);
}

TEST_F(FilePickerTest, theShownPathChangesOnlyWhenTheOwnerPassesItBack)
{
    Owner owner{.path = "C:/ancien.db", .accepts = false};
    auto *picker = show(owner.make(), {0, 0}, 500);
    owner.dialogs.choices = {existing};
    pressButton(picker);
    EXPECT_EQ(owner.reported, QStringList({existing}));
    EXPECT_EQ(picker->path(), QStringLiteral("C:/ancien.db"));
    EXPECT_EQ(picker->pathText()->text(), QStringLiteral("C:/ancien.db"));
}

TEST_F(FilePickerTest, aClickGivesTheFieldItsFocusedLookForGood)
{
    Owner owner;
    auto *picker = show(owner.make(), {0, 0}, 500);
    EXPECT_FALSE(picker->frameLook().focused);
    EXPECT_TRUE(picker->frameLook().empty);
    EXPECT_EQ(picker->frameLook().decoration.fillColor, 0xFFF5F5F5u);
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(20, picker->height() / 2));
    settle();
    EXPECT_TRUE(picker->focusFlag());
    EXPECT_TRUE(picker->frameLook().focused);
    // The focused look has to survive a rebuild that changes the path and brings an empty callback
    // and default options.
    picker->setOptions("D:/autre.db", {}, {});
    settle();
    EXPECT_TRUE(picker->frameLook().focused);
    EXPECT_FALSE(picker->frameLook().decoration.errorText.has_value());
}

} // namespace
