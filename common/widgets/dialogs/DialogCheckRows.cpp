/*
 * Builds the option rows of a message dialog and keeps them in step with the option records. A
 * change in a control is written into its shared record first and then reported to the owner,
 * which recomputes its state and calls refresh. That call goes the other way, from the records to
 * the controls and warnings. The records are therefore the single source of the values, shared
 * with whoever supplied the list.
 */
#include "common/widgets/dialogs/DialogCheckRows.h"

#include "common/widgets/dialogs/ZuSwitch.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/input/segments/SegmentsBooleanSelector.h"
#include "common/widgets/painted/ZuDrawLine.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QWidget *makeCheckControl(DialogCheckOptionWidget kind, bool value,
                          std::function<void(bool)> onChanged, QWidget *parent)
{
    if (kind == DialogCheckOptionWidget::switchwidget)
        return new ZuSwitch(value, std::move(onChanged), parent);
    return new SegmentsBooleanSelector(value, std::move(onChanged), parent);
}

DialogCheckRows::DialogCheckRows(
    dialogCheckOptionList options,
    std::function<void(dialogCheckOption &option, bool value)> onChanged, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const std::shared_ptr<dialogCheckOption> &option : options) {
        // Null entries get no row, so a position in _rows may differ from the position in the
        // list.
        if (!option)
            continue;
        column->addWidget(new ZuDrawLine(0xFFDCDCDC, 1,
                                         {.height = 3,
                                          .lineDashSpace = 1,
                                          .lineDashWidth = 2,
                                          .lineStyle = zuLineStyles::dash,
                                          .padding = QMargins(5, 0, 5, 0)},
                                         this));
        Row row;
        row.option = option;
        auto *line = new QWidget(this);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(15, 0, 0, 0);
        layout->setSpacing(0);
        row.title = new vellText(option->title, 12, {.singleLine = false}, line);
        // The callback takes no share in the record: _rows keeps it alive as long as this object
        // does. The child controls are deleted later, by the QWidget destructor, when the record
        // may be gone; the lock then fails and the change is dropped.
        std::weak_ptr<dialogCheckOption> weak = option;
        row.control = makeCheckControl(
            option->widget, option->value,
            [weak, onChanged](bool value) {
                const auto target = weak.lock();
                if (!target)
                    return;
                // Written before the owner is told, because its recomputation reads the record and
                // not the argument alone.
                target->value = value;
                if (onChanged)
                    onChanged(*target, value);
            },
            line);
        // Named by the option's title, which it sets.
        row.control->setAccessibleName(option->title);
        // The title takes all the spare width and wraps there; the control keeps its own.
        layout->addWidget(row.title, 1, Qt::AlignVCenter);
        layout->addWidget(row.control, 0, Qt::AlignVCenter);
        column->addWidget(line);
        row.warning = new ZuText(option->onCheckWarning,
                                 {.backColor = 0xFFF44336,
                                  .multiLines = true,
                                  .textColor = 0xFFFFFFFF,
                                  .textExpanded = true,
                                  .textFontSize = 11,
                                  .textFontWeight = 700,
                                  .textMargin = QMargins(5, 2, 0, 2)},
                                 this);
        // Hidden even if the option starts on: the owner's first refresh decides what shows.
        row.warning->hide();
        column->addWidget(row.warning);
        _rows << row;
    }
}

void DialogCheckRows::refresh(const QString &tapLine)
{
    for (const Row &row : _rows) {
        // The two controls have no common setter type here, so the row's plain QWidget is cast to
        // each in turn. A new kind of control needs a branch of its own.
        if (auto *toggle = qobject_cast<ZuSwitch *>(row.control))
            toggle->setValue(row.option->value);
        else if (auto *selector = qobject_cast<SegmentsBooleanSelector *>(row.control))
            selector->setValue(row.option->value);
        const bool shown = row.option->value && !row.option->onCheckWarning.isEmpty();
        if (shown) {
            // Starts again from the option's own text, so that successive tap lines replace each
            // other instead of piling up.
            QString text = row.option->onCheckWarning;
            if (!tapLine.isEmpty())
                text += u'\n' + tapLine;
            row.warning->setText(text);
        }
        // A hidden band keeps its former text; it is rewritten above before being shown again.
        row.warning->setVisible(shown);
    }
}
