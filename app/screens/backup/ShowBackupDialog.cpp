#include "app/screens/backup/ShowBackupDialog.h"

#include "app/screens/backup/BackupProgressAnimation.h"
#include "common/core/i18n/GlobalTranslations.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/ModalDialogSequence.h"
#include "common/desktop/windows_manager/Pages.h"

QCoro::Task<ModalDialogReturn> ShowBackupDialog(QWidget *context,
                                                std::shared_ptr<DataBackupControler> controler,
                                                backuppagetypes mode,
                                                ShowBackupDialogOptions options)
{
    Q_UNUSED(context);
    ModalDialogSequence show;
    // The handlers reach the sequence through a shared slot: the progress view may report
    // after the sequence has returned (the frame is deleted later than that).
    auto result = std::make_shared<ModalDialogReturn>();

    // The end of the operation closes the dialog with its outcome.
    auto body = std::make_shared<QPointer<QWidget>>();
    auto *view = new BackupProgressAnimation({
        .mode = mode,
        .path = options.path,
        .filename = options.filename,
        .document = std::move(options.document),
        .json = options.json,
        .clearDataBase = options.clearDataBase,
        .controler = std::move(controler),
        .onResult =
            [result, body](const ModalDialogReturn &outcome) {
                *result = outcome;
                if (*body)
                    Pages::pop(*body);
            },
    });
    *body = view;
    CustomModalDialog::Options frameOptions;
    frameOptions.title = lingua.commontext(
        mode == backuppagetypes::restore ? QStringLiteral("desktop.dialog.database.restorebackup")
                                         : QStringLiteral("desktop.dialog.database.createbackup"));
    frameOptions.titleShadowOnScrollOnly = true;
    frameOptions.bottomShadowOnScrollOnly = true;
    const bool restore = mode == backuppagetypes::restore;
    frameOptions.onResult = [result, restore, body](const ModalDialogReturn &pressed) {
        // A restore is not left running behind a closed dialog: its cancel is asked for, and
        // the dialog closes once the restore has ended.
        if (restore) {
            if (auto *progress = qobject_cast<BackupProgressAnimation *>(body->data()))
                progress->cancel();
            return;
        }
        *result = pressed;
    };
    frameOptions.closeIconVisible = !restore;
    auto *frame = new CustomModalDialog(
        view, restore ? ModalDialogActionButtons::cancel : ModalDialogActionButtons::close,
        !restore, 400, frameOptions);
    if (ModalRoute *route = show.open(frame))
        co_await route->completion();
    co_return *result;
}
