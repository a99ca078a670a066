/*
 * Edits a working copy of the settings and puts it in force only once OK has gone through. The
 * switches and number fields write straight into temp() and, but for the NOVA number, then call
 * rebuild(), which refreshes what is shown from that same copy. OK starts saveAndClose(), a
 * coroutine that checks the numbers, asks about the credentials, stores the copy and only then
 * makes it the settings in force; the other buttons go directly to the owner's callback. Linking
 * an accounting file runs apart from this in connectDatabase() and does not wait for OK.
 */
#include "app/screens/settings/SettingCustomForm.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/settings/SettingData.h"
#include "app/screens/common/OwnDatabaseRefusal.h"
#include "app/screens/common/ProviderNotice.h"
#include "app/screens/settings/CredentialsQuestion.h"
#include "app/screens/settings/IdentifierDigitsFormatter.h"
#include "app/screens/settings/SettingContainer.h"
#include "app/screens/settings/SettingLine.h"
#include "app/screens/settings/SettingNumbersCheck.h"
#include "app/screens/urssaf_login/ShowUrssafLoginEditDialog.h"
#include "common/core/failures/OutsideFailure.h"
#include "common/core/sql/SqliteConnection.h"
#include "common/core/sql/sqlite.h"
#include "common/core/validators/business.h"
#include "common/desktop/modal/CustomModalDialogButtons.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/filepicker/InputFilePicker.h"
#include "common/widgets/input/text/MaskedTextInputFormatter.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/kit/Glyphs.h"
#include "common/widgets/painted/ZuDrawLine.h"
#include "common/widgets/tabs/TabsCollection.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace {

constexpr QRgb settingsBarColor = 0xFFFAFAFA;
constexpr QRgb separatorColor = 0xFFDCDCDC;
const QString mainTab = QStringLiteral("main");

const QString novaLabel = QStringLiteral("N° d'agréement NOVA (9 chiffres)");
const QString sirenLabel = QStringLiteral("N° SIREN (9 chiffres)");
const QString establishmentLabel = QStringLiteral("Code établissement (5 chiffres)");
const QString invalidFileTitle = QStringLiteral("Fichier non valide\u00A0!");
const QString invalidFileMessage =
    QStringLiteral("Le fichier que vous avez sélectionné ne correspond pas à un fichier de la "
                   "base de données du logiciel Quarvo Compta.");

// The working copy the form edits. setting::temp must be set before the form is built, as the
// constructor already reads it. The callbacks call temp() anew each time instead of keeping a
// reference, so they write to whichever copy is current.
SettingData &temp()
{
    return *setting::temp;
}

// The NOVA and SIREN fields keep digits in three groups, a blank between groups.
TextInputFormatters groupedDigits()
{
    // The digit filter comes before the mask, which lays out the digits it is given:
    // "SAP123456789" is reduced to "123456789", then shown as "123 456 789". With a tenth digit
    // the filter gives back the old text, so the field does not change.
    return {IdentifierDigitsFormatter::groupsOfThree(),
            std::make_shared<const MaskedTextInputFormatter>(QStringLiteral("xxx xxx xxx"),
                                                             QStringLiteral(" "))};
}

ZuInputText::Options fieldOptions(const QString &label, TextInputFormatters formatters)
{
    return {.inputFormatters = std::move(formatters), .labelText = label};
}

// Said above the numbers when the stored ones could not be read.
ZuText::Options unreadOptions()
{
    ZuText::Options o{.margin = QMargins(10, 5, 10, 5),
                      .multiLines = true,
                      .textColor = 0xFFC62828,
                      .textFontSize = 12};
    o.circleVisible = false;
    o.circleRippleVisible = false;
    return o;
}

// Empty when the values were read, which leaves the line above the numbers without text. Otherwise
// the cause goes in brackets, except for an unexpected failure, where the sentence stands without
// any cause.
QString unreadText(const SettingData &values)
{
    if (values.read)
        return QString();
    const QString cause =
        values.readFailure == FailureKind::unexpected
            ? QString()
            : QStringLiteral(" (") + OutsideFailure::text(values.readFailure) + u')';
    return QStringLiteral("Les numéros enregistrés n'ont pas pu être lus") + cause +
           QStringLiteral("\u00A0: ils ne sont pas affichés ci-dessous.");
}

