#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

// One file-type group of a file dialog: its label and its extensions without the dot
// ("fichier de sauvegarde", {"json"}).
struct FileTypeGroup
{
    QString label;
    QStringList extensions;
};

// The name filter of a group as file dialogs write it: "label (*.ext1 *.ext2)".
QString nameFilterOf(const FileTypeGroup &group);

// The platform's open-file and save-file dialogs. Both are modal over the application and
// complete when the user has chosen; they answer std::nullopt when the user cancels or the
// dialog could not be shown.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;

    // An existing file of the group, starting in `initialFolder` (the platform's default
    // folder when empty).
    virtual QCoro::Task<std::optional<QString>> openFile(FileTypeGroup types,
                                                         QString initialFolder) = 0;

    // A file path to write, starting in `initialFolder` with `suggestedName` proposed; a name
    // typed without extension gets the group's first one.
    virtual QCoro::Task<std::optional<QString>> saveFile(FileTypeGroup types, QString initialFolder,
                                                         QString suggestedName) = 0;
};
