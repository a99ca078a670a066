/*
 * Opens the JSON viewer and saves its text on request. openJsonDatasDialog builds the form and its
 * frame, pushes the route and returns the three together; ShowJsonDatasDialog awaits the result of
 * that same opening. The text, the proposed name, the file service and the saving flag sit in one
 * shared record, which the bar button's callback hands to the save coroutine.
 */
#include "app/screens/json_viewer/ShowJsonDatasDialog.h"

#include "app/screens/json_viewer/JsonDatasCustomForm.h"
#include "app/screens/json_viewer/JsonDatasFile.h"
#include "app/shell/AppServices.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/kit/Glyphs.h"

#include <QDebug>

namespace {

const QString saveKey = QStringLiteral("save");

// What the opening keeps while the viewer is shown.
struct JsonDatasOpening
{
    QString text;
    QString name;
    FileDialogService *fileDialogs = nullptr;
    bool saving = false;
};

// Both arguments are taken by value: the button's callback does not keep the task, so the
// coroutine needs its own share of the record and its own guarded pointer across the waits.
QCoro::Task<void> save(std::shared_ptr<JsonDatasOpening> opening, QPointer<QWidget> viewer)
{
    // A press while the save dialog or the error message is still open does nothing, since the
    // flag is cleared after both.
    if (opening->saving)
        co_return;
    if (!opening->fileDialogs) {
        qWarning("ShowJsonDatasDialog.save => ERROR: no file dialog service");
        co_return;
    }
    opening->saving = true;
    const QString path = co_await JsonDatasFile::choosePath(*opening->fileDialogs, opening->name);
    QString failure;
    // The form may be destroyed while the user chooses a path; the guarded pointer is then null
    // and nothing is written. A cancelled choice arrives as an empty path and also ends without a
    // message.
    if (viewer && !path.isEmpty() && !JsonDatasFile::write(path, opening->text, &failure)) {
        // A named record: GCC 12 destroys a braced temporary of a co_await expression twice.
        // The cause in the wording of every failed write, as the backup's failure gives it.
        const ShowInformationOptions message{
            .messageText = QStringLiteral("Le fichier n'a pas pu être enregistré\u00A0:\n") + path,
            .subText = failure,
            .title = QStringLiteral("Enregistrement impossible\u00A0!!"),
            .type = dialogInformations::error};
        co_await Dialogs::showInformation(viewer, message);
    }
    opening->saving = false;
}

} // namespace

ScreenDialog<JsonDatasCustomForm> openJsonDatasDialog(QWidget *context, const QString &text,
                                                      const QString &name,
                                                      FileDialogService *fileDialogs)
{
    ScreenDialog<JsonDatasCustomForm> dialog;
    if (!context)
        return dialog;
    // When no service is installed either, the viewer still opens and a press on save logs an
    // error instead.
    if (!fileDialogs)
        fileDialogs = AppServices::current().fileDialogs;
    auto opening = std::make_shared<JsonDatasOpening>(JsonDatasOpening{text, name, fileDialogs});
    auto *form = new JsonDatasCustomForm(text);
    QPointer<QWidget> viewer(form);
    const ZuButtonBarItem saveItem{.key = saveKey,
                                   .tooltip = QStringLiteral("Enregistrer dans un fichier"),
                                   .icon = Glyphs::saveAlt};
    auto *frame =
        new CustomModalDialog(form, ModalDialogActionButtons::close, true, 500,
                              {.title = QStringLiteral("Données Json transmises à l'Urssaf"),
                               .titleShadowOnScrollOnly = true,
                               .bodyMargin = QMargins(10, 0, 10, 10),
                               .buttonsBarItems = {saveItem},
                               .onButtonsBarAction =
                                   [opening, viewer](const QString &key) {
                                       if (key == saveKey)
                                           save(opening, viewer);
                                   },
                               .onClose = [] {}});
    dialog.frame = frame;
    dialog.form = form;
    dialog.route = ModalRoute::push(frame);
    return dialog;
}

QCoro::Task<ModalDialogReturn> ShowJsonDatasDialog(QWidget *context, const QString &text,
                                                   const QString &name,
                                                   FileDialogService *fileDialogs)
{
    // The references are read before the first suspension: a QCoro task starts at once, and the
    // opening copies text and name.
    co_return co_await resultOf(openJsonDatasDialog(context, text, name, fileDialogs));
}
