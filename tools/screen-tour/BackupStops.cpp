// The backup, restore, delete-all and maintenance screens, the about box and each state of
// its update indicator, reached through the "Outils" and "?" entries of the running
// application.

#include "Tour.h"

#include "app/screens/about/AboutFormContent.h"
#include "app/screens/about/AboutScreen.h"
#include "app/screens/backup/BackupProgressAnimation.h"
#include "app/shell/MainWindow.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/core/backup/BackupNames.h"
#include "common/core/sql/sqlite.h"
#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/versioning/ProductVersioningButton.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/DialogCheckRows.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuText.h"
#include "tests/support/accounting/AccountingFileTroubles.h"
#include "tests/support/app/AppHarness.h"
#include "tests/support/app/HarnessSecureStore.h"
#include "tests/support/update/UpdateTestServer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <optional>

namespace {

using State = ProductVersioningButton::State;

// Where the stops keep their files, for the run.
QString folder()
{
    static const QString path = QDir::temp().filePath(QStringLiteral("screen-tour-backup"));
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// A backup of the application holding `customers` (a JSON array), written at `path`.
QString ownBackupOf(const QString &path, const QByteArray &customers)
{
    writeFile(path, R"({"backup": {"guid": "", "backupDate": "2024-09-01 10:00:00.000", )"
                    R"("appName": "Quarvo Urssaf - Avance Immédiate", "appAlias": "quarvo_desk", )"
                    R"("appVersion": 1.22, "rows": 2, "filename": "", "path": ""}, "customer": )" +
                        customers + "}");
    return path;
}

// A backup of 3 000 customers for the restore stops: long enough to be seen running.
QString restoreFile()
{
    const QString path = folder() + QStringLiteral("/backup_quarvo_desk_20250314.json");
    QByteArray text =
        R"({"backup": {"guid": "", "backupDate": "2025-03-14 18:30:00.000", )"
        R"("appName": "Quarvo Urssaf - Avance Immédiate", "appAlias": "quarvo_desk", )"
        R"("appVersion": 1.22, "rows": 3000, "filename": "", "path": ""}, )"
        R"("customer": [)";
    for (int index = 1; index <= 3000; ++index) {
        if (index > 1)
            text += ", ";
        text += QStringLiteral(R"({"IdKey": "restored-%1", "ModDate": "2025-03-14 18:00:00.000", )"
                               R"("LastName": "Client %1", "FirstName": "Anne"})")
                    .arg(index)
                    .toUtf8();
    }
    text += "]}";
    writeFile(path, text);
    return path;
}

QString backupFile()
{
    return folder() + u'/' +
           BackupNames::fileName(QStringLiteral("quarvo_desk"), QDate::currentDate());
}

ZuDialogButtons *message()
{
    ModalRoute *route = ModalRoute::top();
    return route ? qobject_cast<ZuDialogButtons *>(route->content()) : nullptr;
}

bool messageTitled(const QString &title)
{
    ZuDialogButtons *dialog = message();
    return dialog && dialog->titleText() && dialog->titleText()->text() == title;
}

// Taps a button of the message on top, as a click does.
void tap(ModalDialogActionResults result)
{
    if (ZuDialogButtons *dialog = message()) {
        if (DialogButton *button = dialog->button(result); button && button->onTapped)
            button->onTapped();
    }
}

BackupProgressAnimation *progressView()
{
    ModalRoute *route = ModalRoute::top();
    auto *frame = route ? qobject_cast<CustomModalDialog *>(route->content()) : nullptr;
    return frame ? qobject_cast<BackupProgressAnimation *>(frame->body()) : nullptr;
}

// The rows the backup or restore on screen has done; -1 once its dialog has closed.
qint64 rowsDone(TourScene &)
{
    BackupProgressAnimation *view = progressView();
    return view ? view->count() : -1;
}

void open(TourScene &scene, ScreenAction action)
{
    ScreenActions::open(action, &scene.window);
}

void closeAll(TourScene &scene)
{
    Pages::popUntilRoot(&scene.window);
}

// Many customers, so that the progress dialogs stay long enough on screen to be seen.
void addManyCustomers()
{
    sqlite::connection().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
        "INSERT INTO [CUSTOMER] ([IdKey], [IdFile], [IdCustomerQVO], [AddDate], [ModDate], "
        "[Deleted], [LastName], [FirstName]) SELECT printf('tour-%d', i), -1, -1, "
        "'2024-01-01 00:00:00.000', '2024-01-01 00:00:00.000', 0, 'Client ' || i, 'Anne' "
        "FROM n"));
}

void removeManyCustomers()
{
    sqlite::connection().execute(
        QStringLiteral("DELETE FROM [CUSTOMER] WHERE [IdKey] LIKE 'tour-%'"));
}