ZuText::Options siretOptions()
{
    ZuText::Options o{.margin = QMargins(10, 0, 10, 10),
                      .textAbove = QStringLiteral("SIRET (Etablissement)"),
                      .textAboveColor = 0xFF646464,
                      .textAboveFontSize = 12,
                      .textAboveMargin = QMargins(0, 0, 0, 2),
                      .textColor = 0xFF282828,
                      .textFontSize = 16,
                      .textFontWeight = 600};
    o.circleVisible = false;
    o.circleRippleVisible = false;
    return o;
}

} // namespace

// _openedCompany keeps the company's numbers as they were when the form opened.
// takeNumbersCopiedMeanwhile() compares the fields with it at saving to tell whether the user
// changed them, so it must not be updated while the form is open.
SettingCustomForm::SettingCustomForm(QString databasePath, FileDialogService *fileDialogs,
                                     ResultCallback onResult, ScrollCallback onScroll,
                                     QWidget *parent)
    : QWidget(parent)
    , _databasePath(std::move(databasePath))
    , _openedCompany(temp().company)
    , _fileDialogs(fileDialogs)
    , _onResult(std::move(onResult))
    , _onScroll(std::move(onScroll))
{
    _tabs = new TabsCollection(
        [this](const QString &, bool up, bool down) { onTabScroll(up, down); }, this);
    // The tab is given a function that builds its content. The picker, switches and fields that
    // rebuild() uses come into being only when buildMainTab() runs.
    _tabs->add(mainTab, QStringLiteral("Général"), [this] { return buildMainTab(); });
    _tabs->setSelectedTabKey(mainTab);

    // The tab's content with the button bar laid over its bottom; no tab bar is shown.
    _stack = new QWidget(this);
    // The height is fixed to hold the scrolling content and the bar under it. Neither is in a
    // layout: eventFilter() places both whenever this widget is resized.
    _stack->setFixedHeight(contentHeight + barHeight);
    _contentArea = new QScrollArea(_stack);
    _contentArea->setFrameShape(QFrame::NoFrame);
    // The fields inside are the stops, not the area that holds them.
    _contentArea->setFocusPolicy(Qt::NoFocus);
    _contentArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _contentArea->setWidgetResizable(true);
    _contentArea->setWidget(_tabs->children().value(0));
    // The sections lie on the dialog's own background.
    _contentArea->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget() turns the background fill on for the widget it receives, so it can
    // be turned off only after that call.
    if (QWidget *content = _contentArea->widget())
        content->setAutoFillBackground(false);
    _tabs->tab(mainTab)->scrollController()->attach(_contentArea);

    _buttons = new CustomModalDialogButtons(
        {.buttonWidth = 100,
         .buttonHeight = 40,
         .actionButtons = ModalDialogActionButtons::okcancel,
         .buttonInsets = QMargins(5, 5, 5, 5),
         .onResult = [this](const ModalDialogReturn &pressed) { onButton(pressed); }});
    auto *barRow = new QWidget;
    auto *barLayout = new QHBoxLayout(barRow);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addStretch(1);
    barLayout->addWidget(_buttons);
    _bar = new ZuCardContainer({.style = zuContainerStyle::stackshadowtop,
                                .color = settingsBarColor,
                                .height = barHeight,
                                .margin = QMargins(),
                                .padding = QMargins(),
                                .stackShadowEnabled = false,
                                .child = barRow},
                               _stack);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->addWidget(_stack);
    _stack->installEventFilter(this);

    // Comes last because rebuild() uses the picker, the switches, the texts and the bar without
    // checking that they exist.
    rebuild();
}

SettingCustomForm::~SettingCustomForm()
{
    // The periodic scroll report ends with the form.
    _tabs->dispose();
}

// Used for the first display and again by rebuild(), so the SIRET keeps the same wording in both.
// The last argument is the text passed along with the two numbers for one not yet attributed.
QString SettingCustomForm::siretText(const QString &siren, const QString &establishment)
{
    return business::getSIRET(siren, establishment, QStringLiteral("en cours d’attribution"));
}

// Two columns of equal stretch share the width. The stretch at the foot of each takes the spare
// height, so the shorter column keeps its sections at the top instead of spreading them out.
QWidget *SettingCustomForm::buildMainTab()
{
    auto *content = new QWidget;
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(5);

    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    left->addWidget(buildDatabaseSection());
    left->addWidget(buildCustomersSection());
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(buildCompanySection());
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    return content;
}

