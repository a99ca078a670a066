/*
 * Runs dialog sequences written as coroutines: each holds a ModalDialogSequence, awaits run() on a
 * frame and passes its ModalDialogReturn back to whoever started it. The tests start a sequence
 * with then(), click its real buttons and call settle() before they read the outcome. Two shared
 * states are watched on the way: the routes of Pages, which show which dialogs are up, and the
 * entries of the one WindowsManager, which stay open as long as their sequence runs. The result
 * handlers refer to locals of the suspended coroutine, so they finish with them before the pop
 * that lets run() end.
 */
#include "DialogTestSupport.h"

#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/desktop/modal/ModalDialogSequence.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/display/ZuIcon.h"

#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace {

using R = ModalDialogActionResults;

// showEdit, showAfterLoad and showBookEdit all open this entry, so it has to be registered first;
// SetUp sees to that.
const QString editId = QStringLiteral("customer_edit");

// An identifier that was never registered has index -1 and counts as closed, so false alone does
// not prove that the entry exists.
bool entryOpen(const QString &id)
{
    const WindowsManager &registry = WindowsManager::instance();
    const int index = registry.indexOf(id);
    return index >= 0 && registry.entries()[index].isOpen;
}

// The form of an edit dialog: valid or not, and how many times it saved.
struct EditForm
{
    // Read at each Ok, so a test can flip it between two clicks on the same dialog.
    bool valid = false;
    int saves = 0;
    // Counts each Ok, while saves counts the accepted ones: a refused click followed by an
    // accepted one gives checks 2 and saves 1.
    int checks = 0;
};

// A show sequence as the screens write it (see ModalDialogSequence).
QCoro::Task<ModalDialogReturn> showEdit(EditForm *data)
{
    ModalDialogSequence show(editId);
    auto *form = new Block({300, 150});
    auto *frame = new CustomModalDialog(
        form, ModalDialogActionButtons::okcancel, false, 400,
        {.title = "Client", .onResult = [&show, form, data](const ModalDialogReturn &r) {
             // Stored before the validity check, so a refused Ok stays here until the next answer
             // overwrites it; run() is still waiting, as nothing was popped.
             show.result = r;
             if (r.ok()) {
                 ++data->checks;
                 if (!data->valid) {
                     // Rebuilds the form in place; returning without the pop is what keeps the
                     // dialog up and the sequence suspended.
                     Pages::rebuildAllChildren(form);
                     return;
                 }
                 ++data->saves;
                 // Set on the saving path only; after the cross or Cancel the id is still -1.
                 show.result.id = 42;
             }
             // Comes last because it ends the wait in run(), so show.result has to be complete by
             // then.
             Pages::pop(form);
         }});
    co_return co_await show.run(frame);
}

// A sequence whose caller went away while the data loaded.
class Loader : public QObject
{
    Q_OBJECT
signals:
    void loaded();
};

// The QPointer is taken by value: the coroutine keeps its own copy across the load, and it turns
// null if the widget is deleted meanwhile.
QCoro::Task<ModalDialogReturn> showAfterLoad(Loader *loader, QPointer<QWidget> caller, bool fail)
{
    // Built before the await, so the entry is already open while loading. The throw, the early
    // return and the normal end all destroy this local, which closes the entry.
    ModalDialogSequence show(editId);
    co_await qCoro(loader, &Loader::loaded);
    if (fail)
        throw std::runtime_error("load failed");
    // No frame has run at this point, so the result returned is the one the sequence started with.
    if (!caller)
        co_return show.result;
    co_return co_await show.run(
        new CustomModalDialog(new Block({100, 100}), ModalDialogActionButtons::ok, true, 300));
}

// Three levels: a list whose "Ajouter" opens an edit dialog whose "Ok" asks for confirmation.
struct Books
{
    int saved = 0;
    // Records the order in which the suspended handlers resume, innermost first.
    std::vector<QString> trace;
};

