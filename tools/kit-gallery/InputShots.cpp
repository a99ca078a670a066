/*
 * Queues pictures of the input controls: text fields, autocompletes, combos, city pickers and file
 * pickers. Unlike the display controls, they get their look from constructor arguments derived
 * from a FieldState, so the shots stay in the Gallery's rest state and no pointer is sent by
 * renderShot(). What cannot be set at construction, such as a click, typed text or an open list,
 * is done in the shot's prepare step, once the window is shown. Groups of fields are stacked in
 * one panel, so one file shows several variants.
 */
#include "Gallery.h"

#include "common/address/AddressCity.h"
#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/city/InputCityPicker.h"
#include "common/widgets/input/combo/ZuComboText.h"
#include "common/widgets/input/combo/ZuInputComboText.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/filepicker/InputFilePicker.h"
#include "common/widgets/input/text/MaskedTextInputFormatter.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/menu/ZuWidgetMenu.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

using T = InputDecorationTypes;

// Separate from Gallery::State: these values are translated into options of the controls and never
// reach the Gallery.
enum class FieldState { unfocused, focused, error, disabled };

struct StateName
{
    FieldState state;
    const char *name;
};
// Drives both loops of addInputShots(), so an entry added here produces a new file for each family
// those loops cover.
constexpr StateName states[] = {{FieldState::unfocused, "unfocused"},
                                {FieldState::focused, "focused"},
                                {FieldState::error, "error"},
                                {FieldState::disabled, "disabled"}};

// A column of controls on a white panel.
QWidget *column(const QList<QWidget *> &children, int width = 320)
{
    // The panel becomes the parent of the children through its layout, so deleting the panel
    // deletes them as well.
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget *child : children)
        layout->addWidget(child);
    // Only the width is fixed; the height follows from the stacked children.
    panel->setFixedWidth(width);
    return panel;
}

// Turns one state into at most one changed flag. The error text is filled in for every state, but
// only FieldState::error raises the error flag that goes with it.
ZuInputText::Options textOptions(FieldState state, QString label)
{
    ZuInputText::Options o;
    o.labelText = std::move(label);
    o.globalFocus = true;
    o.hasFocus = state == FieldState::focused;
    o.error = state == FieldState::error;
    o.errorText = QStringLiteral("Donnée obligatoire");
    o.enabled = state != FieldState::disabled;
    return o;
}

// Eight fields in one column: six from the table, then a password and a masked number. In the
// focused state all eight are created with hasFocus set, although Qt gives the keyboard focus to
// one widget at a time.
QWidget *textFields(FieldState state)
{
    struct Style
    {
        T type;
        const char *label;
        const char *value;
    };
    // The last entry has no value on purpose of showing the label over an empty field, next to the
    // same type filled in. Strings go through fromUtf8() because several labels carry accents.
    const Style styles[] = {
        {T::desktopsmall, "Nom", "Dupont"},
        {T::main, "Prénom", "Jeanne"},
        {T::roundborder3, "Identifiant client", "0f3c-22a1"},
        {T::roundbordersearchdesktoplist, "-", "recherche"},
        {T::settingroundborder2, "Site internet", "https://exemple.fr"},
        {T::desktopsmall, "Adresse électronique", ""},
    };
    QList<QWidget *> fields;
    for (const Style &s : styles) {
        fields << new ZuInputText(s.type, QString::fromUtf8(s.value), {},
                                  textOptions(state, QString::fromUtf8(s.label)));
    }
    ZuInputText::Options password = textOptions(state, QStringLiteral("Mot de passe"));
    password.password = true;
    fields << new ZuInputText(T::desktopsmall, QStringLiteral("motdepasse"), {}, password);
    ZuInputText::Options siren = textOptions(state, QStringLiteral("SIREN"));
    // The value below is already grouped the way the mask describes, three times three digits with
    // a space between: "123 456 789".
    siren.inputFormatters = {std::make_shared<MaskedTextInputFormatter>("xxx xxx xxx", " ")};
    fields << new ZuInputText(T::desktopsmall, QStringLiteral("123 456 789"), {}, siren);
    return column(fields);
}

// Each pair is a code and the label shown for it; the label repeats the code at its start, so "12"
// goes with "12 - Aide aux personnes".
AutoCompleteItems jobNatures()
{
    AutoCompleteItems items;
    const char *labels[][2] = {
        {"10", "10 - Entretien de la maison"},      {"12", "12 - Aide aux personnes"},
        {"13", "13 - Petits travaux de bricolage"}, {"14", "14 - Garde d'enfants"},
        {"21", "21 - Petits travaux de jardinage"}, {"22", "22 - Soutien scolaire"}};
    for (const auto &couple : labels)
        items.addItem(QString::fromUtf8(couple[0]), QString::fromUtf8(couple[1]));
    return items;
}

