#include "Gallery.h"

#include "common/widgets/input/field/FieldLineEdit.h"
#include "common/widgets/input/text/MaskedTextInputFormatter.h"
#include "common/widgets/input/text/ZuInputText.h"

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
    }
}