QCoro::Task<ModalDialogReturn> showBookEdit(Books *books)
{
    ModalDialogSequence show(editId);
    auto *form = new Block({300, 120});
    auto *frame = new CustomModalDialog(
        form, ModalDialogActionButtons::okcancel, false, 400,
        {.title = "Livre",
         .onResultAsync = [&show, form, books](ModalDialogReturn r) -> QCoro::Task<> {
             // Taken before the await, since the raw form pointer cannot tell afterwards whether
             // the form was deleted while the confirmation was up. The answer r is a by-value
             // parameter for a like reason: it has to survive the suspension.
             QPointer<QWidget> alive(form);
             show.result = r;
             if (r.ok()) {
                 const dialogReturn answer =
                     co_await Dialogs::showConfirm(form, "Enregistrer le livre\u00A0?", "Livre");
                 books->trace.push_back("confirm answered");
                 // A refused confirmation leaves the edit dialog open with nothing saved; a form
                 // that is gone must not reach the pop below.
                 if (!answer.ok() || !alive)
                     co_return;
                 ++books->saved;
                 // The first save gives id 1, which the list's handler then records as "edit
                 // returned 1".
                 show.result.id = books->saved;
             }
             Pages::pop(form);
         }});
    co_return co_await show.run(frame);
}

QCoro::Task<ModalDialogReturn> showBookList(Books *books)
{
    ModalDialogSequence show(QStringLiteral("customer_list"));
    auto *list = new Block({500, 300});
    auto *frame = new CustomModalDialog(
        list, ModalDialogActionButtons::addclose, false, 600,
        {.title = "Livres",
         .onResultAsync = [&show, list, books](ModalDialogReturn r) -> QCoro::Task<> {
             QPointer<QWidget> alive(list);
             if (r.result == ModalDialogActionResults::add) {
                 // The whole edit sequence, confirmation included, runs inside this await, so the
                 // list's handler stays suspended and its dialog stays open underneath.
                 const ModalDialogReturn edited = co_await showBookEdit(books);
                 books->trace.push_back("edit returned " + QString::number(edited.id));
                 // Adding is no answer to the list itself: without a result or a pop, the list
                 // stays up for the next click.
                 co_return;
             }
             show.result = r;
             if (alive)
                 Pages::pop(list);
         }});
    co_return co_await show.run(frame);
}

class SequenceTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The registry is shared by the tests of the process and add() keeps duplicates, so
        // without this check each test would append one more entry.
        if (WindowsManager::instance().indexOf(editId) < 0)
            WindowsManager::instance().add(editId);
    }
    // Settles first, so that a frame just asked for is on top; gives null when the top content is
    // of another type, such as the confirmation's ZuDialogButtons.
    CustomModalDialog *topFrame()
    {
        settle();
        return qobject_cast<CustomModalDialog *>(topRoute()->content());
    }
};

TEST_F(SequenceTest, invalidOkKeepsTheDialogAndItsEntryOpen)
{
    EditForm data;
    std::optional<ModalDialogReturn> answer;
    // The coroutine runs at once up to its first suspension, which is why the entry can be checked
    // on the next line without settling.
    auto task = showEdit(&data).then([&answer](ModalDialogReturn r) { answer = r; });
    EXPECT_TRUE(entryOpen(editId));
    CustomModalDialog *frame = topFrame();
    ASSERT_NE(frame, nullptr);

    click(frame->buttonsRow()->button(R::ok));
    settle();
    EXPECT_EQ(data.checks, 1);
    EXPECT_EQ(data.saves, 0);
    EXPECT_TRUE(Pages::canPop()) << "the dialog stays open";
    EXPECT_TRUE(entryOpen(editId)) << "and so does its entry";
    EXPECT_FALSE(answer);

    data.valid = true;
    click(frame->buttonsRow()->button(R::ok));
    // The route is gone straight after the click; the entry and the answer are read after
    // settle(), once the coroutine has had time to finish.
    EXPECT_FALSE(Pages::canPop());
    settle();
    EXPECT_FALSE(entryOpen(editId));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, R::ok);
    EXPECT_EQ(answer->id, 42);
    EXPECT_EQ(data.saves, 1);
}

