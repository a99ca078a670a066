#include "common/desktop/platform/QtFileDialogService.h"

#include <QCoro/QCoroSignal>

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

QCoro::Task<std::optional<QString>> QtFileDialogService::run(QFileDialog::AcceptMode mode,
                                                             FileTypeGroup types,
                                                             QString initialFolder,
                                                             QString suggestedName)
{
    QPointer<QFileDialog> dialog = new QFileDialog(_window);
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
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->open();

    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    std::optional<QString> chosen;
    if (dialog) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty() && !files.first().isEmpty())
            chosen = files.first();
        dialog->deleteLater();
    }
    co_return chosen;
}
