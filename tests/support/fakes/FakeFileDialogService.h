#pragma once

#include "common/core/platform/FileDialogService.h"

#include <QList>

// File dialogs answered by the test: each call records its request and answers the next
// scripted choice (std::nullopt, a cancel, when none is left).
class FakeFileDialogService : public FileDialogService
{
public:
    struct Request
    {
        bool save = false;
        FileTypeGroup types;
        QString initialFolder;
        QString suggestedName;
    };

    QList<std::optional<QString>> choices;
    QList<Request> requests;

    QCoro::Task<std::optional<QString>> openFile(FileTypeGroup types,
                                                 QString initialFolder) override
    {
        requests.append({false, std::move(types), std::move(initialFolder), {}});
        co_return nextChoice();
    }

    QCoro::Task<std::optional<QString>> saveFile(FileTypeGroup types, QString initialFolder,
                                                 QString suggestedName) override
    {
        requests.append(
            {true, std::move(types), std::move(initialFolder), std::move(suggestedName)});
        co_return nextChoice();
    }

private:
    std::optional<QString> nextChoice()
    {
        return choices.isEmpty() ? std::nullopt : choices.takeFirst();
    }
};
