#include "common/desktop/platform/QtFileDialogService.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/RouteBarrier.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// QFileDialog makes accept() protected; QDialog's public one reaches it.
void accept(QFileDialog &dialog)
{
    static_cast<QDialog &>(dialog).accept();
}

// The file dialog shown now; null when none.
QFileDialog *shownFileDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(window); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Runs `act` on the file dialog once it is open, while the task awaits it. Without a dialog the
// task could never complete: the test program stops at once instead of hanging.
template <typename Act>
std::optional<QString> answer(QCoro::Task<std::optional<QString>> task, Act act)
{
    QTimer::singleShot(0, qApp, [act] {
        QFileDialog *dialog = shownFileDialog();
        if (!dialog)
            qFatal("no file dialog is open");
        act(*dialog);
    });
    return QCoro::waitFor(std::move(task));
}

class QtFileDialogServiceTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QtFileDialogService service;
    const FileTypeGroup backups{QStringLiteral("fichier de sauvegarde"), {QStringLiteral("json")}};
};

} // namespace

TEST(FileTypeGroup, writesItsNameFilter)
{
    struct Case
    {
        FileTypeGroup group;
        QString filter;
    };
    const Case cases[] = {
        {{"fichier de sauvegarde", {"json"}}, "fichier de sauvegarde (*.json)"},
        {{"images", {"png", "jpg"}}, "images (*.png *.jpg)"},
        {{"tout", {}}, "tout (*)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nameFilterOf(c.group), c.filter);
}

TEST_F(QtFileDialogServiceTest, openAnswersTheChosenExistingFile)
{
    const QString path = folder.filePath(QStringLiteral("rozurorad.db"));
    QFile(path).open(QIODevice::WriteOnly);
    const FileTypeGroup databases{QStringLiteral("fichier de base de données"),
                                  {QStringLiteral("db")}};

    const auto chosen = answer(service.openFile(databases, folder.path()), [&](QFileDialog &d) {
        EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(d.nameFilters(), QStringList{nameFilterOf(databases)});
        EXPECT_EQ(QDir(d.directory()), QDir(folder.path()));
        d.selectFile(path);
        accept(d);
    });
    EXPECT_EQ(chosen, path);
}

TEST_F(QtFileDialogServiceTest, cancelAnswersNothing)
{
    const auto chosen =
        answer(service.openFile(backups, folder.path()), [](QFileDialog &d) { d.reject(); });
    EXPECT_EQ(chosen, std::nullopt);
}

TEST_F(QtFileDialogServiceTest, saveProposesTheSuggestedNameAndAddsTheExtension)
{
    const auto suggested =
        answer(service.saveFile(backups, folder.path(), QStringLiteral("MADAME_D-ARC_JEANNE.json")),
               [](QFileDialog &d) {
                   EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
                   accept(d);
               });
    EXPECT_EQ(suggested, folder.filePath(QStringLiteral("MADAME_D-ARC_JEANNE.json")));

    const auto typed = answer(service.saveFile(backups, folder.path(), {}), [](QFileDialog &d) {
        d.selectFile(QStringLiteral("backup_quarvo_desk"));
        accept(d);
    });
    EXPECT_EQ(typed, folder.filePath(QStringLiteral("backup_quarvo_desk.json")));
}

// The dialog's columns are written as the application writes, whatever the system's language:
// a French date, size and folder type where an English or C system would give "12/16/26 7:48 PM",
// "5 bytes" and "Folder".
TEST_F(QtFileDialogServiceTest, itsDetailsAreFrenchWhateverTheSystem)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France)); // as the application does
    QDir(folder.path()).mkdir(QStringLiteral("Archives"));
    QFile file(folder.filePath(QStringLiteral("compta.db")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();

    QMap<QString, QStringList> shown;
    const FileTypeGroup databases{QStringLiteral("base"), {QStringLiteral("db")}};
    answer(service.openFile(databases, folder.path()), [&](QFileDialog &d) {
        d.setViewMode(QFileDialog::Detail);
        auto *view = d.findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel *model = view->model();
        const auto readRows = [&] {
            shown.clear();
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < model->rowCount(root); ++row) {
                QStringList columns;
                for (int column = 0; column < 4; ++column)
                    columns << model->index(row, column, root).data().toString();
                shown.insert(columns.first(), columns);
            }
            return shown.size() == 2;
        };
        EXPECT_TRUE(QTest::qWaitFor(readRows, 10000));
        d.reject();
    });
    QLocale::setDefault(previous);

    ASSERT_TRUE(shown.contains(QStringLiteral("compta.db")))
        << shown.keys().join(u',').toStdString();
    const QStringList fileRow = shown.value(QStringLiteral("compta.db"));
    EXPECT_EQ(fileRow.at(1), QStringLiteral("5 octets"));
    static const QRegularExpression frenchDate(QStringLiteral(R"(^\d\d/\d\d/\d{4} \d\d:\d\d$)"));
    EXPECT_TRUE(frenchDate.match(fileRow.at(3)).hasMatch()) << fileRow.at(3).toStdString();
    EXPECT_EQ(shown.value(QStringLiteral("Archives")).value(2), QStringLiteral("Dossier"));
}

