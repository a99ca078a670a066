#include "Gallery.h"

#include "common/widgets/input/autocomplete/InputTextAutoComplete.h"
#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/MaskedTextInputFormatter.h"
#include "common/widgets/input/text/ZuInputText.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

using T = InputDecorationTypes;

enum class FieldState { unfocused, focused, error, disabled };

struct StateName
{
    FieldState state;
    const char *name;
};
constexpr StateName states[] = {{FieldState::unfocused, "unfocused"},
                                {FieldState::focused, "focused"},
                                {FieldState::error, "error"},
                                {FieldState::disabled, "disabled"}};

// A column of controls on a white panel.
QWidget *column(const QList<QWidget *> &children, int width = 320)
{
    auto *panel = new QWidget;
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget *child : children)
        layout->addWidget(child);
    panel->setFixedWidth(width);
    return panel;
}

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

QWidget *textFields(FieldState state)
{
    struct Style
    {
        T type;
        const char *label;
        const char *value;
    };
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
    siren.inputFormatters = {std::make_shared<MaskedTextInputFormatter>("xxx xxx xxx", " ")};
    fields << new ZuInputText(T::desktopsmall, QStringLiteral("123 456 789"), {}, siren);
    return column(fields);
}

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

InputTextAutoComplete *jobField(FieldState state, QString text = {})
{
    return new InputTextAutoComplete(T::desktopsmall, state == FieldState::error,
                                     QStringLiteral("Saisie incorrecte"), true,
                                     state == FieldState::focused, std::move(text), jobNatures(),
                                     QStringLiteral("Nature de l'emploi"), {}, {});
}

QWidget *autoCompleteFields(FieldState state)
{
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
QWidget *openListPanel(QWidget *field)
{
    auto *panel = new QWidget;
    panel->setFixedSize(340, 300);
    field->setParent(panel);
    field->setGeometry(0, 0, 340, field->sizeHint().height());
    return panel;
}

void typeInto(FieldLineEdit *editor, const QString &text)
{
    editor->window()->activateWindow();
    QApplication::processEvents();
    editor->setFocus();
    editor->insert(text);
}

} // namespace

// The window gives its first field the focus when it shows: only the focused shots keep it.
void dropWindowFocus(QWidget *control)
{
    if (QWidget *focus = control->window()->focusWidget())
        focus->clearFocus();
}

void addInputShots(Gallery &g)
{
    for (const StateName &s : states) {
        const FieldState state = s.state;
        g.add({.name = QStringLiteral("input-text-%1").arg(QLatin1String(s.name)),
               .make = [state] { return textFields(state); },
               .prepare = state == FieldState::focused ? nullptr : dropWindowFocus});
        if (state != FieldState::disabled) {
            g.add({.name = QStringLiteral("input-autocomplete-%1").arg(QLatin1String(s.name)),
                   .make = [state] { return autoCompleteFields(state); },
                   .prepare = state == FieldState::focused ? nullptr : dropWindowFocus});
        }
    }
    g.add({.name = QStringLiteral("input-autocomplete-list"),
           .make = [] { return openListPanel(jobField(FieldState::unfocused)); },
           .prepare =
               [](QWidget *panel) {
                   auto *field = panel->findChild<InputTextAutoComplete *>();
                   typeInto(field->editor(), QStringLiteral("1"));
               }});
}
