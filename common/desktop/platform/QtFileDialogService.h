#pragma once

#include "common/core/platform/FileDialogService.h"

#include <QFileDialog>
#include <QPointer>

// The file dialogs of Qt: native ones where the platform has them. Each dialog is modal over
// the whole application by the RouteBarrier, not by the toolkit's modality (which would drop
// the main window's close button while it is open), is marked modal for the window manager,
// and is deleted when it completes. The platform's close of the file dialog (the window
// manager's close, Alt+F4) closes the application, as the main window's close button does.
class QtFileDialogService : public FileDialogService
{
public:
    // `window` is the application's main window, which lives for the whole run.
    explicit QtFileDialogService(QWidget *window = nullptr);

    QCoro::Task<std::optional<QString>> openFile(FileTypeGroup types,
                                                 QString initialFolder) override;
    QCoro::Task<std::optional<QString>> saveFile(FileTypeGroup types, QString initialFolder,
                                                 QString suggestedName) override;

    // The window a dialog opened now belongs to: the top open route (a window of its own, the
    // dialog that asked for the file), else the main window. The platform and the window
    // manager keep a dialog above the window it belongs to.
    QWidget *owner() const;

private:
    QCoro::Task<std::optional<QString>> run(QFileDialog::AcceptMode mode, FileTypeGroup types,
                                            QString initialFolder, QString suggestedName);

    QPointer<QWidget> _window;
};
