#pragma once

#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/dialogReturn.h"
#include "common/widgets/kit/Glyph.h"
#include "common/widgets/kit/Glyphs.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;
class ZuDialogButtons;

// Arguments of `Dialogs::showInformation`; a `type` other than `none` applies its preset over
// them.
struct ShowInformationOptions
{
    dialogButtons buttons = dialogButtons::close;
    // A click on the barrier closes the dialog (answer: close).
    bool dismissible = true;
    Glyph messageIcon = Glyphs::warning;
    QRgb messageIconColor = 0xFFF44336;
    QString messageText;
    QString subText;
    QString title;
    dialogInformations type = dialogInformations::none;
    bool visibilityOption = false;
};

struct ShowConfirmOptions
{
    // `confirmcancel` is shown as "Non" / "Oui".
    dialogButtons buttons = dialogButtons::confirmcancel;
    bool dismissible = true;
};

// A message dialog opened without waiting (tests, callers that drive it themselves): its body,
// its route, and the answer so far (the default answer until a button is tapped). The body
// and the route are deleted some time after the dialog has closed.
struct MessageDialog
{
    ZuDialogButtons *body = nullptr;
    QPointer<ModalRoute> route;
    std::shared_ptr<dialogReturn> answer;
};

// The system's message boxes. Each `show…` opens a modal dialog over the main window and
// completes, once it has closed, with its `dialogReturn`; each `open…` opens the same dialog
// and returns at once, handing the final answer to `onAnswer` when the dialog closes. The
// context is the widget asking (the dialog lies over the main window whatever it is).
class Dialogs
{
public:
    using AnswerCallback = std::function<void(const dialogReturn &)>;

    static QCoro::Task<dialogReturn> showInformation(QWidget *context,
                                                     ShowInformationOptions options = {});
    static QCoro::Task<dialogReturn> showConfirm(QWidget *context, const QString &message,
                                                 const QString &title,
                                                 ShowConfirmOptions options = {});
    // Emptying the whole database: three taps on "Oui"; not dismissible. `lost`, when not
    // empty, is shown under the message: what the deletion loses that nothing else keeps.
    static QCoro::Task<dialogReturn> showConfirmDeleteAllDatas(QWidget *context,
                                                               const QString &lost = {});
    // Restoring a backup file, with the option "deleteall" (off) to empty the database first;
    // not dismissible.
    static QCoro::Task<dialogReturn> showConfirmRestoreBackup(QWidget *context,
                                                              const QString &applicationName,
                                                              const QDateTime &backupDate, int rows,
                                                              double version);
    // Creating a backup file; not dismissible.
    static QCoro::Task<dialogReturn> showConfirmSaveBackup(QWidget *context);

    static MessageDialog openInformation(QWidget *context, ShowInformationOptions options = {},
                                         AnswerCallback onAnswer = {});
    static MessageDialog openConfirm(QWidget *context, const QString &message, const QString &title,
                                     ShowConfirmOptions options = {}, AnswerCallback onAnswer = {});
    static MessageDialog openConfirmDeleteAllDatas(QWidget *context, AnswerCallback onAnswer = {},
                                                   const QString &lost = {});
    static MessageDialog openConfirmRestoreBackup(QWidget *context, const QString &applicationName,
                                                  const QDateTime &backupDate, int rows,
                                                  double version, AnswerCallback onAnswer = {});
    static MessageDialog openConfirmSaveBackup(QWidget *context, AnswerCallback onAnswer = {});

    // The arguments after the preset of their `type`.
    static ShowInformationOptions applyPreset(ShowInformationOptions options);

    // The application's title, put in the delete-all message for "{appname}"; the shell sets it
    // at start-up (the application's display name until then).
    static void setApplicationTitle(const QString &title);
    static QString applicationTitle();

    // Waits until the dialog has closed and gives its answer.
    static QCoro::Task<dialogReturn> answerOf(MessageDialog dialog);
};