// How the update service answers in an about stop.
enum class Service { noNetwork, notConfigured, answers };

// An answer that takes its time: the indicator stays on its searching state meanwhile.
constexpr int slowAnswerMs = 4000;

// A stop that opens the about box with the update service as `service` says (answering
// `reply`) and waits for the indicator's `state`. No request is left waiting afterwards.
TourStop aboutStop(const QString &name, UpdateTestServer &updates, Service service,
                   UpdateTestServer::Reply reply, State state)
{
    return {.name = name,
            .enter =
                [&updates, service, reply](TourScene &scene) {
                    AboutScreen::reset();
                    QHash<QString, QString> &keychain = scene.harness.keychain().entries;
                    keychain.remove(QStringLiteral("update-service-address"));
                    keychain.remove(QStringLiteral("update-service-token"));
                    if (service != Service::notConfigured) {
                        keychain.insert(QStringLiteral("update-service-address"),
                                        updates.baseUrl().toString());
                        keychain.insert(QStringLiteral("update-service-token"), updates.token());
                    }
                    if (service == Service::answers)
                        updates.enqueue(reply);
                    if (service == Service::noNetwork)
                        scene.harness.network().connections = QList<ConnectionKind>{};
                    open(scene, ScreenAction::about);
                },
            .ready =
                [state](TourScene &) {
                    ModalRoute *route = ModalRoute::top();
                    auto *content = route ? route->findChild<AboutFormContent *>() : nullptr;
                    // The searching state is the one shown while a check runs.
                    return content && content->updateIndicator()->state() == state &&
                           (state == State::searching || !content->updateIndicator()->isChecking());
                },
            .leave =
                [](TourScene &scene) {
                    closeAll(scene);
                    scene.harness.network().connections = QList{ConnectionKind::Ethernet};
                }};
}

UpdateTestServer::Reply versions(double version)
{
    return {200,
            UpdateTestServer::versionFile({UpdateTestServer::versionRow(
                QStringLiteral("quarvo_desk"), version,
                QStringLiteral("https://www.example.org/quarvo_desk"))}),
            "application/json",
            {},
            0};
}

} // namespace