// Only the error and focused states change anything here. FieldState::disabled would give the same
// arguments as unfocused. Leaving out the text gives the empty variant of the field.
InputTextAutoComplete *jobField(FieldState state, QString text = {})
{
    return new InputTextAutoComplete(T::desktopsmall, state == FieldState::error,
                                     QStringLiteral("Saisie incorrecte"), true,
                                     state == FieldState::focused, std::move(text), jobNatures(),
                                     QStringLiteral("Nature de l'emploi"), {}, {});
}

QWidget *autoCompleteFields(FieldState state)
{
    // Takes no part in the state: error and focus are passed as false, so this third field is
    // built alike in each picture of the family.
    auto *readOnly = new InputTextAutoComplete(
        T::none, false, {}, false, false, QStringLiteral("Trimestre 2"), jobNatures(), {}, {}, {},
        {.editable = false,
         .focusEnabled = false,
         .iconColor = 0x8A000000,
         .iconOverColor = 0xFF2196F3,
         .textColor = 0xFF464646,
         .textOverColor = 0xFF2196F3});
    return column(
        {jobField(state, QStringLiteral("12 - Aide aux personnes")), jobField(state), readOnly});
}

// A field with its list open, in a panel tall enough for the list.
QWidget *openListPanel(QWidget *field, QSize size = {340, 300})
{
    // The field is placed by hand and not by a layout, which keeps it at the top with its natural
    // height and leaves the rest of the panel free for the list. With the default size and the
    // frame's 16 px margins, the picture covers 372 by 332.
    auto *panel = new QWidget;
    panel->setFixedSize(size);
    field->setParent(panel);
    field->setGeometry(0, 0, size.width(), field->sizeHint().height());
    return panel;
}

// Two combos that differ in more than their content: the first has a value and asks for sorting,
// the second is empty and has sorting off, with streets listed in a non-alphabetical order.
QWidget *comboFields(FieldState state)
{
    const auto combo = [state](QString label, QString text, QStringList items, bool sort) {
        return new ZuInputComboText(state == FieldState::focused, std::move(text), std::move(items),
                                    std::move(label), {}, {},
                                    {.enabled = state != FieldState::disabled,
                                     .error = state == FieldState::error,
                                     .errorText = QStringLiteral("Donnée obligatoire"),
                                     .sort = sort});
    };
    return column({combo(QStringLiteral("Civilité"), QStringLiteral("Madame"),
                         {QStringLiteral("Madame"), QStringLiteral("Monsieur")}, true),
                   combo(QStringLiteral("Type de voie"), QString(),
                         {QStringLiteral("Rue"), QStringLiteral("Avenue"),
                          QStringLiteral("Boulevard"), QStringLiteral("Allée")},
                         false)});
}

const AddressCity &communes()
{
    // Loaded on the first call and then shared by every city picker. Being static, it outlives the
    // widgets that receive it. A failed load only logs a warning, once, and the pickers are still
    // built with whatever the list holds.
    static const AddressCity cities = [] {
        AddressCity list;
        if (!list.load())
            qWarning("kit-gallery: the commune list is missing");
        return list;
    }();
    return cities;
}

QWidget *cityFields(FieldState state)
{
    // The second picker below is called with empty strings and a title flex of 4 instead of 3. The
    // column is 380 px wide, not the usual 320.
    const auto picker = [state](QString code, QString postcode, QString city, int flex) {
        return new InputCityPicker(std::move(code), state == FieldState::error,
                                   QStringLiteral("Code postal et/ou commune non valide"),
                                   state == FieldState::focused, communes(), {}, {},
                                   std::move(postcode), std::move(city),
                                   {.enabled = state != FieldState::disabled, .flexTitle = flex});
    };
    return column(
        {picker(QStringLiteral("69123"), QStringLiteral("69003"), QStringLiteral("Lyon"), 3),
         picker({}, {}, {}, 4)},
        380);
}

// Builds one picker with a path and one without.
QWidget *filePicker(bool clicked)
{
    auto *picker =
        new InputFilePicker(QStringLiteral("C:\\Données Halvern Software Development\\Quarvo "
                                           "Compta\\Data\\SQLite\\rozurorad.db"),
                            {}, {.fontSize = 10}, nullptr);
    auto *empty = new InputFilePicker({}, {}, {.fontSize = 10}, nullptr);
    // Marks the picker to click, since the click itself has to wait until the panel is on screen.
    // The prepare step of the focused shot looks for this property; on the unmarked picker it
    // reads as an invalid variant, which converts to false.
    if (clicked)
        picker->setProperty("galleryClick", true);
    return column({picker, empty}, 420);
}

