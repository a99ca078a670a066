#pragma once

#include <memory>

class BackupControler;
class FileDialogService;

// The backup controller as the application's menu makes it, its file dialogs answered by
// `dialogs` (none for a restore of a file already chosen).
std::shared_ptr<BackupControler> benchBackupControler(FileDialogService *dialogs);
