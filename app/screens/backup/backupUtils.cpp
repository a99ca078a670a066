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
#include <QPointer>

namespace {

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
    if (!controler->cancelled && !controler->lastError.isEmpty()) {
        co_await showError(context, QStringLiteral("Sauvegarde impossible !!"),
                           QStringLiteral("La tentative d'enregistrement du fichier de "
                                          "sauvegarde a échouée."),
                           controler->lastError);
    }
    co_return false;
}

QCoro::Task<bool> backupUtils::restore(QWidget *context, QStringList acceptedKinds,
                                       std::shared_ptr<DataBackupControler> controler)
{
    const QPointer<QWidget> caller(context);
    if (!controler->fileDialogs)
        co_return false;
    // A send or a registration waiting for URSSAF would store its answer into the data being
    // replaced: refused, and none starts until the restore has ended (the controller holds
    // the claim once the restore starts, also after its dialog was closed).
    RoadsInFlight::Claim wiping = RoadsInFlight::wipe();
    if (!wiping.held()) {
        const QString title = QStringLiteral("Restauration impossible");
        const QString text =
            backupUtils::callInFlightText() + QStringLiteral("\nRien n'a été restauré.");
        co_await showError(context, title, text, {});
        co_return false;
    }

    const std::optional<QString> file = co_await openDialog::openJson(
        *controler->fileDialogs,
        lingua.commontext(QStringLiteral("desktop.dialog.database.backupfile")));
    if (!file || !fileUtils::fileExists(*file) || !caller)
        co_return false;

    BackupFile::Checked checked =
        co_await BackupFile::loadAndCheckWithHeader(*file, acceptedKinds, controler->appAlias);
    if (!caller)
        co_return false;
    if (!checked.accepted()) {
        const QString notBackup = lingua.commontext(
            QStringLiteral("desktop.dialog.database.restore.notbackupfile.title"));
        co_await showError(context, notBackup, notBackup, {});
        co_return false;
    }

    const BackupInfos &header = checked.header;
    const dialogReturn confirmed = co_await Dialogs::showConfirmRestoreBackup(
        context, header.appName, header.backupDate, int(header.rows), header.appVersion);
    if (confirmed.result != ModalDialogActionResults::yes || !caller)
        co_return false;
    const bool wipe = !confirmed.checkOptions.isEmpty() && confirmed.checkOptions.first()->value;

    controler->heldWhileRestoring = std::make_shared<RoadsInFlight::Claim>(std::move(wiping));
    ShowBackupDialogOptions options;
    options.clearDataBase = wipe;
    // The document decoded by the check: the file is not decoded a second time.
    options.document = std::move(checked.document);
    const ModalDialogReturn result =
        co_await ShowBackupDialog(context, controler, backuppagetypes::restore, options);
    // A failure while the dialog was open; one after it was closed can no longer be told. A
    // failed restore is undone as a whole: the message says that nothing was changed.
    if (caller && !result.ok() && !controler->lastError.isEmpty()) {
        co_await showError(
            context,
            lingua.commontext(QStringLiteral("desktop.dialog.database.restore.restorefail.title")),
            lingua.commontext(
                QStringLiteral("desktop.dialog.database.restore.restorefail.message")),
            controler->lastError);
    }
    co_return true;
}

QString backupUtils::callInFlightText()
{
    return QStringLiteral("Un envoi à l'Urssaf est en cours (demande de paiement ou inscription "
                          "d'un client) : attendez sa réponse, puis recommencez.");
}
