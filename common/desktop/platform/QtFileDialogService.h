#pragma once

#include "common/core/platform/FileDialogService.h"

#include <QFileDialog>
#include <QPointer>

// The file dialogs of Qt: native ones where the platform has them. Each dialog is
// application-modal and deleted when it completes.
class QtFileDialogService : public FileDialogService
{
public:
    // The dialogs are centred over `window`, the application's main window, which lives for the
    // whole run (a dialog destroyed with a shorter-lived parent would never complete).
    explicit QtFileDialogService(QWidget *window = nullptr);

    QCoro::Task<std::optional<QString>> openFile(FileTypeGroup types,
                                                 QString initialFolder) override;
    QCoro::Task<std::optional<QString>> saveFile(FileTypeGroup types, QString initialFolder,
                                                 QString suggestedName) override;

private:
    QCoro::Task<std::optional<QString>> run(QFileDialog::AcceptMode mode, FileTypeGroup types,
                                            QString initialFolder, QString suggestedName);

    QPointer<QWidget> _window;
};
