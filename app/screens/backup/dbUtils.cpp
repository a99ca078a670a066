/*
 * Runs the two maintenance actions on the program's own database. Both begin by compacting it,
 * before any message. The update then goes through a confirmation, a file choice and the run of
 * the script, and each wait for the user may end with the calling widget gone, so a QPointer is
 * tested before the widget is used again. Failures of the compaction go to the log, those of the
 * script to the user.
 */
#include "app/screens/backup/dbUtils.h"

#include "app/data/maintenance/MaintenanceScript.h"
#include "common/core/i18n/GlobalTranslations.h"
#include "common/core/sql/sqlite.h"
#include "common/core/storage/openDialog.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QDebug>
#include <QPointer>

namespace {

const QString updateTitle = QStringLiteral("Mise à jour de la base de données");

// VACUUM and REINDEX; a failure is printed (the database stays usable).
void compact(const char *operation)
{
    // Both steps share one try: when the vacuum throws, the reindex is skipped. Nothing is
    // rethrown, so callers go on to their messages as after a success.
    try {
        sqlite::vacuum();
        sqlite::reindex();
    } catch (const std::exception &error) {
        qWarning().noquote()
            << QStringLiteral("ERREUR (dbUtils.%1) =>").arg(QLatin1String(operation))
            << error.what();
    }
}

// Title and message are taken by value because this is a coroutine: the frame owns them while the
// dialog is open, whatever becomes of the caller's temporaries.
QCoro::Task<void> showMessage(QWidget *context, dialogInformations type, dialogButtons buttons,
                              QString title, QString message)
{
    ShowInformationOptions options;
    options.type = type;
    options.buttons = buttons;
    options.title = std::move(title);
    options.messageText = std::move(message);
    co_await Dialogs::showInformation(context, options);
}

// The text that openDialog.loadUpdateDBFile gives: "EMPTY FILE", "Error" or the content.
QString scriptText(const UpdateFileLoad &load)
{
    // An empty or unreadable file becomes a marker text that is run like any script, so
    // MaintenanceScript decides its outcome. The status none has no text of its own; updateFileExe
    // returns before asking for it.
    switch (load.status) {
    case UpdateFileLoad::Status::empty:
        return QStringLiteral("EMPTY FILE");
    case UpdateFileLoad::Status::unreadable:
        return QStringLiteral("Error");
    case UpdateFileLoad::Status::loaded:
    case UpdateFileLoad::Status::none:
        break;
    }
    return load.text;
}

} // namespace

QCoro::Task<void> dbUtils::sqliteRepair(QWidget *context)
{
    const QPointer<QWidget> caller(context);
    compact("sqliteRepair");
    if (!caller)
        co_return;
    co_await showMessage(
        context, dialogInformations::information, dialogButtons::close,
        lingua.commontext(QStringLiteral("desktop.dialog.database.repair.title")),
        lingua.commontext(QStringLiteral("desktop.dialog.database.repair.message")));
}

QCoro::Task<void> dbUtils::updateFileExe(QWidget *context, FileDialogService *dialogs)
{
    const QPointer<QWidget> caller(context);
    // Compacts before the checks and the question, so a user who then cancels has still had the
    // database compacted.
    compact("updateFileExe");
    if (!caller || !dialogs)
        co_return;

    ShowInformationOptions ask;
    ask.type = dialogInformations::information;
    ask.buttons = dialogButtons::okcancel;
    ask.title = updateTitle;
    ask.messageText = QStringLiteral("Sélectionnez le fichier de maintenance envoyé par le "
                                     "service d'assistance pour mettre à jour la base de données "
                                     "de l'application.");
    const dialogReturn confirmed = co_await Dialogs::showInformation(context, ask);
    if (!confirmed.ok() || !caller)
        co_return;

    const UpdateFileLoad load = co_await openDialog::loadUpdateDBFile(*dialogs);
    // No file chosen ends the action without a message. An empty or unreadable file does not stop
    // here and goes on to the script run.
    if (load.status == UpdateFileLoad::Status::none || !caller)
        co_return;

    const MaintenanceScript::Run run = MaintenanceScript::run(scriptText(load));
    if (run.outcome == MaintenanceScript::Run::Outcome::done) {
        co_await showMessage(context, dialogInformations::successok, dialogButtons::ok, updateTitle,
                             QStringLiteral("La mise à jour base de données a été exécutée avec "
                                            "succès."));
        // Compacts again now that the script has changed the database, once the success message is
        // closed. No widget is used from here on, so caller needs no further test.
        compact("updateFileExe");
        co_return;
    }
    if (run.outcome == MaintenanceScript::Run::Outcome::failed) {
        co_await showMessage(context, dialogInformations::error, dialogButtons::ok,
                             QStringLiteral("Erreur de mise à jour"),
                             QStringLiteral("Une erreur est survenue lors de la mise à jour de "
                                            "votre base de données.\n\nERREUR: ") +
                                 run.error);
        // The error message may have outlived the widget, and the next message opens over the same
        // raw pointer.
        if (!caller)
            co_return;
    }
    // Reached for each outcome but done: directly when the script was not run to a failure, or as
    // a second message after the error of a failed one.
    co_await showMessage(context, dialogInformations::error, dialogButtons::ok,
                         QStringLiteral("Fichier non conforme"),
                         QStringLiteral("Le fichier que vous tentez de charger n'est pas "
                                        "compatible avec les spécifications de mise jour de la "
                                        "base de données."));
}