TEST_F(SequenceTest, crossAndCancelReturnTheirRecords)
{
    struct Case
    {
        const char *name;
        bool cross;
        R result;
    };
    for (const Case c : {Case{"cross", true, R::close}, Case{"cancel", false, R::cancel}}) {
        EditForm data;
        std::optional<ModalDialogReturn> answer;
        auto task = showEdit(&data).then([&answer](ModalDialogReturn r) { answer = r; });
        CustomModalDialog *frame = topFrame();
        if (c.cross) {
            click(frame->closeCross()->icon());
            // Moves the clock one past the double-click interval, so that a click held back in
            // case a second one follows is delivered before the result is read.
            clock().advance(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
        } else {
            click(frame->buttonsRow()->button(R::cancel));
        }
        settle();
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->result, c.result) << c.name;
        EXPECT_EQ(answer->id, -1) << c.name;
        EXPECT_FALSE(answer->ok()) << c.name;
        EXPECT_FALSE(entryOpen(editId)) << c.name;
        EXPECT_EQ(data.saves, 0) << c.name;
    }
}

TEST_F(SequenceTest, skippedOrFailedSequencesLeaveNoEntryOpen)
{
    struct Case
    {
        const char *name;
        bool callerGone;
        bool fail;
    };
    const Case cases[] = {{"the caller went away", true, false}, {"the load failed", false, true}};
    for (const Case &c : cases) {
        Loader loader;
        auto *caller = new QWidget(&mainWindow());
        QPointer<QWidget> callerGuard(caller);
        bool finished = false;
        bool threw = false;
        // Exactly one of the two callbacks is expected per case: the first when the caller is
        // gone, the second when the load throws.
        auto task = showAfterLoad(&loader, callerGuard, c.fail)
                        .then([&finished](ModalDialogReturn) { finished = true; },
                              [&threw](const std::exception &) { threw = true; });
        EXPECT_TRUE(entryOpen(editId)) << c.name << ": opened before loading";
        // Deleted before the signal, so the sequence finds its guard null when it resumes.
        if (c.callerGone)
            delete caller;
        // Has to follow the start of the sequence, which is waiting for the signal by now; an
        // earlier emission would be missed.
        emit loader.loaded();
        settle();
        EXPECT_FALSE(Pages::canPop()) << c.name << ": no dialog shown";
        EXPECT_FALSE(entryOpen(editId)) << c.name;
        EXPECT_EQ(finished, !c.fail) << c.name;
        EXPECT_EQ(threw, c.fail) << c.name;
        // Frees the widget in the failed case; in the other the guard is already null and the
        // delete does nothing.
        delete callerGuard.data();
    }
}

TEST_F(SequenceTest, threeLevelsDeepWithoutNestedLoops)
{
    if (WindowsManager::instance().indexOf("customer_list") < 0)
        WindowsManager::instance().add("customer_list");
    Books books;
    std::optional<ModalDialogReturn> answer;
    auto task = showBookList(&books).then([&answer](ModalDialogReturn r) { answer = r; });

    CustomModalDialog *list = topFrame();
    click(list->buttonsRow()->button(R::add));
    CustomModalDialog *edit = topFrame();
    ASSERT_NE(edit, list);
    EXPECT_TRUE(entryOpen("customer_list"));
    EXPECT_TRUE(entryOpen(editId));

    click(edit->buttonsRow()->button(R::ok));
    settle();
    // The list, the edit dialog and the confirmation.
    ASSERT_EQ(Pages::routes().size(), 3);
    auto *confirm = qobject_cast<ZuDialogButtons *>(topRoute()->content());
    ASSERT_NE(confirm, nullptr);
    // The frames below are blocked by the confirmation and busy with their handlers.
    click(list->buttonsRow()->button(R::close));
    EXPECT_EQ(Pages::routes().size(), 3);

    click(confirm->button(ModalDialogActionResults::yes));
    settle();
    EXPECT_EQ(books.saved, 1);
    EXPECT_EQ(Pages::routes().size(), 1) << "the confirmation and the edit dialog closed";
    EXPECT_FALSE(entryOpen(editId));
    EXPECT_TRUE(entryOpen("customer_list"));
    EXPECT_EQ(books.trace, (std::vector<QString>{"confirm answered", "edit returned 1"}));

    // The same button that was blocked before; the list's handler has returned by now, so this
    // click ends the sequence.
    click(list->buttonsRow()->button(R::close));
    settle();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, R::close);
    // Asks about the whole shared registry, so an entry left open by an earlier test would fail
    // here too.
    EXPECT_FALSE(WindowsManager::instance().asOpeningWindows());
}

} // namespace

#include "SequenceTest.moc"
