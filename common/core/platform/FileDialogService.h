#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// The platform's native open-file dialog, behind a small interface so that the widget-free
// core can ask for a file and tests can answer without a screen. The real implementation
// (QFileDialog) lives in the widgets layer; the composition root owns it for the whole run.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;

    // Shows the open-file dialog with one type filter labelled `label` whose extensions are
    // `extensions` (without dots, e.g. "json"), starting in the platform's default folder.
    // Answers the chosen file's path, or nullopt when the user cancels. A failure of the
    // platform dialog itself is printed by the implementation and also answers nullopt.
    virtual QCoro::Task<std::optional<QString>> getOpenFileName(QString label,
                                                                QStringList extensions) = 0;
};
