#pragma once

#include "tests/support/FileSizeLimit.h"
#include "tests/support/fakes/FakeFileDialogService.h"

#include <optional>

// Save dialogs after which the process may write only `limit` bytes per file, as on a full
// disk: what is written once the user chose its file fails part-way. The limit holds until
// restore() or the end of the dialogs.
class FullDiskFileDialogs : public FakeFileDialogService
{
public:
    rlim_t limit = 0;

    QCoro::Task<std::optional<QString>> saveFile(FileTypeGroup types, QString initialFolder,
                                                 QString suggestedName) override
    {
        std::optional<QString> chosen = co_await FakeFileDialogService::saveFile(
            std::move(types), std::move(initialFolder), std::move(suggestedName));
        _full.emplace(limit);
        co_return chosen;
    }

    void restore() { _full.reset(); }

private:
    std::optional<FileSizeLimit> _full;
};
