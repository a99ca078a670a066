/*
 * Registers gallery shots of modal frames, their buttons, the message dialogs and the small
 * controls used in them. Frames are built directly, while message dialogs come either from a set
 * of options or from the real opening functions in Dialogs, whose body is then lifted out of its
 * route. Button taps are made by calling the button's handler, so a dialog can be shown part way
 * through a confirmation. Where a state or focus belongs to an inner part, a last lambda returns
 * that part as the target.
 */
#include "Gallery.h"

#include "common/desktop/modal/CustomModalDialog.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/modal/CustomModalForm.h"
#include "common/desktop/modal/DialogCloseCross.h"
#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/DialogCheckRows.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/dialogs/ZuDialogButtons.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/dialogs/vellCheckImage.h"
#include "common/widgets/display/ImageButton.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The colour behind the dialogs, darker than white so that the edges of a light frame stand out.
constexpr QRgb backdrop = 0xFFE6E6E6;

// Stacks the same text as many times as asked, so the count sets how tall the content is: 2 for an
// ordinary body, 40 for one that has to scroll.
QWidget *paragraph(const QString &text, int lines = 1)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    // Without its own margins, the box adds nothing to the spacing that the surrounding frame
    // gives its content.
    column->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < lines; ++i)
        column->addWidget(new ZuText(text, {.multiLines = true, .textExpanded = true}));
    return box;
}

const QString sample = QStringLiteral(
    "Martin Dupont, né le 12/04/1980 à Lyon, 12 rue des Lilas, 69003 Lyon. Client inscrit au "
    "service de l'Urssaf.");

// The message dialog bodies are shown as widgets; their routes are not opened.
ZuDialogButtons *informationBody(ShowInformationOptions o)
{
    // The preset must be applied first: the type is not passed on below, so it can affect the body
    // only through the options returned here.
    o = Dialogs::applyPreset(o);
    return new ZuDialogButtons(o.buttons, o.messageIcon, o.messageIconColor, o.messageText, o.title,
                               {}, {.subText = o.subText, .visibilityOption = o.visibilityOption});
}

// Runs the dialog's opening function, takes its body out of the route and closes the route.
ZuDialogButtons *bodyOf(const MessageDialog &dialog)
{
    // The body is read before the route is closed, while the dialog's widgets are certain to
    // exist.
    ZuDialogButtons *body = dialog.body;
    // Qt deletes children with their parent, so the body is detached before the pop. From here on
    // it has no parent and belongs to the caller.
    body->setParent(nullptr);
    dialog.route->pop();
    return body;
}

// Calls the handler directly, with no mouse events, so no hover or pressed look is left behind.
// The widget must be a DialogButton, and 0 times leaves it untouched.
void tap(QWidget *widget, int times = 1)
{
    for (int i = 0; i < times; ++i)
        static_cast<DialogButton *>(widget)->onTapped();
}
} // namespace