void addBackupStops(Tour &tour)
{
    // The update service of the about box: kept for the whole tour.
    static const auto updates = std::make_unique<UpdateTestServer>();

    // Backup: confirmation, progress, the file written, a failed write.
    tour.add(
        {.name = QStringLiteral("backup-01-confirmation"),
         .enter =
             [](TourScene &scene) {
                 addManyCustomers();
                 scene.harness.fileDialogs().choices = {backupFile()};
                 open(scene, ScreenAction::databaseBackup);
             },
         .ready =
             [](TourScene &) { return messageTitled(QStringLiteral("Créer une sauvegarde")); }});
    tour.add({.name = QStringLiteral("backup-02-progress"),
              .enter = [](TourScene &) { tap(ModalDialogActionResults::yes); },
              .ready =
                  [](TourScene &) {
                      BackupProgressAnimation *view = progressView();
                      return view && view->isStarted();
                  }});
    tour.add({.name = QStringLiteral("backup-03-progress-rows"),
              .ready =
                  [](TourScene &) {
                      BackupProgressAnimation *view = progressView();
                      return view && view->count() > 0;
                  },
              .timeoutMs = 60000});
    tour.add(
        {.name = QStringLiteral("backup-04-written"),
         .ready = [](TourScene &) { return messageTitled(QStringLiteral("Sauvegarde terminée")); },
         .leave =
             [](TourScene &scene) {
                 closeAll(scene);
                 removeManyCustomers();
             },
         .progress = rowsDone,
         // Between two tables and while it writes its file (tens of megabytes, the event loop
         // running between slices) the backup's count stands still: minutes on a loaded
         // machine.
         .timeoutMs = 240000});
    // The accounting program holds its file: the backup waits and says so.
    static std::optional<AccountingFileLock> held;
    tour.add({.name = QStringLiteral("backup-05-accounting-file-held"),
              .enter =
                  [](TourScene &scene) {
                      held.emplace(scene.harness.accountingPath());
                      scene.harness.fileDialogs().choices = {backupFile()};
                      open(scene, ScreenAction::databaseBackup);
                  },
              .ready =
                  [](TourScene &) {
                      if (messageTitled(QStringLiteral("Créer une sauvegarde")))
                          tap(ModalDialogActionResults::yes);
                      BackupProgressAnimation *view = progressView();
                      return view && !view->waitingLine().isEmpty();
                  },
              .leave =
                  [](TourScene &scene) {
                      // Closed while it waits: the backup is given up.
                      closeAll(scene);
                      held.reset();
                  },
              .timeoutMs = 30000});
    tour.add({.name = QStringLiteral("backup-06-failed"),
              .enter =
                  [](TourScene &scene) {
                      scene.harness.fileDialogs().choices = {
                          folder() + QStringLiteral("/dossier absent/sauvegarde.json")};
                      open(scene, ScreenAction::databaseBackup);
                  },
              .ready =
                  [](TourScene &) {
                      if (messageTitled(QStringLiteral("Créer une sauvegarde")))
                          tap(ModalDialogActionResults::yes);
                      return messageTitled(QStringLiteral("Sauvegarde impossible\u00A0!!"));
                  },
              .leave = closeAll});

    // Restore: a file that is no backup, the confirmation without and with the wipe, the
    // progress, a file that fails part-way.
    tour.add({.name = QStringLiteral("restore-01-not-a-backup"),
              .enter =
                  [](TourScene &scene) {
                      const QString path = folder() + QStringLiteral("/autre.json");
                      writeFile(path, R"({"backup": {"appAlias": "autre", )"
                                      R"("backupDate": "2024-01-01 00:00:00.000"}})");
                      scene.harness.fileDialogs().choices = {path};
                      open(scene, ScreenAction::databaseRestore);
                  },
              .ready =
                  [](TourScene &) {
                      return messageTitled(
                          QStringLiteral("Ce fichier n'est pas un fichier de sauvegarde reconnu."));
                  },
              .leave = closeAll});
    tour.add(
        {.name = QStringLiteral("restore-02-confirmation"),
         .enter =
             [](TourScene &scene) {
                 scene.harness.fileDialogs().choices = {restoreFile()};
                 open(scene, ScreenAction::databaseRestore);
             },
         .ready =
             [](TourScene &) { return messageTitled(QStringLiteral("Restaurer une sauvegarde")); },
         .timeoutMs = 60000});
    tour.add({.name = QStringLiteral("restore-03-confirmation-wipe"),
              .enter =
                  [](TourScene &) {
                      ZuDialogButtons *dialog = message();
                      if (!dialog || !dialog->checkRows() || dialog->checkRows()->rows().isEmpty())
                          return;
                      if (auto *wipe =
                              qobject_cast<ZuSwitch *>(dialog->checkRows()->rows().first().control))
                          QTest::mouseClick(wipe, Qt::LeftButton);
                  },
              .ready =
                  [](TourScene &) {
                      ZuDialogButtons *dialog = message();
                      return dialog && !dialog->getValidationBtnEnabled();
                  }});
    tour.add({.name = QStringLiteral("restore-04-progress"),
              .enter =
                  [](TourScene &) {
                      for (int taps = 0; taps < 4; ++taps)
                          tap(ModalDialogActionResults::yes);
                  },
              .ready =
                  [](TourScene &) {
                      BackupProgressAnimation *view = progressView();
                      return view && view->count() > 0;
                  },
              .timeoutMs = 60000});
    // The restore above has ended: its dialog closes and the end is told.
    tour.add(
        {.name = QStringLiteral("restore-05-restored"),
         .ready =
             [](TourScene &) { return messageTitled(QStringLiteral("Restauration terminée")); },
         .leave = closeAll,
         .progress = rowsDone,
         .timeoutMs = 120000});
    // Then a restore that a row ends part-way (the own database refuses it), undone as a
    // whole.
    // One flag per tour (the tour runs once for each window size).
    auto opened = std::make_shared<bool>(false);
    tour.add({.name = QStringLiteral("restore-06-failure"),
              .ready =
                  [opened](TourScene &scene) {
                      if (!*opened && ModalRoute::top() == nullptr) {
                          *opened = true;
                          sqlite::connection().execute(QStringLiteral(
                              "CREATE TRIGGER IF NOT EXISTS [tour_refused] BEFORE INSERT ON "
                              "[CUSTOMER] WHEN NEW.[IdKey] = 'k-2' BEGIN SELECT RAISE(ABORT, "
                              "'refused'); END"));
                          scene.harness.fileDialogs().choices = {
                              ownBackupOf(folder() + QStringLiteral("/refusee.json"),
                                          R"([{"IdKey": "k-1", "LastName": "Un"}, )"
                                          R"({"IdKey": "k-2", "LastName": "Deux"}])")};
                          open(scene, ScreenAction::databaseRestore);
                      }
                      if (messageTitled(QStringLiteral("Restaurer une sauvegarde")))
                          tap(ModalDialogActionResults::yes);
                      return messageTitled(QStringLiteral("Échec de la restauration"));
                  },
              .leave =
                  [](TourScene &scene) {
                      closeAll(scene);
                      sqlite::connection().execute(
                          QStringLiteral("DROP TRIGGER IF EXISTS [tour_refused]"));
                      removeManyCustomers();
                  },
              .timeoutMs = 120000});

    // A backup of the application holding a value the restore cannot take: refused as such,
    // the record and the field named, never "not a backup file".
    tour.add(
        {.name = QStringLiteral("restore-07-backup-refused"),
         .enter =
             [](TourScene &scene) {
                 scene.harness.fileDialogs().choices = {
                     ownBackupOf(folder() + QStringLiteral("/illisible.json"),
                                 R"([{"IdKey": "k-1", "LastName": "Dupont", )"
                                 R"("FirstName": "Jean", "CivilityCode": "deux"}])")};
                 open(scene, ScreenAction::databaseRestore);
             },
         .ready =
             [](TourScene &) { return messageTitled(QStringLiteral("Restauration impossible")); },
         .leave = closeAll});

    // Delete all: the three-tap confirmation, then the data gone.
    tour.add({.name = QStringLiteral("delete-01-confirmation"),
              .enter = [](TourScene &scene) { open(scene, ScreenAction::databaseDelete); },
              .ready =
                  [](TourScene &) {
                      return messageTitled(QStringLiteral("Supprimer toutes les données"));
                  }});
    tour.add({.name = QStringLiteral("delete-02-done"),
              .enter =
                  [](TourScene &) {
                      for (int taps = 0; taps < 4; ++taps)
                          tap(ModalDialogActionResults::yes);
                  },
              .ready =
                  [](TourScene &) {
                      return messageTitled(QStringLiteral("Suppression de toutes les données"));
                  },
              .leave = closeAll});

    // Maintenance: the repair, then a maintenance file that runs, one that fails.
    tour.add({.name = QStringLiteral("maintenance-01-repair"),
              .enter = [](TourScene &scene) { open(scene, ScreenAction::databaseRepair); },
              .ready =
                  [](TourScene &) {
                      return messageTitled(QStringLiteral("Réparation de la base de données"));
                  },
              .leave = closeAll});
    tour.add({.name = QStringLiteral("maintenance-02-ask"),
              .enter =
                  [](TourScene &scene) {
                      const QString path = folder() + QStringLiteral("/correctif.update");
                      writeFile(path,
                                "** sqlite database update file **\r\n"
                                "UPDATE CUSTOMER SET Comment = '' WHERE Comment IS NULL;\r\n");
                      scene.harness.fileDialogs().choices = {path};
                      open(scene, ScreenAction::databaseUpdate);
                  },
              .ready =
                  [](TourScene &) {
                      return messageTitled(QStringLiteral("Mise à jour de la base de données")) &&
                             message()->button(ModalDialogActionResults::cancel);
                  }});
    tour.add({.name = QStringLiteral("maintenance-03-done"),
              .enter = [](TourScene &) { tap(ModalDialogActionResults::ok); },
              .ready =
                  [](TourScene &) {
                      return messageTitled(QStringLiteral("Mise à jour de la base de données")) &&
                             !message()->button(ModalDialogActionResults::cancel);
                  },
              .leave = closeAll});
    tour.add({.name = QStringLiteral("maintenance-04-error"),
              .enter =
                  [](TourScene &scene) {
                      const QString path = folder() + QStringLiteral("/errone.update");
                      writeFile(path, "** sqlite database update file **\n"
                                      "UPDATE TABLE_ABSENTE SET Valeur = 1;\n");
                      scene.harness.fileDialogs().choices = {path};
                      open(scene, ScreenAction::databaseUpdate);
                  },
              .ready =
                  [](TourScene &) {
                      if (messageTitled(QStringLiteral("Mise à jour de la base de données")))
                          tap(ModalDialogActionResults::ok);
                      return messageTitled(QStringLiteral("Erreur de mise à jour"));
                  }});
    tour.add(
        {.name = QStringLiteral("maintenance-05-not-conforming"),
         .enter = [](TourScene &) { tap(ModalDialogActionResults::ok); },
         .ready = [](TourScene &) { return messageTitled(QStringLiteral("Fichier non conforme")); },
         .leave = closeAll});

    // The about box and the four states of its update indicator.
    tour.add(aboutStop(QStringLiteral("about-01-no-connection"), *updates, Service::noNetwork, {},
                       State::noConnection));
    // Connected, the answer on its way.
    UpdateTestServer::Reply slow = versions(1.0);
    slow.delayMs = slowAnswerMs;
    tour.add(aboutStop(QStringLiteral("about-02-searching"), *updates, Service::answers, slow,
                       State::searching));
    tour.add(aboutStop(QStringLiteral("about-03-up-to-date"), *updates, Service::answers,
                       versions(1.0), State::upToDate));
    tour.add(aboutStop(QStringLiteral("about-04-download"), *updates, Service::answers,
                       versions(99.0), State::download));
    // An installation without an update service: no indicator at all.
    tour.add(aboutStop(QStringLiteral("about-05-no-update-service"), *updates,
                       Service::notConfigured, {}, State::hidden));
}
