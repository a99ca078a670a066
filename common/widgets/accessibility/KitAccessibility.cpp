#include "common/widgets/accessibility/KitAccessibility.h"

#include "common/desktop/modal/ModalButtonRow.h"
#include "common/widgets/accessibility/RowsAccessible.h"
#include "common/widgets/datas_listview/DatasListView.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ImageButton.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuNotice.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/combo/ZuComboText.h"
#include "common/widgets/input/field/DecoratedField.h"
#include "common/widgets/menu/zuMenuList.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// What assistive technologies are told of one kind of control, read from the control each time
// it is asked (its options change with the screen's rebuilds).
struct ControlDescription
{
    const char *className;
    QAccessible::Role (*role)(const QWidget *control);
    // Its name when its owner gave it none (accessibleName()).
    QString (*name)(const QWidget *control);
    // Whether it takes presses now; none: as the widget is enabled.
    bool (*enabled)(const QWidget *control) = nullptr;
    // A check box's state.
    bool (*checked)(const QWidget *control) = nullptr;
    // How it is pressed; none: as Space presses it.
    void (*press)(QWidget *control) = nullptr;
    // The value it shows (a combo box's current text), read as its value and its text; none:
    // it has no value.
    QString (*value)(const QWidget *control) = nullptr;
};

template <class Control> const Control &controlAs(const QWidget *control)
{
    return *static_cast<const Control *>(control);
}

QAccessible::Role aButton(const QWidget *)
{
    return QAccessible::Button;
}

QString captionOrTooltip(const QString &caption, const QString &tooltip)
{
    return caption.isEmpty() ? tooltip : caption;
}

// The caption of the field `control` is or lies in.
QString fieldCaption(const QWidget *control)
{
    for (const QWidget *at = control; at; at = at->parentWidget()) {
        if (const auto *field = qobject_cast<const DecoratedField *>(at))
            return field->caption();
    }
    return {};
}

// The text a combo box shows, when `control` lies in one.
QString comboValue(const QWidget *control)
{
    for (const QWidget *at = control; at; at = at->parentWidget()) {
        if (const auto *combo = qobject_cast<const ZuComboText *>(at))
            return combo->shownText();
    }
    return {};
}

const ControlDescription controlDescriptions[] = {
    {"ZuIconButton", aButton,
     [](const QWidget *c) { return controlAs<ZuIconButton>(c).options().text; },
     [](const QWidget *c) {
         return controlAs<ZuIconButton>(c).options().enabled &&
                controlAs<ZuIconButton>(c).options().visible;
     }},
    {"ModalButton", aButton, [](const QWidget *c) { return controlAs<ModalButton>(c).caption(); },
     [](const QWidget *c) { return controlAs<ModalButton>(c).isButtonEnabled(); }},
    // Pressed whatever it shows, as a tap is: the message decides (the validating button counts
    // its taps down while it shows disabled).
    {"DialogButton", aButton,
     [](const QWidget *c) { return controlAs<DialogButton>(c).caption(); }},
    {"ImageButton", aButton, [](const QWidget *c) { return controlAs<ImageButton>(c).tooltip(); }},
    // An icon that reacts is a button (the buttons bar's); one that does not, a picture.
    {"ZuIcon",
     [](const QWidget *c) {
         const ZuIcon::Options &options = controlAs<ZuIcon>(c).options();
         return options.onPressed || options.onTap ? QAccessible::Button : QAccessible::Graphic;
     },
     [](const QWidget *c) {
         const ZuIcon::Options &options = controlAs<ZuIcon>(c).options();
         return captionOrTooltip(options.text, options.tooltip);
     },
     [](const QWidget *c) { return controlAs<ZuIcon>(c).isPressable(); }, nullptr,
     // Not every icon takes the keyboard (a row's eye does not): its press is called.
     [](QWidget *c) {
         const ZuIcon::Options &options = controlAs<ZuIcon>(c).options();
         if (const auto press = options.onPressed ? options.onPressed : options.onTap)
             press();
     }},
    // A text that reacts is a button (a tile's link); any other, a label that reads it.
    {"ZuText",
     [](const QWidget *c) {
         return controlAs<ZuText>(c).options().onPressed ? QAccessible::Button
                                                         : QAccessible::StaticText;
     },
     [](const QWidget *c) { return controlAs<ZuText>(c).text(); },
     [](const QWidget *c) {
         const ZuText::Options &options = controlAs<ZuText>(c).options();
         return options.enable && options.visible;
     },
     nullptr,
     [](QWidget *c) {
         if (const auto press = controlAs<ZuText>(c).options().onPressed)
             press();
     }},
    // What holds the keyboard in a field whose choice opens a list (the combo box's anchor) or
    // a calendar, named by the field's caption.
    {"ZuWidgetMenu", [](const QWidget *) { return QAccessible::ComboBox; }, fieldCaption, nullptr,
     nullptr, nullptr, comboValue},
    {"ZuInputDateDesktopPicker", [](const QWidget *) { return QAccessible::ComboBox; },
     fieldCaption},
    // Read by screen readers as it shows (Qt tells every widget shown).
    {"ZuNotice", [](const QWidget *) { return QAccessible::Notification; },
     [](const QWidget *c) { return controlAs<ZuNotice>(c).text(); }},
    {"ZuSwitch", [](const QWidget *) { return QAccessible::CheckBox; },
     [](const QWidget *) { return QString(); }, nullptr,
     [](const QWidget *c) { return controlAs<ZuSwitch>(c).value(); }},
};

