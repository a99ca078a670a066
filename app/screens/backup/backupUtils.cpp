#include "app/screens/backup/backupUtils.h"

#include "app/data/roads/RoadsInFlight.h"
#include "app/screens/backup/ShowBackupDialog.h"
#include "common/core/backup/BackupFile.h"
#include "common/core/backup/DataBackupControler.h"
#include "common/core/i18n/GlobalTranslations.h"
#include "common/core/storage/fileUtils.h"
#include "common/core/storage/openDialog.h"
#include "common/core/storage/pathUtils.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDate>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <QCoroFuture>

namespace {

// What the controller holds while its restore runs: the wipe claim, and the end the flow awaits
// (reached when the restore ends, or when a restore that never started is let go).
struct RestoreHold
{
    RoadsInFlight::Claim claim;
    QPromise<void> ended;
    explicit RestoreHold(RoadsInFlight::Claim held)
        : claim(std::move(held))
    {
        ended.start();
    }
    ~RestoreHold()
    {
        claim.release();
        ended.finish();
    }
    RestoreHold(const RestoreHold &) = delete;
    RestoreHold &operator=(const RestoreHold &) = delete;
};

QCoro::Task<void> showError(QWidget *context, QString title, QString message, QString subText)
{
    ShowInformationOptions options;
    options.type = dialogInformations::error;
    options.title = std::move(title);
    options.messageText = std::move(message);
    options.subText = std::move(subText);
    co_await Dialogs::showInformation(context, options);
}

} // namespace

QString backupUtils::defaultPath()
{
    return pathUtils::backupPath();
}

QString backupUtils::getFileName(const QString &appAlias)
{
    return BackupNames::fileName(appAlias, QDate::currentDate());
}

QCoro::Task<QString> backupUtils::loadFileAndCheck(QString file, QStringList acceptedKinds,
                                                   QString appAlias)
{
    co_return co_await BackupFile::loadAndCheck(file, acceptedKinds, appAlias);
}

QCoro::Task<bool> backupUtils::backup(QWidget *context,
                                      std::shared_ptr<DataBackupControler> controler)
{
    const QPointer<QWidget> caller(context);
    const QString fileName = getFileName(controler->appAlias);
    const QString folder = defaultPath();

    const dialogReturn confirmed = co_await Dialogs::showConfirmSaveBackup(context);
    if (!confirmed.ok() || !caller)
        co_return false;

    ShowBackupDialogOptions options;
    options.filename = fileName;
    options.path = folder;
    const ModalDialogReturn result =
        co_await ShowBackupDialog(context, controler, backuppagetypes::backup, options);
    if (!caller)
        co_return false;

    if (result.ok() && result.datas.typeId() == QMetaType::QString) {
        // The file the user chose in the save dialog, whatever name was proposed.
        const QString writtenPath = result.datas.toString();
        ShowInformationOptions written;
        written.type = dialogInformations::information;
        written.title =
            lingua.commontext(QStringLiteral("desktop.dialog.database.backup.information.title"));
        written.messageText =
            lingua.commontext(QStringLiteral("desktop.dialog.database.backup.information.message"))
                .replace(QStringLiteral("{filename}"), fileUtils::extractFileName(writtenPath))
                .replace(QStringLiteral("{path}"), fileUtils::extractDirectory(writtenPath));
        co_await Dialogs::showInformation(context, written);
        co_return true;
    }
    // A failure while the dialog was still open; a cancel says nothing.
    if (!controler->isCancelled() && !controler->lastError().isEmpty()) {
        co_await showError(context, QStringLiteral("Sauvegarde impossible\u00A0!!"),
                           QStringLiteral("La tentative d'enregistrement du fichier de "
                                          "sauvegarde a échouée."),
                           controler->lastError());
    }
    co_return false;
}