void addDialogShots(Gallery &g)
{
    using B = ModalDialogActionButtons;

    // Frames.
    g.add({"frame-title-okcancel",
           [] {
               return new CustomModalDialog(paragraph(sample, 3), B::okcancel, false, 420,
                                            {.title = "Inscription du client"});
           },
           Gallery::State::rest, QSize(), backdrop});
    g.add({"frame-notitle-cross",
           [] { return new CustomModalDialog(paragraph(sample, 2), B::close, false, 420); },
           Gallery::State::rest, QSize(), backdrop});
    g.add({"frame-toolbar-validatebackcancel",
           [] {
               return new CustomModalDialog(
                   paragraph(sample, 2), B::validatebackcancel, false, 520,
                   {.title = "Demande de paiement",
                    .buttonsBarItems = {{.key = "json", .icon = Glyphs::code, .text = "JSON"},
                                        {.key = "link", .icon = Glyphs::link, .text = "Lien"}}});
           },
           Gallery::State::rest, QSize(), backdrop});
    g.add({"frame-bottom-child",
           [] {
               return new CustomModalDialog(
                   paragraph(sample, 2), B::okcancel, false, 420,
                   {.title = "Calendrier",
                    .bottomBarChild =
                        new ZuText("Aujourd'hui", {.backColor = 0xFFF44336,
                                                   .textColor = 0xFFFFFFFF,
                                                   .textMargin = QMargins(8, 4, 8, 4)})});
           },
           Gallery::State::rest, QSize(), backdrop});
    g.add({"frame-no-action-bar",
           [] {
               return new CustomModalDialog(paragraph(sample, 2), B::none, false, 420,
                                            {.title = "Liste des clients"});
           },
           Gallery::State::rest, QSize(), backdrop});
    g.add({"frame-no-cross",
           [] {
               return new CustomModalDialog(paragraph(sample, 2), B::ok, false, 420,
                                            {.title = "Sans croix", .closeIconVisible = false});
           },
           Gallery::State::rest, QSize(), backdrop});
    // Both shots use identical frames; only the scroll position differs, which shows the shadows
    // at the top and in the middle of the content.
    for (const bool scrolled : {false, true}) {
        g.add({scrolled ? "frame-long-scrolled" : "frame-long-top",
               [scrolled] {
                   // Forty paragraphs in a height of 300 overflow the frame, so there is something
                   // to scroll. Both shadow options are on, so the shadows depend on the scroll
                   // position.
                   auto *frame =
                       new CustomModalDialog(paragraph(sample, 40), B::yesnocancel, false, 420,
                                             {.height = 300,
                                              .title = "Contenu long",
                                              .titleShadowOnScrollOnly = true,
                                              .bottomShadowOnScrollOnly = true});
                   // After the first frame: scrolled half way, shadows rebuilt.
                   QTimer::singleShot(0, frame, [frame, scrolled] {
                       if (scrolled) {
                           QScrollBar *bar = frame->scrollArea()->verticalScrollBar();
                           // Half of the maximum leaves content hidden both above and below: a
                           // maximum of 900 gives 450.
                           bar->setValue(bar->maximum() / 2);
                       }
                   });
                   return frame;
               },
               Gallery::State::rest, QSize(420, 420), backdrop});
    }

    // The sixteen button sets, one row each.
    g.add({"frame-button-sets",
           [] {
               auto *sheet = new QWidget;
               auto *column = new QVBoxLayout(sheet);
               // Relies on the enumeration's values running from 1 to 16 without a gap; a set
               // added after 16 needs a new upper bound here.
               for (int i = 1; i <= 16; ++i) {
                   const auto set = static_cast<B>(i);
                   auto *line = new QWidget;
                   auto *row = new QHBoxLayout(line);
                   row->setContentsMargins(0, 0, 0, 0);
                   row->addWidget(new ZuText(enumText(set), {.textFontSize = 11}));
                   // The stretch keeps the set's name at the left and pushes its buttons to the
                   // right edge, so the rows line up whatever their width.
                   row->addStretch(1);
                   // The empty second argument means that no action is attached; the rows are only
                   // looked at.
                   row->addWidget(new ModalButtonRow(set, {}));
                   column->addWidget(line);
               }
               return sheet;
           },
           Gallery::State::rest, QSize(), 0xFFFAFAFA});

    // The target is the icon inside the cross, not the whole widget, so the states are applied to
    // the part that reacts to them.
    g.addStates(
        "frame-close-cross", [] { return new DialogCloseCross(true, [] {}); }, QSize(), 0xFFFAFAFA,
        [](QWidget *cross) -> QWidget * { return static_cast<DialogCloseCross *>(cross)->icon(); });
    g.addFocused(
        "frame-close-cross", [] { return new DialogCloseCross(true, [] {}); }, QSize(), 0xFFFAFAFA,
        [](QWidget *cross) -> QWidget * { return static_cast<DialogCloseCross *>(cross)->icon(); });
    g.addFocused(
        "frame-button-ok",
        [] {
            return new CustomModalDialog(paragraph(sample, 2), B::okcancel, false, 420,
                                         {.title = "Inscription du client"});
        },
        QSize(), backdrop,
        [](QWidget *frame) -> QWidget * {
            // The button is found by its result and not by its position, so the shot keeps its
            // target if the order of the buttons changes.
            return static_cast<CustomModalDialog *>(frame)->buttonsRow()->button(
                ModalDialogActionResults::ok);
        });
    g.addStates(
        "frame-buttons-strip",
        [] { return new CustomModalDialogButtons(CustomModalDialogButtons::Options{}); },
        QSize(300, 50), 0xFFFAFAFA,
        [](QWidget *strip) {
            // Takes the last button of the row, so the strip's default options must produce at
            // least one.
            return static_cast<CustomModalDialogButtons *>(strip)->row()->buttons().last();
        });
    g.addFocused(
        "frame-buttons-strip",
        [] { return new CustomModalDialogButtons(CustomModalDialogButtons::Options{}); },
        QSize(300, 50), 0xFFFAFAFA,
        [](QWidget *strip) -> QWidget * {
            return static_cast<CustomModalDialogButtons *>(strip)->row()->buttons().last();
        });
    g.add({"frame-small-form",
           [] {
               auto *about = new QWidget;
               auto *column = new QVBoxLayout(about);
               // The captions hold accented letters in UTF-8, hence the explicit conversion. Their
               // text is white, so it needs the dark background of the form to be readable.
               for (const char *line : {"Quarvo Urssaf - Avance Immédiate", "version 1.22"})
                   column->addWidget(new ZuText(QString::fromUtf8(line),
                                                {.textColor = 0xFFFFFFFF, .textFontSize = 16}));
               return new CustomModalForm(about, QMargins(20, 20, 20, 20));
           },
           Gallery::State::rest, QSize(), backdrop});

    // Message dialogs: every information preset.
    for (int i = 0; i <= 13; ++i) {
        const auto type = static_cast<dialogInformations>(i);
        // The number is padded to two digits, so 7 gives "dialog-information-07" and the shots
        // sort in numeric order.
        g.add({QStringLiteral("dialog-information-%1").arg(i, 2, 10, QLatin1Char('0')),
               [type] {
                   // Only the type none is given a message here; for the others the wording is
                   // left to applyPreset. The second paragraph is the same for all of them.
                   return informationBody({.messageText = type == dialogInformations::none
                                                              ? QStringLiteral("Un message.")
                                                              : QString(),
                                           .subText = QStringLiteral("Un second paragraphe."),
                                           .type = type});
               },
               Gallery::State::rest, QSize(), backdrop});
    }
    g.add({"dialog-information-visibility-option",
           [] {
               return informationBody({.buttons = dialogButtons::ok,
                                       .messageText = "La période dépasse 30 jours.",
                                       .title = "Recherche",
                                       .type = dialogInformations::information,
                                       .visibilityOption = true});
           },
           Gallery::State::rest, QSize(), backdrop});
    g.add({"dialog-confirm",
           [] {
               // The opening function runs for real, with no parent, and bodyOf closes its route
               // again at once.
               return bodyOf(Dialogs::openConfirm(
                   nullptr, "Voulez-vous envoyer cette demande\u00A0?", "Envoi de la demande"));
           },
           Gallery::State::rest, QSize(), backdrop});
    // The same dialog after no tap, two taps and three taps on its yes button, to show how the
    // body changes as the confirmation advances.
    for (const int taps : {0, 2, 3}) {
        g.add({QStringLiteral("dialog-delete-all-%1-taps").arg(taps),
               [taps] {
                   // Set before the dialog is opened, so that its text can use the title. This is
                   // a static setting, so it stays in force after the shot.
                   Dialogs::setApplicationTitle("Quarvo Urssaf - Avance Immédiate");
                   ZuDialogButtons *body = bodyOf(Dialogs::openConfirmDeleteAllDatas(nullptr));
                   // The taps come after the route is closed, on the detached body, which is the
                   // widget the shot shows.
                   tap(body->button(ModalDialogActionResults::yes), taps);
                   return body;
               },
               Gallery::State::rest, QSize(), backdrop});
    }
    // The value -1 stands for the option left off, with no tap at all; 0 and 2 switch it on first
    // and then tap that many times.
    for (const int taps : {-1, 0, 2}) {
        g.add(
            {taps < 0 ? QStringLiteral("dialog-restore-option-off")
                      : QStringLiteral("dialog-restore-option-on-%1-taps").arg(taps),
             [taps] {
                 ZuDialogButtons *body = bodyOf(Dialogs::openConfirmRestoreBackup(
                     nullptr, "Quarvo Urssaf", QDateTime(QDate(2024, 3, 5), QTime(14, 7)), 1250,
                     1.22));
                 if (taps >= 0) {
                     // The switch and the option behind it are set separately: the first changes
                     // what is drawn, the second the value that the body works with. Both must
                     // agree before the rebuild.
                     static_cast<ZuSwitch *>(body->checkRows()->rows()[0].control)->setValue(true);
                     body->checkRows()->rows()[0].option->value = true;
                     // Rebuilt before the button is fetched on the next line, so the taps go to
                     // the button that the body has after the option changed.
                     body->rebuild();
                     tap(body->button(ModalDialogActionResults::yes), taps);
                 }
                 return body;
             },
             Gallery::State::rest, QSize(), backdrop});
    }
    g.add({"dialog-save-backup", [] { return bodyOf(Dialogs::openConfirmSaveBackup(nullptr)); },
           Gallery::State::rest, QSize(), backdrop});
    g.addFocused(
        "dialog-button",
        [] {
            return bodyOf(
                Dialogs::openConfirm(nullptr, "Supprimer la demande\u00A0?", "Suppression"));
        },
        QSize(), backdrop,
        [](QWidget *body) -> QWidget * {
            // The body has been taken out of its route but still owns its buttons, so the yes
            // button can be found through it.
            return static_cast<ZuDialogButtons *>(body)->button(ModalDialogActionResults::yes);
        });
    g.add({"dialog-button-pressed",
           [] {
               return bodyOf(
                   Dialogs::openConfirm(nullptr, "Supprimer la demande\u00A0?", "Suppression"));
           },
           Gallery::State::pressed, QSize(), backdrop,
           [](QWidget *body) {
               // The pressed state applies to the yes button alone; the rest of the dialog is
               // drawn at rest around it.
               return static_cast<ZuDialogButtons *>(body)->button(ModalDialogActionResults::yes);
           }});

    // Check-row controls.
    g.add({"dialog-switch-off", [] { return new ZuSwitch(false, {}); }});
    g.add({"dialog-switch-on", [] { return new ZuSwitch(true, {}); }});
    g.add({"dialog-visibility-toggle-on", [] { return new vellCheckImage(true, {}); }});
    g.add({"dialog-visibility-toggle-off", [] { return new vellCheckImage(false, {}); }});
    g.addFocused(
        "dialog-visibility-toggle", [] { return new vellCheckImage(true, {}); }, QSize(),
        0xFFFFFFFF,
        [](QWidget *toggle) -> QWidget * {
            // The keyboard focus belongs to the button inside the toggle, so that button is
            // returned in place of the outer widget.
            return static_cast<vellCheckImage *>(toggle)->button();
        });
}