// The press a keyboard user makes: Space down and up, which every control of the kit takes.
void pressAsSpaceDoes(QWidget *control)
{
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(control, &down);
    QCoreApplication::sendEvent(control, &up);
}

class ControlAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    ControlAccessible(QWidget *control, const ControlDescription &description)
        : QAccessibleWidget(control, description.role(control))
        , _description(description)
    {
    }

    QAccessible::Role role() const override { return _description.role(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return _description.name(widget());
        if (kind == QAccessible::Value && _description.value)
            return _description.value(widget());
        return QAccessibleWidget::text(kind);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && _description.value)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The value as a read-only text (what AT-SPI readers read of a combo box).
    QString text(int startOffset, int endOffset) const override
    {
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }
    void selection(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (_description.enabled && !_description.enabled(widget()))
            state.disabled = true;
        if (_description.checked) {
            state.checkable = true;
            state.checked = _description.checked(widget());
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (const QString press = pressName(); !press.isEmpty())
            names.prepend(press);
        return names;
    }

    void doAction(const QString &name) override
    {
        if (!name.isEmpty() && name == pressName()) {
            if (_description.press)
                _description.press(widget());
            else
                pressAsSpaceDoes(widget());
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QString shown() const { return _description.value ? _description.value(widget()) : QString(); }
    // The action that presses it; none for what cannot be pressed now.
    QString pressName() const
    {
        if (state().disabled)
            return {};
        switch (role()) {
        case QAccessible::Button:
            return pressAction();
        case QAccessible::CheckBox:
            return toggleAction();
        default:
            return {};
        }
    }

    const ControlDescription &_description;
};

QAccessibleInterface *describeControl(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    for (const ControlDescription &description : controlDescriptions) {
        if (className == QLatin1String(description.className))
            return new ControlAccessible(widget, description);
    }
    if (className == QLatin1String("DatasListView"))
        return RowsAccessible::ofGrid(static_cast<DatasListView *>(widget));
    if (className == QLatin1String("zuMenuList"))
        return RowsAccessible::ofMenu(static_cast<zuMenuList *>(widget));
    return nullptr;
}

} // namespace

namespace KitAccessibility {

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&describeControl);
        return true;
    }();
    Q_UNUSED(installed)
}

void tellFocusMoved(QWidget *control)
{
    if (!control || !control->hasFocus() || !QAccessible::isActive())
        return;
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(control);
    QAccessibleInterface *place = described ? described->focusChild() : nullptr;
    if (!place)
        return;
    QAccessibleEvent event(place, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void tellValueChanged(QWidget *control, const QString &value)
{
    if (!control || !QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(control, value);
    QAccessible::updateAccessibility(&event);
}

void tellFocusMovedAfterFocusIn(QWidget *control)
{
    if (!control || !QAccessible::isActive())
        return;
    QMetaObject::invokeMethod(
        control, [control] { tellFocusMoved(control); }, Qt::QueuedConnection);
}

} // namespace KitAccessibility
