#pragma once

#include "common/core/platform/FileDialogService.h"

#include <QString>

#include <qcoro/qcorotask.h>

// Where and how the JSON viewer saves its text: the platform's save-file dialog on the one
// type "données d'inscription d'un client" (*.json), then an atomic write.
class JsonDatasFile
{
public:
    static FileTypeGroup fileTypes();

    // Asks where to save `name` followed by ".json" (its directory part is the initial folder,
    // "." for a bare name). The chosen path; "" when the user cancels or the dialog fails.
    // The service must outlive the task.
    static QCoro::Task<QString> choosePath(FileDialogService &dialogs, QString name);
    // Creates or replaces the file with `text` as UTF-8 without byte order mark. A failed
    // write leaves an earlier file whole and answers false with the reason in `error`.
    static bool write(const QString &path, const QString &text, QString *error = nullptr);
};
