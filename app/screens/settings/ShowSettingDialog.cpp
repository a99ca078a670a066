/*
 * Builds the settings form inside a modal frame, pushes the frame as a route and hands back all
 * three; the coroutine variant awaits the result of that same dialog. The path and the working
 * copy are prepared before the form is constructed, and the form's callbacks reach it through a
 * shared pointer filled in afterwards.
 */
#include "app/screens/settings/ShowSettingDialog.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/settings/SettingCustomForm.h"
#include "app/shell/AppServices.h"
#include "common/desktop/windows_manager/Pages.h"

ScreenDialog<SettingCustomForm> openSettingDialog(QWidget *context, FileDialogService *fileDialogs)
{
    ScreenDialog<SettingCustomForm> dialog;
    if (!context)
        return dialog;
    if (!fileDialogs)
        fileDialogs = AppServices::current().fileDialogs;
    // The form shows these from its first frame on.
    const QString databasePath = QuarvoCompta::loadPath();
    // A new object at each opening, so edits left by a cancelled dialog do not come back;
    // `setting::data` must not be null here.
    setting::temp = std::make_shared<SettingData>(*setting::data);

    // The form closes the dialog with its result; a change of its upward scroll redraws the
    // frame (its title shadow).
    auto self = std::make_shared<QPointer<SettingCustomForm>>();
    auto canScrollUp = std::make_shared<bool>(false);
    auto *form = new SettingCustomForm(
        databasePath, fileDialogs,
        [self](const ModalDialogReturn &) {
            // Null until the constructor has returned and again once the form is destroyed: a
            // callback at either time closes nothing.
            if (*self)
                Pages::pop(*self);
        },
        [self, canScrollUp](bool up, bool) {
            // Only the upward state counts: a change from (true, true) to (true, false) rebuilds
            // nothing.
            if (up == *canScrollUp)
                return;
            *canScrollUp = up;
            if (*self)
                Pages::rebuildAncestor(*self);
        });
    *self = form;
    auto *frame = new CustomModalDialog(form, ModalDialogActionButtons::none, false, 1000,
                                        {.height = 900,
                                         .title = QStringLiteral("Paramètres de l'application"),
                                         .titleShadowOnScrollOnly = true,
                                         .bodyMargin = QMargins(0, 10, 0, 0)});
    dialog.frame = frame;
    dialog.form = form;
    dialog.route = ModalRoute::push(frame);
    return dialog;
}

QCoro::Task<ModalDialogReturn> ShowSettingDialog(QWidget *context, FileDialogService *fileDialogs)
{
    co_return co_await resultOf(openSettingDialog(context, fileDialogs));
}
