/*
 * Builds the dialogs that ask before all data is deleted, a backup restored or a backup created.
 * Each function first reads its texts through text(), with a built-in fallback, then gives
 * openMessageDialog() a builder that makes the ZuDialogButtons body. The builder receives the
 * callback the buttons report to, while the caller's onAnswer goes to openMessageDialog() itself.
 * The builders capture local texts by reference, so they have to run before the function that
 * defines them returns.
 */
#include "common/widgets/dialogs/Dialogs.h"

#include "common/core/i18n/GlobalTranslations.h"
#include "common/core/values/Date.h"
#include "common/widgets/dialogs/DialogOpening.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"

#include <QVBoxLayout>

// The three confirmations before an operation on the whole database: "Non" / "Oui" under a
// red warning sign, over a barrier that a click does not dismiss.

namespace {
// Passed to all three dialogs as the colour that goes with the warning glyph.
constexpr QRgb backupRed = 0xFFF44336;
// The first byte is the alpha: 0x8A is 138 of 255.
constexpr QRgb detailColor = 0x8A000000; // black at 54 %

// The key is read as Latin-1, so keys must stay within that set. The fallback goes along to
// commontext(); when omitted it is a null string.
QString text(const char *key, const QString &fallback = QString())
{
    return lingua.commontext(QString::fromLatin1(key), fallback);
}

// The version number as the decimal it is ("1.22"; a whole number keeps one decimal).
QString versionText(double version)
{
    // Holds for whole numbers: 2 becomes "2.0", where the format below would give "2". The cast
    // needs a version within the range of long long.
    if (version == static_cast<double>(static_cast<long long>(version)))
        return QString::number(version, 'f', 1);
    // Up to 15 significant digits, without trailing zeros: 1.22 stays "1.22" and does not show the
    // binary rounding of a double.
    return QString::number(version, 'g', 15);
}

// The four lines that describe the backup file under the restore message.
QWidget *backupDescription(const QString &applicationName, const QDateTime &backupDate, int rows,
                           double version)
{
    struct Line
    {
        Glyph icon;
        QString label;
        QString value;
    };
    // Built on each call, so the labels are looked up again each time. The order here is the order
    // on screen.
    const Line lines[] = {
        {Glyphs::apps, text("dialog.safetyfile.restore.appname", QStringLiteral("Application")),
         applicationName},
        {Glyphs::layers, text("dialog.safetyfile.restore.appversion", QStringLiteral("Version")),
         versionText(version)},
        {Glyphs::dateRange, text("dialog.safetyfile.restore.backupdate", QStringLiteral("Date")),
         Date::toStringFormat(backupDate, true)},
        {Glyphs::equalizer,
         text("dialog.safetyfile.restore.backuprows", QStringLiteral("Rows count")),
         QString::number(rows)},
    };
    // Created without a parent, so whoever takes the returned widget must take ownership. The
    // layout and the captions belong to the box and go with it.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    // Left, top, right, bottom: the lines are indented by 40 and followed by 20 of space. With a
    // spacing of 0, the distance between lines comes from each caption's own bottom margin of 3.
    column->setContentsMargins(40, 0, 0, 20);
    column->setSpacing(0);
    for (const Line &line : lines) {
        // Label and value form one text, such as "Version: 1.22", with a small icon in the same
        // faded colour.
        auto *caption = new ZuText(line.label + QStringLiteral(": ") + line.value,
                                   {.icon = new ZuIcon(line.icon, detailColor, 12),
                                    .margin = QMargins(0, 0, 0, 3),
                                    .textAlign = ZuTextAlign::left,
                                    .textColor = detailColor,
                                    .textFontSize = 14,
                                    .textFontWeight = 400},
                                   box);
        // Aligned left, a caption keeps its own width instead of being stretched across the
        // column.
        column->addWidget(caption, 0, Qt::AlignLeft);
    }
    return box;
}
} // namespace

