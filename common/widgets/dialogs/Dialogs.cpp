/*
 * Builds the ready-made message boxes and turns their closing into an answer. Each show function
 * opens its dialog through the matching open function and passes the handle to answerOf, the
 * coroutine that waits for the route. The information and confirmation dialogs give
 * openMessageDialog a factory, which creates the body around the result callback. The information
 * path first merges the caller's options with the preset of their type.
 */
#include "common/widgets/dialogs/Dialogs.h"

#include "common/core/i18n/GlobalTranslations.h"
#include "common/desktop/windows_manager/ModalRoute.h"
#include "common/widgets/dialogs/DialogOpening.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"

#include <QGuiApplication>

namespace {
constexpr QRgb dialogRed = 0xFFF44336;
constexpr QRgb dialogBlueAccent = 0xFF448AFF;
constexpr QRgb green = 0xFF4CAF50;

QString &applicationTitleStore()
{
    // Created at the first use, so it does not depend on the order in which other static objects
    // are initialised.
    static QString title;
    return title;
}
} // namespace

void Dialogs::setApplicationTitle(const QString &title)
{
    applicationTitleStore() = title;
}

QString Dialogs::applicationTitle()
{
    const QString &title = applicationTitleStore();
    // Setting an empty title brings the display name back.
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

ShowInformationOptions Dialogs::applyPreset(ShowInformationOptions o)
{
    using I = dialogInformations;
    // Compared as a number so that positions past the last named value are accepted: 14 takes the
    // default branch and gets the success preset with "Ok".
    const int index = static_cast<int>(o.type);
    switch (index) {
    // Sets only the icon and its colour; the caller's title, message and buttons stay. The error
    // and warning presets do the same.
    case static_cast<int>(I::information):
        o.messageIcon = Glyphs::info;
        o.messageIconColor = dialogBlueAccent;
        break;
    case static_cast<int>(I::error):
        o.messageIcon = Glyphs::cancel;
        o.messageIconColor = dialogRed;
        break;
    case static_cast<int>(I::warning):
        o.messageIcon = Glyphs::warning;
        o.messageIconColor = dialogRed;
        break;
    // Replaces any title and message given by the caller, but keeps the caller's icon colour.
    case static_cast<int>(I::nointernet):
        // The packaged texts are also the built-in defaults: the dialog never shows empty.
        o.title = lingua.commontext(QStringLiteral("dialog.nointernet.title"),
                                    QStringLiteral("Pas de connexion internet"));
        o.messageIcon = Glyphs::networkCheck;
        o.messageText = lingua.commontext(
            QStringLiteral("dialog.nointernet.message"),
            QStringLiteral("Vérifiez votre connexion à internet puis réessayez."));
        break;
    case static_cast<int>(I::nowifi):
        // Here the caller's title and message win and the texts below only fill the gaps; the icon
        // is replaced in either case.
        if (o.title.isEmpty())
            o.title = QStringLiteral("Connexion impossible\u00A0!!");
        o.messageIcon = Glyphs::networkCheck;
        if (o.messageText.isEmpty())
            o.messageText = QStringLiteral("Vous devez activer le wifi.");
        break;
    // Overwrites both texts without looking at them, unlike `nowifi`.
    case static_cast<int>(I::nodownload):
        o.title = QStringLiteral("Téléchargement impossible\u00A0!!");
        o.messageIcon = Glyphs::networkCheck;
        o.messageText = QStringLiteral("Vous devez activer le wifi ou les données mobiles.");
        break;
    case static_cast<int>(I::nodocumentation):
        o.title = QStringLiteral("Téléchargement impossible\u00A0!!");
        o.messageIcon = Glyphs::networkCheck;
        o.messageText = QStringLiteral("Vous devez activer le wifi ou les données mobiles pour "
                                       "pouvoir télécharger la documentation de l'application.");
        break;
    case static_cast<int>(I::nocamera):
        o.title = QStringLiteral("Utilisation impossible\u00A0!!");
        o.messageIcon = Glyphs::warning;
        o.messageText =
            QStringLiteral("Vous avez refusé la permission d'utiliser l'appareil photo.");
        break;
    case static_cast<int>(I::nostorage):
        o.title = QStringLiteral("Enregistrement impossible\u00A0!!");
        o.messageIcon = Glyphs::warning;
        o.messageIconColor = dialogRed;
        o.messageText = QStringLiteral("Vous ne disposez pas de permission pour enregistrer des "
                                       "données sur le stockage externe.");
        break;
    case static_cast<int>(I::unavailable):
        o.title = QStringLiteral("Service indiponible\u00A0!!");
        o.messageIcon = Glyphs::faBan;
        o.messageIconColor = dialogRed;
        o.messageText = QStringLiteral("Ce service est actuellement indiponible.");
        break;
    // Besides the icon, this preset imposes the button set, whatever the caller asked for; the
    // texts stay the caller's.
    case static_cast<int>(I::successfull):
        o.messageIcon = Glyphs::checkCircle;
        o.messageIconColor = green;
        o.buttons = dialogButtons::close;
        break;
    default:
        // 0 and 8 keep the arguments; 13 and above are the success with "Ok".
        if (index >= static_cast<int>(I::successok)) {
            o.messageIcon = Glyphs::checkCircle;
            o.messageIconColor = green;
            o.buttons = dialogButtons::ok;
        }
        break;
    }
    return o;
}

MessageDialog Dialogs::openInformation(QWidget *, ShowInformationOptions options,
                                       AnswerCallback onAnswer)
{
    // Named as a local because the factory below captures it by reference. That holds as
    // openMessageDialog calls the factory before it returns and does not keep it; storing the
    // factory for later would need a capture by value.
    const ShowInformationOptions o = applyPreset(std::move(options));
    return openMessageDialog(
        [&o](ZuDialogButtons::ResultCallback onResult) {
            return new ZuDialogButtons(
                o.buttons, o.messageIcon, o.messageIconColor, o.messageText, o.title,
                std::move(onResult),
                {.subText = o.subText, .visibilityOption = o.visibilityOption});
        },
        o.dismissible, std::move(onAnswer));
}

MessageDialog Dialogs::openConfirm(QWidget *, const QString &message, const QString &title,
                                   ShowConfirmOptions options, AnswerCallback onAnswer)
{
    // As `confirmcancel` is the default of ShowConfirmOptions, a caller that names no set gets
    // yesno. The answer then carries a result of the yesno set, which is what callers have to test
    // for.
    const dialogButtons buttons =
        options.buttons == dialogButtons::confirmcancel ? dialogButtons::yesno : options.buttons;
    // Captures by reference, message and title included, on the same condition: the factory runs
    // during this call.
    return openMessageDialog(
        [&](ZuDialogButtons::ResultCallback onResult) {
            return new ZuDialogButtons(buttons, Glyphs::warning, dialogRed, message, title,
                                       std::move(onResult));
        },
        options.dismissible, std::move(onAnswer));
}

// The handle is taken by value, so the coroutine keeps its own share of the answer while it is
// suspended and can read it after the body and route are deleted.
QCoro::Task<dialogReturn> Dialogs::answerOf(MessageDialog dialog)
{
    // The guarded pointer is null once the route has been deleted; the dialog is then over and its
    // answer is given without waiting.
    if (dialog.route)
        co_await dialog.route->completion();
    co_return *dialog.answer;
}

QCoro::Task<dialogReturn> Dialogs::showInformation(QWidget *context, ShowInformationOptions options)
{
    // A plain function, not a coroutine: the dialog is open before any waiting starts, even if the
    // task is awaited later.
    return answerOf(openInformation(context, std::move(options)));
}

QCoro::Task<dialogReturn> Dialogs::showConfirm(QWidget *context, const QString &message,
                                               const QString &title, ShowConfirmOptions options)
{
    // The text references are used by openConfirm before the waiting begins; answerOf receives
    // only the handle. Making this function a coroutine would tie those references to the life of
    // the task.
    return answerOf(openConfirm(context, message, title, options));
}

QCoro::Task<dialogReturn> Dialogs::showConfirmDeleteAllDatas(QWidget *context, const QString &lost)
{
    // The empty braces are the callback's place: the answer comes through the task instead.
    return answerOf(openConfirmDeleteAllDatas(context, {}, lost));
}

QCoro::Task<dialogReturn> Dialogs::showConfirmRestoreBackup(QWidget *context,
                                                            const QString &applicationName,
                                                            const QDateTime &backupDate, int rows,
                                                            double version)
{
    // No callback is passed, so the task is the only way the answer is delivered; the same goes
    // for the save dialog below.
    return answerOf(openConfirmRestoreBackup(context, applicationName, backupDate, rows, version));
}

QCoro::Task<dialogReturn> Dialogs::showConfirmSaveBackup(QWidget *context)
{
    return answerOf(openConfirmSaveBackup(context));
}
