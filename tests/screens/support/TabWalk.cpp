#include "tests/screens/support/TabWalk.h"

#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/field/DecoratedField.h"
#include "common/widgets/input/field/FocusRelay.h"
#include "tests/support/PersonTyping.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

QWidget *tabControlOf(QWidget *focus)
{
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (auto *date = qobject_cast<ZuInputDateDesktopPicker *>(w))
            return date;
    }
    return focus;
}

QList<QWidget *> tabControls(const QWidget *root)
{
    QList<QWidget *> controls;
    const auto take = [&](QWidget *w) {
        const auto *button = qobject_cast<const ZuIconButton *>(w);
        const bool operable = button && button->options().enabled && button->options().visible;
        if (!w->isVisible() || !w->isEnabled() ||
            (!(w->focusPolicy() & Qt::TabFocus) && !operable) || w->focusProxy() ||
            isInsideFocusRelay(w))
            return;
        QWidget *control = tabControlOf(w);
        if (!controls.contains(control))
            controls << control;
    };
    // The date fields' boxes show only while the field is edited: the field stands for them.
    QList<QWidget *> candidates{const_cast<QWidget *>(root)};
    candidates << root->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(candidates)) {
        if (qobject_cast<ZuInputDateDesktopPicker *>(tabControlOf(w)) && tabControlOf(w) != w)
            continue;
        take(w);
    }
    return controls;
}

QString describeControl(const QWidget *control)
{
    if (!control)
        return QStringLiteral("(none)");
    QString text = QString::fromLatin1(control->metaObject()->className());
    QString label;
    if (const auto *field = qobject_cast<const DecoratedField *>(control))
        label = field->decoration().labelText.value_or(QString());
    if (label.isEmpty()) {
        for (const QWidget *w = control; w && label.isEmpty(); w = w->parentWidget()) {
            if (const auto *field = qobject_cast<const DecoratedField *>(w))
                label = field->decoration().labelText.value_or(QString());
        }
    }
    if (label.isEmpty()) {
        if (const auto *edit = qobject_cast<const QLineEdit *>(control))
            label = edit->placeholderText();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(control))
            label = button->text();
        else if (auto *caption = control->findChild<ZuText *>())
            label = caption->text();
    }
    if (!control->objectName().isEmpty())
        text += QLatin1Char('#') + control->objectName();
    if (!label.isEmpty())
        text += QStringLiteral(" \"") + label + QLatin1Char('"');
    const QPoint at = control->mapTo(control->window(), QPoint(0, 0));
    return text + QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
}

QStringList describeControls(const QList<QWidget *> &controls)
{
    QStringList texts;
    for (const QWidget *control : controls)
        texts << describeControl(control);
    return texts;
}

QList<QWidget *> walkTab(PersonTyping &typing, int presses, bool backwards)
{
    QList<QWidget *> reached;
    for (int i = 0; i < presses; ++i) {
        if (backwards)
            typing.press(Qt::Key_Backtab, Qt::ShiftModifier);
        else
            typing.press(Qt::Key_Tab);
        // A date field hands the focus to its day box a moment after it gained it.
        typing.wait(ZuInputDateDesktopPicker::focusDelayMs + ZuInputDateDesktopPicker::tabGuardMs);
        reached << tabControlOf(PersonTyping::target());
    }
    return reached;
}

void expectTabCycle(PersonTyping &typing, const QString &screen, const QList<QWidget *> &expected,
                    bool inOrder)
{
    ASSERT_FALSE(expected.isEmpty()) << screen.toStdString();
    QWidget *first = expected.first();
    const qsizetype count = expected.size();
    for (const bool backwards : {false, true}) {
        const std::string way = screen.toStdString() + (backwards ? ", Shift+Tab" : ", Tab");
        first->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        typing.wait(ZuInputDateDesktopPicker::focusDelayMs + ZuInputDateDesktopPicker::tabGuardMs);
        ASSERT_EQ(tabControlOf(PersonTyping::target()), first)
            << way << ": the walk cannot start at " << describeControl(first).toStdString();
        const QList<QWidget *> reached = walkTab(typing, static_cast<int>(count), backwards);
        const std::string shown =
            describeControls(reached).join(QStringLiteral("; ")).toStdString();
        QList<QWidget *> missing;
        for (QWidget *control : expected) {
            if (!reached.contains(control))
                missing << control;
        }
        QList<QWidget *> twice;
        for (QWidget *control : reached) {
            if (reached.count(control) > 1 && !twice.contains(control))
                twice << control;
        }
        EXPECT_TRUE(missing.isEmpty())
            << way << ": never reached: "
            << describeControls(missing).join(QStringLiteral("; ")).toStdString()
            << "\n  reached: " << shown;
        EXPECT_TRUE(twice.isEmpty())
            << way << ": reached more than once in a cycle: "
            << describeControls(twice).join(QStringLiteral("; ")).toStdString()
            << "\n  reached: " << shown;
        EXPECT_EQ(reached.value(count - 1), first)
            << way << ": the cycle does not come back to " << describeControl(first).toStdString()
            << "\n  reached: " << shown;
        if (!inOrder)
            continue;
        // The order of `expected` from the control after the first, round to the first.
        QList<QWidget *> order;
        for (qsizetype i = 1; i <= count; ++i)
            order << expected[(backwards ? count - i : i) % count];
        EXPECT_EQ(describeControls(reached), describeControls(order)) << way << ": out of order";
    }
}