// The widget argument is not used. `lost` is shown as the sub-text, apart from the warning that
// the operation can't be undone.
MessageDialog Dialogs::openConfirmDeleteAllDatas(QWidget *, AnswerCallback onAnswer,
                                                 const QString &lost)
{
    // The packaged texts are also the built-in defaults: the dialog never shows empty.
    const QString title = text("desktop.dialog.database.delete.confirmation.title",
                               QStringLiteral("Supprimer toutes les données"));
    // The placeholders are filled after the lookup, so a translation may put them anywhere, repeat
    // them or leave one out; replace() changes each occurrence.
    QString message = text("desktop.dialog.database.delete.confirmation.message",
                           QStringLiteral("Toutes les données de {appname} enregistrées sur ce "
                                          "{devicename} vont être supprimées. Voulez-vous "
                                          "continuer\u00A0?"));
    message.replace(QStringLiteral("{appname}"), applicationTitle());
    message.replace(QStringLiteral("{devicename}"), QStringLiteral("PC"));
    const QString warning =
        text("desktop.dialog.database.delete.confirmation.warning",
             QStringLiteral(
                 "Attention\u00A0!! Cette opération est irréversible\u00A0: toutes les données "
                 "seront définitivement perdues."));
    return openMessageDialog(
        [&](ZuDialogButtons::ResultCallback onResult) {
            // The texts are passed from the enclosing function, but the callback is moved, as the
            // buttons are its only user here.
            return new ZuDialogButtons(
                dialogButtons::yesno, Glyphs::warning, backupRed, message, title,
                std::move(onResult),
                {.actionValidation = true, .subText = lost, .warningText = warning});
        },
        false, std::move(onAnswer));
}

// The widget argument is not used. Besides the question, the dialog describes the backup and
// offers to delete all data first.
MessageDialog Dialogs::openConfirmRestoreBackup(QWidget *, const QString &applicationName,
                                                const QDateTime &backupDate, int rows,
                                                double version, AnswerCallback onAnswer)
{
    // Held by a shared pointer, so the option lives on in the dialog's list after this function
    // returns. It starts off: deleting before the restore has to be chosen, and a warning text
    // goes with that choice.
    auto deleteAll = std::make_shared<dialogCheckOption>(dialogCheckOption{
        .title = text("dialog.safetyfile.restore.deleteallmessage",
                      QStringLiteral("Delete all data before restore\nthe backup safety file")),
        .name = QStringLiteral("deleteall"),
        .value = false,
        .widget = DialogCheckOptionWidget::switchwidget,
        .onCheckAction = true,
        .onCheckInfo = QString(),
        .onCheckWarning = text("dialog.safetyfile.restore.deleteallwarning",
                               QStringLiteral("Warning!! By selecting this option, all data in "
                                              "this application will be deleted and lost.")),
    });
    const QString title =
        text("dialog.safetyfile.restore.title", QStringLiteral("Restore backup file"));
    const QString message = text("dialog.safetyfile.restore.message",
                                 QStringLiteral("Confirm you want to restore this safety backup "
                                                "file\u00A0:"));
    return openMessageDialog(
        [&](ZuDialogButtons::ResultCallback onResult) {
            // The description is made inside the builder, so its widget, which has no parent yet,
            // exists only once there is a dialog body to receive it.
            return new ZuDialogButtons(
                dialogButtons::yesno, Glyphs::warning, backupRed, message, title,
                std::move(onResult),
                {.checkOptions = dialogCheckOptionList{deleteAll},
                 .dialogContent = backupDescription(applicationName, backupDate, rows, version)});
        },
        false, std::move(onAnswer));
}

// The plainest of the three: a question with its two buttons, no option and no extra content. The
// widget argument is not used.
MessageDialog Dialogs::openConfirmSaveBackup(QWidget *, AnswerCallback onAnswer)
{
    const QString title =
        text("dialog.safetyfile.backup.title", QStringLiteral("Create backup file"));
    const QString message =
        text("dialog.safetyfile.backup.message",
             QStringLiteral("Confirm you want to create a safety backup file\u00A0?"));
    return openMessageDialog(
        [&](ZuDialogButtons::ResultCallback onResult) {
            return new ZuDialogButtons(dialogButtons::yesno, Glyphs::warning, backupRed, message,
                                       title, std::move(onResult));
        },
        false, std::move(onAnswer));
}
