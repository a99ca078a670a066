#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

class FileDialogService;

// What loadUpdateDBFile found. `text` holds the file's content only for `loaded`.
struct UpdateFileLoad
{
    enum class Status {
        none,       // nothing chosen, or the chosen file does not exist
        empty,      // the file is empty
        unreadable, // the file cannot be read or is not UTF-8: nothing to run
        loaded,
    };
    Status status = Status::none;
    QString text;
};

// Open-file dialogs through the platform's FileDialogService. The service is owned by the
// caller and must outlive the returned task.
class openDialog
{
public:
    // The chosen file's path, or nullopt when the user cancels or the dialog fails.
    static QCoro::Task<std::optional<QString>> show(FileDialogService &service,
                                                    QStringList extensions, QString label);
    // show(["json"], label): the backup restore opens its file with it.
    static QCoro::Task<std::optional<QString>> openJson(FileDialogService &service, QString label);
    // A database maintenance file ("update" extension, label "fichier de maintenance").
    static QCoro::Task<UpdateFileLoad> loadUpdateDBFile(FileDialogService &service);
};
