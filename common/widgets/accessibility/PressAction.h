#pragma once

#include <QAccessibleActionInterface>

// The one action of a painted control that assistive technologies press as a tap presses it
// (QAccessibleActionInterface::pressAction()), with no key bound to it. The control's
// interface_cast gives actionCast(type).
class PressAction : public QAccessibleActionInterface
{
public:
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            press();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

protected:
    // What interface_cast gives for `type`: this action, or nothing.
    void *actionCast(QAccessible::InterfaceType type)
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    // Presses the control, when it still stands and can be pressed.
    virtual void press() = 0;
};