QWidget *SettingCustomForm::buildDatabaseSection()
{
    _picker = new InputFilePicker(
        _databasePath, [this](const QString &path) { connectDatabase(path); }, {.fontSize = 10},
        _fileDialogs);
    return new SettingContainer(QStringLiteral("Base de données"), Glyphs::faDatabase, {_picker});
}

QWidget *SettingCustomForm::buildCustomersSection()
{
    // The switch changes the working copy only; the settings in force keep their value until the
    // form is saved.
    _showAll = new ZuSwitch(temp().customer.showAll, [this](bool value) {
        temp().customer.showAll = value;
        rebuild();
    });
    auto *line = new SettingLine(
        QStringLiteral("Voir tous les clients de Quarvo Compta pour l'inscription"), _showAll);
    return new SettingContainer(QStringLiteral(" Clients"), Glyphs::faUsers, {line});
}

QWidget *SettingCustomForm::buildCompanySection()
{
    const SettingCompanyData &company = temp().company;
    // The values shown are not the stored ones when those could not be read.
    _unread = new ZuText(unreadText(temp()), unreadOptions());
    _unread->setVisible(!temp().read);
    // The NOVA number is only stored: nothing else on the form shows it.
    _nova = new ZuInputText(
        InputDecorationTypes::desktopsmall, company.numnova,
        [](const QString &text) { temp().company.numnova = text; },
        fieldOptions(novaLabel, groupedDigits()));
    // The SIREN and the establishment code both call rebuild(), as the SIRET line below is made
    // from the two and has to follow each keystroke.
    _siren = new ZuInputText(
        InputDecorationTypes::desktopsmall, company.numsiren,
        [this](const QString &text) {
            temp().company.numsiren = text;
            rebuild();
        },
        fieldOptions(sirenLabel, groupedDigits()));
    _establishment = new ZuInputText(
        InputDecorationTypes::desktopsmall, company.numsiret,
        [this](const QString &text) {
            temp().company.numsiret = text;
            rebuild();
        },
        fieldOptions(establishmentLabel, {IdentifierDigitsFormatter::establishmentCode()}));

    auto *separator = new ZuDrawLine(separatorColor, 1, {.height = 1});
    auto *numbers = new QWidget;
    auto *row = new QHBoxLayout(numbers);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The width is shared 5 to 4: with 450 pixels left after the spacing, the SIREN gets 250 and
    // the establishment code 200.
    row->addWidget(_siren, 5);
    row->addWidget(_establishment, 4);

    _siret = new ZuText(siretText(company.numsiren, company.numsiret), siretOptions());
    // The switch shows the opposite of usenova. Turned on, it passes true and usenova becomes
    // false; rebuild() then reads false and sets the switch to true again. Both places must keep
    // the negation, or the switch would jump back when used.
    _useSiret = new ZuSwitch(!company.usenova, [this](bool value) {
        temp().company.usenova = !value;
        rebuild();
    });
    auto *useSiret = new SettingLine(
        QStringLiteral("Utilisation du n° de SIRET pour l'authentification des demandes"),
        _useSiret);
    return new SettingContainer(QStringLiteral("Immatriculation entreprise"), Glyphs::business,
                                {_unread, _nova, separator, numbers, _siret, useSiret});
}

// Brings the controls in line with the working copy and _databasePath, and can be called any
// number of times. The three number fields are left alone: they hold what the user is typing, and
// their callbacks are what feeds the copy.
void SettingCustomForm::rebuild()
{
    const SettingData &values = temp();
    _picker->setOptions(_databasePath, [this](const QString &path) { connectDatabase(path); },
                        {.fontSize = 10});
    _showAll->setValue(values.customer.showAll);
    _useSiret->setValue(!values.company.usenova);
    _siret->setText(siretText(values.company.numsiren, values.company.numsiret));
    _unread->setText(unreadText(values));
    _unread->setVisible(!values.read);

    ZuCardContainer::Options bar = _bar->options();
    // The bar casts its shadow only while there is content left to scroll down to. Its options are
    // set again only when that changes, which spares the bar an update at every keystroke.
    if (bar.stackShadowEnabled != _canScrollDown) {
        bar.stackShadowEnabled = _canScrollDown;
        _bar->setOptions(bar);
    }
}