// Sends a full click, press and release at the same point. That point is 20 px from the left edge
// at half height, so the widget must be wider than 20 px for it to land inside.
void clickOnce(QWidget *widget)
{
    const QPointF at(20, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void typeInto(FieldLineEdit *editor, const QString &text)
{
    // Activation and the event loop come before setFocus(), because a widget only receives the
    // keyboard focus while its window is active. The text is inserted in one go, not as single key
    // presses.
    editor->window()->activateWindow();
    QApplication::processEvents();
    editor->setFocus();
    editor->insert(text);
}

} // namespace

// The window gives its first field the focus when it shows: only the focused shots keep it.
void dropWindowFocus(QWidget *control)
{
    // Used as a prepare step, when the frame is already visible and the focus has been handed out.
    // A window without a focus widget returns null and is left alone.
    if (QWidget *focus = control->window()->focusWidget())
        focus->clearFocus();
}

// Fills the gallery with one file per family and state, then adds the shots that need a click or
// an open list.
void addInputShots(Gallery &g)
{
    for (const StateName &s : states) {
        const FieldState state = s.state;
        // A null function pointer leaves prepare empty, so renderShot() skips the step and the
        // focus given at construction survives.
        g.add({.name = QStringLiteral("input-text-%1").arg(QLatin1String(s.name)),
               .make = [state] { return textFields(state); },
               .prepare = state == FieldState::focused ? nullptr : dropWindowFocus});
        // The autocomplete factories have no disabled variant, so that picture would be a copy of
        // the unfocused one.
        if (state != FieldState::disabled) {
            g.add({.name = QStringLiteral("input-autocomplete-%1").arg(QLatin1String(s.name)),
                   .make = [state] { return autoCompleteFields(state); },
                   .prepare = state == FieldState::focused ? nullptr : dropWindowFocus});
        }
    }
    for (const StateName &s : states) {
        const FieldState state = s.state;
        // Both branches give a plain function pointer, which is then stored in the two shots of
        // this turn.
        const auto prepare = state == FieldState::focused ? nullptr : dropWindowFocus;
        g.add({.name = QStringLiteral("input-combo-%1").arg(QLatin1String(s.name)),
               .make = [state] { return comboFields(state); },
               .prepare = prepare});
        g.add({.name = QStringLiteral("input-city-%1").arg(QLatin1String(s.name)),
               .make = [state] { return cityFields(state); },
               .prepare = prepare});
    }
    g.add({.name = QStringLiteral("input-filepicker-unfocused"),
           .make = [] { return filePicker(false); },
           .prepare = dropWindowFocus});
    g.add({.name = QStringLiteral("input-filepicker-focused"),
           .make = [] { return filePicker(true); },
           .prepare =
               [](QWidget *panel) {
                   // Clicks only the picker that filePicker(true) has marked; the empty one
                   // beneath it stays untouched for comparison.
                   for (auto *picker : panel->findChildren<InputFilePicker *>())
                       if (picker->property("galleryClick").toBool())
                           clickOnce(picker);
               }});
    g.add({.name = QStringLiteral("input-combo-open"),
           .make =
               [] {
                   // Created with no values at all; the prepare step supplies them once the combo
                   // is on screen.
                   return openListPanel(new ZuInputComboText(false, QStringLiteral("Avenue"), {},
                                                             QStringLiteral("Type de voie"), {},
                                                             {}));
               },
           .prepare =
               [](QWidget *panel) {
                   auto *input = panel->findChild<ZuInputComboText *>();
                   // The order matters: the six values go in first, flushBuild() follows, and only
                   // then is the anchor fetched to open the menu. The menu is a window of its own,
                   // which renderShot() finds among the visible popups and paints over the frame.
                   input->setOptions(false, QStringLiteral("Avenue"),
                                     {QStringLiteral("Rue"), QStringLiteral("Avenue"),
                                      QStringLiteral("Boulevard"), QStringLiteral("Allée"),
                                      QStringLiteral("Chemin"), QStringLiteral("Impasse")},
                                     QStringLiteral("Type de voie"), {}, {}, {.sort = false});
                   input->combo()->flushBuild();
                   panel->window()->activateWindow();
                   QApplication::processEvents();
                   input->combo()->anchor()->showMenu();
                   QApplication::processEvents();
               }});
    // Types the beginning of a postcode, "690", as in 69003, into a picker that starts empty. The
    // panel is larger than the default, 400 by 420, to hold the list.
    g.add({.name = QStringLiteral("input-city-list"),
           .make =
               [] {
                   return openListPanel(
                       new InputCityPicker({}, false, {}, false, communes(), {}, {}, {}, {}),
                       {400, 420});
               },
           .prepare =
               [](QWidget *panel) {
                   auto *picker = panel->findChild<InputCityPicker *>();
                   typeInto(picker->postcodeBox(), QStringLiteral("690"));
               }});
    // Typing "1" is enough to leave a choice: four of the six labels from jobNatures() begin with
    // it, and "21" contains it.
    g.add({.name = QStringLiteral("input-autocomplete-list"),
           .make = [] { return openListPanel(jobField(FieldState::unfocused)); },
           .prepare =
               [](QWidget *panel) {
                   auto *field = panel->findChild<InputTextAutoComplete *>();
                   typeInto(field->editor(), QStringLiteral("1"));
               }});
}
