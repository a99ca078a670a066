#include "common/desktop/platform/QtFileDialogService.h"

#include "common/desktop/platform/FileDialogColumns.h"
#include "common/desktop/platform/ModalWindowHints.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/desktop/windows_manager/RouteBarrier.h"
#include "common/desktop/windows_manager/RouteCompletion.h"

#include <QCloseEvent>

namespace {

// A file dialog of the application.
class ApplicationFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void done(int result) override
    {
        // Its file name's completion list, still open when Return chose the file, would swallow
        // the activation the dialog hands back as it hides.
        RouteBarrier::closePopups();
        QFileDialog::done(result);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (!event->spontaneous()) {
            QFileDialog::closeEvent(event);
            return;
        }
        event->ignore();
        Pages::closeRoot();
    }
};

} // namespace

QtFileDialogService::QtFileDialogService(QWidget *window)
    : _window(window)
{
}

QCoro::Task<std::optional<QString>> QtFileDialogService::openFile(FileTypeGroup types,
                                                                  QString initialFolder)
{
    return run(QFileDialog::AcceptOpen, std::move(types), std::move(initialFolder), {});
}

QCoro::Task<std::optional<QString>>
QtFileDialogService::saveFile(FileTypeGroup types, QString initialFolder, QString suggestedName)
{
    return run(QFileDialog::AcceptSave, std::move(types), std::move(initialFolder),
               std::move(suggestedName));
}

QWidget *QtFileDialogService::owner() const
{
    if (ModalRoute *route = ModalRoute::top(); route && !route->isPopped() && route->isVisible())
        return route;
    if (_window)
        return _window;
    QWidget *root = navigatorKey.currentContext();
    return root ? root->window() : nullptr;
}

QCoro::Task<std::optional<QString>> QtFileDialogService::run(QFileDialog::AcceptMode mode,
                                                             FileTypeGroup types,
                                                             QString initialFolder,
                                                             QString suggestedName)
{
    QPointer<QFileDialog> dialog = new ApplicationFileDialog(owner());
    dialog->setProxyModel(new FileDialogColumns(dialog));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    dialog->setNameFilter(nameFilterOf(types));
    if (mode == QFileDialog::AcceptSave && !types.extensions.isEmpty())
        dialog->setDefaultSuffix(types.extensions.first());
    if (!initialFolder.isEmpty())
        dialog->setDirectory(initialFolder);
    if (!suggestedName.isEmpty())
        dialog->selectFile(suggestedName);

    // The choice is read when the dialog finishes. A dialog deleted with its owner (the route
    // ended meanwhile) answers as cancelled, so that its awaiter always resumes.
    const auto answer = std::make_shared<RouteState>();
    QObject::connect(dialog.data(), &QFileDialog::finished, dialog.data(),
                     [answer, d = dialog.data()](int result) {
                         RouteBarrier::releaseModal(d);
                         const QStringList files = d->selectedFiles();
                         if (result == QDialog::Accepted && !files.isEmpty() &&
                             !files.first().isEmpty())
                             answer->complete(files.first());
                         else
                             answer->complete(QVariant());
                     });
    QObject::connect(dialog.data(), &QObject::destroyed,
                     [answer] { answer->complete(QVariant()); });

    // Modal like the routes, by their barrier. Raised and activated: it takes the keyboard from
    // the dialog that asked.
    ModalWindowHints::markModal(dialog);
    dialog->show();
    RouteBarrier::holdModal(dialog);
    dialog->raise();
    dialog->activateWindow();

    const QVariant chosen = co_await RouteCompletion(answer);
    if (dialog)
        dialog->deleteLater();
    co_return chosen.isValid() ? std::optional<QString>(chosen.toString()) : std::nullopt;
}