bool SettingCustomForm::event(QEvent *event)
{
    // Lets other code have the form refreshed by sending it this event. The event still goes on to
    // QWidget, as the others do.
    if (event->type() == Pages::rebuildEvent())
        rebuild();
    return QWidget::event(event);
}

bool SettingCustomForm::eventFilter(QObject *watched, QEvent *event)
{
    // The bar sits under the content, both as wide as the form.
    if (watched == _stack && event->type() == QEvent::Resize) {
        const int width = _stack->width();
        _contentArea->setGeometry(0, 0, width, contentHeight);
        _bar->setGeometry(0, contentHeight, width, barHeight);
        _bar->raise();
    }
    // The resize is only observed: the base class result is returned, so the stack still handles
    // the event itself.
    return QWidget::eventFilter(watched, event);
}

void SettingCustomForm::onTabScroll(bool canScrollUp, bool canScrollDown)
{
    // The same state may be reported repeatedly, so an unchanged one stops here, before the owner
    // is called and the form refreshed.
    if (canScrollUp == _canScrollUp && canScrollDown == _canScrollDown)
        return;
    _canScrollUp = canScrollUp;
    _canScrollDown = canScrollDown;
    if (const auto onScroll = _onScroll)
        onScroll(canScrollUp, canScrollDown);
    rebuild();
}

void SettingCustomForm::onButton(const ModalDialogReturn &pressed)
{
    // While a save is running, Cancel is ignored as well as OK: the save may be waiting on a
    // question or already storing, and a second one must not start beside it.
    if (_busy)
        return;
    if (pressed.result == ModalDialogActionResults::ok) {
        saveAndClose();
        return;
    }
    // The callback is copied before the call, so it stays valid even if the owner destroys the
    // form inside it. Nothing of the form is used afterwards.
    if (const auto onResult = _onResult)
        onResult(pressed);
}

// Started from the picker's callback, which does not wait for it. The path is taken by value
// because the coroutine goes on after that callback has returned, and the form may be closed
// meanwhile, hence the check of `alive` before any member is touched.
QCoro::Task<void> SettingCustomForm::connectDatabase(QString path)
{
    if (path.isEmpty())
        co_return;
    QPointer<SettingCustomForm> alive(this);
    // Opened and checked off the interface thread; a linked file makes the shell refresh
    // every figure and list (QuarvoCompta::linked).
    const bool linked = co_await QuarvoCompta::connectToFileAsync(path);
    if (!alive)
        co_return;
    if (linked) {
        // Only a file that was really linked becomes _databasePath, the path saveAndClose() later
        // passes to savePath().
        _databasePath = path;
        rebuild();
        co_await ProviderNotice::tellLinked(this);
        co_return;
    }
    // The link refused the file and kept the previous one: connection and remembered path.
    // A named record: GCC 12 destroys a braced temporary of a co_await expression twice.
    const ShowConfirmOptions options{.buttons = dialogButtons::close, .dismissible = false};
    co_await Dialogs::showConfirm(this, invalidFileMessage, invalidFileTitle, options);
}

// Numbers can change in force while the form is open, for instance copied from a file linked here,
// and the fields do not show it. If the three numbers still equal those at opening, the ones in
// force replace them; otherwise saving would put the old numbers back. If a single one differs,
// all three stay as typed. The usenova choice is kept in both cases.
void SettingCustomForm::takeNumbersCopiedMeanwhile()
{
    SettingCompanyData &typed = temp().company;
    const SettingCompanyData &inForce = setting::data->company;
    const bool untouched = typed.numnova == _openedCompany.numnova &&
                           typed.numsiren == _openedCompany.numsiren &&
                           typed.numsiret == _openedCompany.numsiret;
    if (!untouched) {
        // Typed: no longer the numbers of the company they were copied from.
        typed.companyname.clear();
        return;
    }
    typed.numnova = inForce.numnova;
    typed.numsiren = inForce.numsiren;
    typed.numsiret = inForce.numsiret;
    typed.companyname = inForce.companyname;
}

