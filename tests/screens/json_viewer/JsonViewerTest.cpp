// The JSON viewer with the file-dialog fake and real files, and the not-connected message.

#include "tests/screens/support/ScreenTest.h"

#include "app/data/customer/CustomerHelper.h"
#include "app/data/customer/CustomerModel.h"
#include "app/screens/api_utils/ApiUtils.h"
#include "app/screens/json_viewer/JsonDatasCustomForm.h"
#include "app/screens/json_viewer/JsonDatasText.h"
#include "app/screens/json_viewer/ShowJsonDatasDialog.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/WindowsManager.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStyleHints>

#include <optional>

namespace {

using R = ModalDialogActionResults;

// An unopenable file and an empty one both give an empty array, so a missing file shows up as a
// mismatch only because the callers compare with contents that are not empty.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds one viewer at a time: `open` replaces `dialog`, `task` and `answer`, so a test that opens
// several closes each before the next. `save` works on the viewer opened last, and its outcome is
// read from `fileDialogs.requests`, from the file on disk or from the message on top.
class JsonViewerTest : public ScreenTest
{
protected:
    JsonDatasCustomForm *open(const QString &text, const QString &name)
    {
        // Emptied first, so that the record of an earlier viewer cannot pass for the end of this
        // one.
        answer.reset();
        dialog = openJsonDatasDialog(&mainWindow(), text, name, &fileDialogs);
        // Runs when the viewer ends and stores its record in the fixture; until then `answer`
        // stays empty.
        task = resultOf(dialog).then([this](ModalDialogReturn r) { answer = r; });
        settle();
        return dialog.form;
    }

    // Clicks, then moves the test's clock one millisecond past the double-click interval (401 for
    // an interval of 400), so that two taps in a row count as two single presses and not as a
    // double click.
    void tap(QWidget *widget)
    {
        click(widget);
        clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        settle();
    }

    // Presses the bar button "save" with the path the file dialog will answer.
    void save(std::optional<QString> choice)
    {
        // Queued before the press, because the fake dialog takes its answer from this list.
        // `std::nullopt` stands for a user who cancels.
        fileDialogs.choices.append(std::move(choice));
        ZuButtonBar *bar = dialog.frame->toolbar();
        // A failed ASSERT leaves only this helper: the test that called it goes on, with the
        // failure recorded.
        ASSERT_NE(bar, nullptr);
        const QList<ZuIcon *> icons = bar->findChildren<ZuIcon *>();
        // The bar must hold exactly one icon; with a second one, `first()` might press something
        // other than the save button.
        ASSERT_EQ(icons.size(), 1);
        tap(icons.first());
    }

    // A customer whose registration body the customer dialog would show.
    static CustomerModel jeanneDArc()
    {
        CustomerModel customer = CustomerHelper::New();
        customer.Civility = QStringLiteral("Madame");
        customer.LastName = QStringLiteral("D'Arc");
        customer.FirstName = QStringLiteral("Jeanne");
        return customer;
    }

    // The viewer receives the address of this fake. Declared before `dialog` and `task`, it is
    // destroyed after them.
    FakeFileDialogService fileDialogs;
    ScreenDialog<JsonDatasCustomForm> dialog;
    QCoro::Task<void> task;
    std::optional<ModalDialogReturn> answer;
};

TEST_F(JsonViewerTest, showsTheTextAndSavesExactlyItUnderTheCustomersName)
{
    const CustomerModel customer = jeanneDArc();
    const QString text = JsonDatasText::layOut(CustomerHelper::toAPIJsonString(customer));
    const QString name = JsonDatasText::fileNameOf(customer.NameDesc());
    // "Madame D'Arc Jeanne" is put in capitals, its blanks become underscores and its apostrophe a
    // hyphen.
    EXPECT_EQ(name, QStringLiteral("MADAME_D-ARC_JEANNE"));
    // The layout opens with a line break, which must reach the file too: the saved bytes are
    // compared with the whole text, not a trimmed one.
    ASSERT_TRUE(text.startsWith(QLatin1Char('\n')));

    JsonDatasCustomForm *form = open(text, name);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(dialog.frame->titleText()->text(),
              QStringLiteral("Données Json transmises à l'Urssaf"));
    EXPECT_EQ(form->textView()->text(), text);
    EXPECT_EQ(dialog.frame->actionButtons(), ModalDialogActionButtons::close);
    EXPECT_EQ(dialog.frame->options().buttonsBarItems.value(0).tooltip,
              QStringLiteral("Enregistrer dans un fichier"));
    EXPECT_FALSE(WindowsManager::instance().asOpeningWindows()) << "not registered";

    const QString target = path(QStringLiteral("out/") + name + QStringLiteral(".json"));
    // The folder has to exist beforehand, since a save into an absent folder ends in an error
    // message.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    save(target);
    ASSERT_EQ(fileDialogs.requests.size(), 1);
    const FakeFileDialogService::Request &request = fileDialogs.requests.first();
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.suggestedName, QStringLiteral("MADAME_D-ARC_JEANNE.json"));
    EXPECT_EQ(request.initialFolder, QStringLiteral("."));
    EXPECT_EQ(request.types.label, QStringLiteral("données d'inscription d'un client"));
    EXPECT_EQ(request.types.extensions, QStringList{QStringLiteral("json")});
    EXPECT_EQ(bytesOf(target), text.toUtf8()) << "UTF-8, no byte order mark";
    EXPECT_TRUE(dialog.isOpen()) << "the viewer stays open";