// With a dialog open (a route, a window of its own over the main window), a file dialog
// belongs to that route: the window managers keep it above the route, and it takes the
// keyboard. The route ended meanwhile, the dialog goes with it and answers as cancelled.
TEST(QtFileDialogOwner, aFileDialogBelongsToTheTopRouteAndTakesTheKeyboard)
{
    QWidget main;
    main.resize(900, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    navigatorKey.attach(&main);
    QtFileDialogService service(&main);
    EXPECT_EQ(service.owner(), &main) << "no route open";

    ModalRoute *route = ModalRoute::push(new QWidget);
    QApplication::processEvents();
    EXPECT_EQ(service.owner(), route);
    const FileTypeGroup databases{QStringLiteral("fichier"), {QStringLiteral("db")}};
    const auto chosen = answer(service.openFile(databases, {}), [route](QFileDialog &d) {
        EXPECT_EQ(d.parentWidget(), route);
        ASSERT_NE(d.windowHandle(), nullptr);
        EXPECT_EQ(d.windowHandle()->transientParent(), route->windowHandle());
        // Activation goes through the platform's event queue.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; }));
        EXPECT_EQ(QGuiApplication::focusWindow(), d.windowHandle());
        EXPECT_TRUE(d.isAncestorOf(QApplication::focusWidget())) << "it has the keyboard";
        route->pop();
        // A dialog left behind by its route would keep the test waiting.
        QTimer::singleShot(5000, qApp, [dialog = QPointer<QFileDialog>(&d)] {
            if (!dialog)
                return;
            ADD_FAILURE() << "the file dialog outlived its route";
            dialog->reject();
        });
    });
    EXPECT_EQ(chosen, std::nullopt);
    navigatorKey.attach(nullptr);
}

// A file dialog is modal by the routes' barrier, not by the toolkit's modality, which would drop
// every close request the platform makes for the main window (its close button) while the
// dialog is open: the windows under it take no input, and it does.
TEST(QtFileDialogOwner, aFileDialogIsModalByTheBarrierOnly)
{
    QWidget main;
    main.resize(900, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    navigatorKey.attach(&main);
    QtFileDialogService service(&main);
    ModalRoute *route = ModalRoute::push(new QWidget);
    QApplication::processEvents();

    const FileTypeGroup databases{QStringLiteral("fichier"), {QStringLiteral("db")}};
    const auto chosen = answer(service.openFile(databases, {}), [&](QFileDialog &d) {
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no toolkit modality";
        EXPECT_EQ(d.windowModality(), Qt::NonModal);
        EXPECT_EQ(RouteBarrier::top(), &d);
        EXPECT_TRUE(RouteBarrier::isBlocked(&main));
        EXPECT_TRUE(RouteBarrier::isBlocked(route)) << "the dialog that asked waits";
        EXPECT_FALSE(RouteBarrier::isBlocked(&d));
        d.reject();
    });
    EXPECT_EQ(chosen, std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(RouteBarrier::top(), route) << "the dialog that asked has the input again";
    route->pop();
    navigatorKey.attach(nullptr);
}