// Everything that can stop the save comes before the first write, so a refusal or a cancelled
// question leaves the stored settings as they were. The form may be destroyed during any wait:
// each one is followed by a check of `alive` before a member is used. Every path that leaves the
// form open must set _busy back to false, or its buttons would stay dead.
QCoro::Task<void> SettingCustomForm::saveAndClose()
{
    QPointer<SettingCustomForm> alive(this);
    _busy = true;
    // A damaged own file is not written: the notice says so, the window keeps what was typed.
    const bool refused = co_await OwnDatabaseRefusal::refused(this);
    if (!alive)
        co_return;
    if (refused) {
        _busy = false;
        co_return;
    }
    // A number of another length than its own is refused, saying which one.
    const QString wrongNumbers = SettingNumbersCheck::refusal(temp().company, _openedCompany);
    if (!wrongNumbers.isEmpty()) {
        const ShowInformationOptions message{.messageText = wrongNumbers,
                                             .title = SettingNumbersCheck::refusalTitle(),
                                             .type = dialogInformations::error};
        co_await Dialogs::showInformation(this, message);
        if (alive)
            _busy = false;
        co_return;
    }
    takeNumbersCopiedMeanwhile();
    // Numbers the stored credentials were not confirmed for: are they the same provider's?
    std::optional<CredentialsQuestion::Answer> credentials;
    // When no question is needed, `credentials` stays empty. An empty optional equals none of the
    // answers, so both credential steps after the save are then skipped.
    if (CredentialsQuestion::asked(temp().company)) {
        credentials = co_await CredentialsQuestion::ask(this, temp().company,
                                                        CredentialsQuestion::Named::typed);
        if (!alive)
            co_return;
        // Cancel keeps the form open with nothing stored. "Same" goes on to the save, and "other"
        // does too unless refusedAsAnother() refuses it.
        bool stays = credentials == CredentialsQuestion::Answer::cancel;
        // Another provider while the folder holds the first one's records: refused, said why.
        if (credentials == CredentialsQuestion::Answer::other) {
            // Awaited into a variable: GCC 12 mishandles a co_await inside an assignment.
            const bool refused = co_await CredentialsQuestion::refusedAsAnother(
                this, temp().company, CredentialsQuestion::Named::typed);
            stays = refused;
        }
        if (!alive)
            co_return;
        if (stays) {
            _busy = false;
            co_return;
        }
    }
    QuarvoCompta::savePath(_databasePath);
    // Stored first: the settings in force change only once the working copy is stored.
    if (!setting::temp->save()) {
        // A restore under way holds the file's writes: the message says so.
        const ShowInformationOptions message{
            .messageText = QStringLiteral("Les paramètres n'ont pas pu être enregistrés. Vos "
                                          "modifications sont conservées dans la fenêtre\u00A0: "
                                          "réessayez ou annulez."),
            .subText = sqlite::database ? sqlite::database->writesHeldReason() : QString(),
            .title = QStringLiteral("Enregistrement impossible\u00A0!!"),
            .type = dialogInformations::error};
        co_await Dialogs::showInformation(this, message);
        // The working copy still holds the edits and the settings in force have not changed, so
        // releasing the buttons is enough for another try or a cancel.
        if (alive)
            _busy = false;
        co_return;
    }
    // The writes waiting for their own file keep waiting for it: other numbers do not make the
    // file linked now theirs (a copy started as another company would take them).
    setting::data = setting::temp;
    // The values are already stored here, so a reload that throws is logged and the credentials
    // are still dealt with.
    try {
        setting::data->load();
    } catch (const std::exception &error) {
        qWarning().noquote() << "SettingCustomForm.save() => ERROR:" << error.what();
    }
    // The answer is applied only now because confirmInForce() works on the numbers in force, which
    // are the typed ones only since the assignment above. Before it, the credentials would be
    // confirmed for the old numbers.
    if (credentials == CredentialsQuestion::Answer::same) {
        const bool confirmed = co_await CredentialsQuestion::confirmInForce();
        if (!confirmed)
            qWarning("SettingCustomForm.save() => ERROR: the credentials' numbers were not stored");
    }
    // Forgetting needs no window and is done even if the form has gone; only the login dialog
    // depends on it. Were it skipped, the previous provider's credentials would remain beside the
    // new numbers.
    if (credentials == CredentialsQuestion::Answer::other) {
        co_await CredentialsQuestion::forgetStored();
        // The new provider's credentials, over the settings that close after.
        if (alive)
            co_await ShowUrssafLoginEditDialog(this);
    }
    if (!alive)
        co_return;
    // Released before the callback, since the owner may destroy the form there and no member may
    // be used after it.
    _busy = false;
    ModalDialogReturn record;
    record.result = ModalDialogActionResults::ok;
    if (const auto onResult = _onResult)
        onResult(record);
}