QCoro::Task<bool> backupUtils::restore(QWidget *context, QStringList acceptedKinds,
                                       std::shared_ptr<DataBackupControler> controler,
                                       std::function<void()> afterCommit)
{
    const QPointer<QWidget> caller(context);
    if (!controler->fileDialogs)
        co_return false;
    // A send or a registration waiting for URSSAF would store its answer into the data being
    // replaced, and another restore or a deletion would write into this one: refused with
    // what runs, and none starts until the restore has ended (the controller holds the claim
    // until its restore ends).
    RoadsInFlight::Claim wiping = RoadsInFlight::wipe(RoadsInFlight::Wipe::restore);
    if (!wiping.held()) {
        const QString title = QStringLiteral("Restauration impossible");
        const QString text = backupUtils::busyText() + QStringLiteral("\nRien n'a été restauré.");
        co_await showError(context, title, text, {});
        co_return false;
    }

    const std::optional<QString> file = co_await openDialog::openJson(
        *controler->fileDialogs,
        lingua.commontext(QStringLiteral("desktop.dialog.database.backupfile")));
    if (!file || !fileUtils::fileExists(*file) || !caller)
        co_return false;

    BackupFile::Checked checked = co_await BackupFile::loadAndCheckWithHeader(
        *file, acceptedKinds, controler->appAlias, controler->restoredFields());
    if (!caller)
        co_return false;
    if (!checked.accepted() && checked.recognised) {
        // A backup, the application's own included, holding what cannot be restored: the
        // record and the field named.
        co_await showError(context, QStringLiteral("Restauration impossible"),
                           QStringLiteral("Cette sauvegarde ne peut pas être restaurée\u00A0: "
                                          "aucune de vos données n'a été modifiée."),
                           checked.refusal);
        co_return false;
    }
    if (!checked.accepted()) {
        const QString notBackup = lingua.commontext(
            QStringLiteral("desktop.dialog.database.restore.notbackupfile.title"));
        // What the check found in the file (the row and the rule it breaks), when it did.
        co_await showError(context, notBackup, notBackup, checked.refusal);
        co_return false;
    }

    const BackupInfos &header = checked.header;
    const dialogReturn confirmed = co_await Dialogs::showConfirmRestoreBackup(
        context, header.appName, header.backupDate, int(header.rows), header.appVersion);
    if (confirmed.result != ModalDialogActionResults::yes || !caller)
        co_return false;
    const bool wipe = !confirmed.checkOptions.isEmpty() && confirmed.checkOptions.first()->value;

    auto hold = std::make_shared<RestoreHold>(std::move(wiping));
    QFuture<void> ended = hold->ended.future();
    controler->heldWhileRestoring = std::move(hold);
    ShowBackupDialogOptions options;
    options.clearDataBase = wipe;
    // The document decoded by the check: the file is not decoded a second time.
    options.document = std::move(checked.document);
    // The dialog closes once the restore has ended: its outcome is known here and told. A
    // dialog closed by other means has cancelled it: its end is awaited all the same.
    co_await ShowBackupDialog(context, controler, backuppagetypes::restore, options);
    if (!ended.isFinished())
        co_await ended;
    // The settings in force follow the store only once it holds the restored data.
    if (controler->committed() && afterCommit)
        afterCommit();
    if (!caller)
        co_return true;
    if (controler->committed()) {
        ShowInformationOptions told;
        told.type = dialogInformations::information;
        told.title = QStringLiteral("Restauration terminée");
        told.messageText = QStringLiteral("Les données de la sauvegarde ont été restaurées.");
        co_await Dialogs::showInformation(context, told);
    } else if (controler->isCancelled() && controler->rolledBack()) {
        ShowInformationOptions told;
        told.type = dialogInformations::information;
        told.title = QStringLiteral("Restauration annulée");
        told.messageText = QStringLiteral(
            "La restauration a été annulée\u00A0: aucune de vos données n'a été modifiée.");
        co_await Dialogs::showInformation(context, told);
    } else if (!controler->lastError().isEmpty()) {
        // A failed restore is undone as a whole: the message says that nothing was changed.
        co_await showError(
            context,
            lingua.commontext(QStringLiteral("desktop.dialog.database.restore.restorefail.title")),
            lingua.commontext(
                QStringLiteral("desktop.dialog.database.restore.restorefail.message")),
            controler->lastError());
    }
    co_return true;
}

QString backupUtils::wipeUnderWayText()
{
    return RoadsInFlight::wipeKind() == RoadsInFlight::Wipe::restore
               ? QStringLiteral("Une restauration des données de l'application est en cours")
               : QStringLiteral("Une suppression des données de l'application est en cours");
}

QString backupUtils::busyText()
{
    if (RoadsInFlight::wiping()) {
        return RoadsInFlight::wipeKind() == RoadsInFlight::Wipe::restore
                   ? QStringLiteral("Une restauration est en cours\u00A0: attendez sa fin, puis "
                                    "recommencez.")
                   : QStringLiteral("Une suppression est en cours\u00A0: attendez sa fin, puis "
                                    "recommencez.");
    }
    return QStringLiteral("Un envoi à l'Urssaf est en cours (demande de paiement ou inscription "
                          "d'un client)\u00A0: attendez sa réponse, puis recommencez.");
}