    // Saved again to the same path: replaced, the same name proposed.
    save(target);
    // `value(1)` gives a default request when the second one never came, so the test fails here
    // instead of reading past the list.
    EXPECT_EQ(fileDialogs.requests.value(1).suggestedName,
              QStringLiteral("MADAME_D-ARC_JEANNE.json"));
    EXPECT_EQ(bytesOf(target), text.toUtf8());
    // The one route is the viewer itself; a message left on top would make two.
    EXPECT_EQ(Pages::routes().size(), 1) << "nothing shown after a save";
}

TEST_F(JsonViewerTest, aCancelledSaveWritesNothingAndAFailedOneKeepsTheEarlierFile)
{
    const QString target = path(QStringLiteral("saved.json"));
    QFile earlier(target);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();

    open(QStringLiteral("\n{\n  \"a\":\"b\"\n}"), QStringLiteral("NAME"));
    save(std::nullopt);
    EXPECT_EQ(bytesOf(target), QByteArray("earlier"));
    EXPECT_EQ(Pages::routes().size(), 1);

    // A write that fails half-way (the file size limit of the process, which binds every
    // user): the earlier file stays whole and an error shows.
    {
        // The text is 14 bytes long, over the limit of 4, so its write cannot complete. The block
        // confines the limit to this single save, as the later saves must fail for their own
        // causes.
        FileSizeLimit limit(4);
        save(target);
    }
    auto *message = topContent<ZuDialogButtons>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->titleText()->text(), QStringLiteral("Enregistrement impossible\u00A0!!"));
    EXPECT_TRUE(message->messageText()->text().contains(target));
    ASSERT_NE(message->subText(), nullptr);
    EXPECT_EQ(message->subText()->text(), QStringLiteral("le disque est plein"))
        << "the cause, worded as the backup's failed write words it";
    EXPECT_EQ(bytesOf(target), QByteArray("earlier"));
    // Dismissed before the next save; otherwise `topContent` could find this message again and
    // take it for the new one.
    tap(message->buttons().value(0));
    EXPECT_TRUE(dialog.isOpen());

    // A folder that does not exist is named as the cause, not a full disk.
    const QString absent = path(QStringLiteral("absent/saved.json"));
    save(absent);
    message = topContent<ZuDialogButtons>();
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message->subText(), nullptr);
    EXPECT_EQ(message->subText()->text(), QStringLiteral("le dossier n'existe pas"));
    EXPECT_FALSE(QFileInfo::exists(absent));
    tap(message->buttons().value(0));
    EXPECT_TRUE(dialog.isOpen());

    // A folder stands at the path chosen: the file written beside it cannot take its place,
    // and the message says so, naming the place, not a full disk. Nothing is left beside it.
    const QString folder = path(QStringLiteral("place/taken"));
    // The inner folder keeps "taken" from being empty, so it could not be cleared away by a simple
    // removal of an empty folder.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    save(folder);
    message = topContent<ZuDialogButtons>();
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message->subText(), nullptr);
    EXPECT_EQ(message->subText()->text(),
              QStringLiteral("le fichier n'a pas pu prendre la place de ") +
                  QDir::toNativeSeparators(folder) +
                  QStringLiteral("\u00A0: un dossier porte déjà ce nom"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Hidden entries are listed as well, so a temporary file left under a dotted name would be
    // seen.
    EXPECT_EQ(QDir(path(QStringLiteral("place")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("taken")});
    tap(message->buttons().value(0));
    EXPECT_TRUE(dialog.isOpen());
}

// A customer's name may hold path separators and leading dots: the name proposed to the save
// dialog is a file name in the current folder, never a path elsewhere nor a hidden file.
TEST_F(JsonViewerTest, theProposedNameIsAFileNameNeverAPath)
{
    struct Case
    {
        const char *customer;
        const char *suggested;
    };
    // Slashes, backslashes and dots are dropped, not replaced: "../../.ssh/authorized_keys" keeps
    // only its letters and its underscore, in capitals. The one dot of each result is that of the
    // added extension.
    const Case cases[] = {
        {"Madame D'Arc Jeanne", "MADAME_D-ARC_JEANNE.json"},
        {"../../.ssh/authorized_keys", "SSHAUTHORIZED_KEYS.json"},
        {"Monsieur Dupont\\Jean", "MONSIEUR_DUPONTJEAN.json"},
        {".profile", "PROFILE.json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.customer);
        // The fake keeps its requests from one turn to the next; cleared, the single request found
        // below is this turn's.
        fileDialogs.requests.clear();
        open(QStringLiteral("\n"), JsonDatasText::fileNameOf(QString::fromUtf8(c.customer)));
        // Cancelling is enough: the proposed name is recorded when the dialog is asked for, and no
        // file is written.
        save(std::nullopt);
        ASSERT_EQ(fileDialogs.requests.size(), 1);
        EXPECT_EQ(fileDialogs.requests.first().suggestedName, QString::fromUtf8(c.suggested));
        EXPECT_EQ(fileDialogs.requests.first().initialFolder, QStringLiteral("."));
        click(dialog.frame->buttonsRow()->button(R::close));
        settle();
    }
}

TEST_F(JsonViewerTest, theCloseButtonAndTheCrossEndWithTheFixedRecord)
{
    for (const bool cross : {false, true}) {
        SCOPED_TRACE(cross ? "cross" : "close");
        open(QStringLiteral("\n"), QStringLiteral("X"));
        if (cross)
            tap(dialog.frame->closeCross()->icon());
        else
            click(dialog.frame->buttonsRow()->button(R::close));
        settle();
        // Checked before the reads below, which need a record to be there.
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result, R::close);
        EXPECT_TRUE(answer->visibility);
        EXPECT_EQ(answer->text, QString());
        EXPECT_EQ(answer->id, -1);
        // Nothing is left to pop, so the second turn starts without the first viewer.
        EXPECT_FALSE(Pages::canPop());
    }
}

TEST_F(JsonViewerTest, theLayoutIndentsTwoBlanksPerLevel)
{
    struct Case
    {
        const char *compact;
        const char *laidOut;
    };
    // An opening brace goes on a new line, two blanks per level, with its keys at the same indent;
    // its closing brace stands one level further left. The inner object thus opens at four blanks
    // and closes at two, the outer one opens at two and closes at none. An empty text gives a lone
    // line break.
    const Case cases[] = {
        {R"({"a":"x","b":{"c":"y","d":"z"}})",
         "\n  {\n  \"a\":\"x\",\n  \"b\":\n    {\n    \"c\":\"y\",\n    \"d\":\"z\"\n  }\n}"},
        {"", "\n"},
        {R"({"a":"x"})", "\n  {\n  \"a\":\"x\"\n}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JsonDatasText::layOut(QString::fromUtf8(c.compact)), QString::fromUtf8(c.laidOut))
            << c.compact;
}

TEST_F(JsonViewerTest, theNotConnectedMessageTexts)
{
    struct Case
    {
        const char *prefix;
        const char *message;
    };
    // The prefix is set directly before the comma, so an empty one leaves a message that begins
    // with that comma.
    const Case cases[] = {
        {"Pour inscrire un client",
         "Pour inscrire un client, vous devez être connecté au serveur de L'urssaf.\n"
         "Vérifiez vos identifiants d'accès au service ou votre connexion internet."},
        {"", ", vous devez être connecté au serveur de L'urssaf.\n"
             "Vérifiez vos identifiants d'accès au service ou votre connexion internet."},
    };
    for (const Case &c : cases) {
        // The continuation writes to this local by reference, so the message has to be closed
        // before the turn ends.
        bool closed = false;
        auto waiting =
            ApiUtils::notLoginMsg(&mainWindow(), QString::fromUtf8(c.prefix)).then([&closed] {
                closed = true;
            });
        auto *message = topContent<ZuDialogButtons>();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->titleText()->text(), QStringLiteral("Pas de connexion"));
        EXPECT_EQ(message->messageText()->text(), QString::fromUtf8(c.message));
        EXPECT_EQ(message->messageIcon()->currentGlyph(), Glyphs::cancel);
        EXPECT_EQ(message->buttonSet(), dialogButtons::close);
        EXPECT_EQ(message->visibilityToggle(), nullptr);
        // The task must still be pending while the message shows: a caller awaiting it resumes
        // only after the button is pressed.
        EXPECT_FALSE(closed);
        tap(message->buttons().value(0));
        EXPECT_TRUE(closed);
        EXPECT_FALSE(Pages::canPop());
    }
}

} // namespace
