#pragma once

#include "common/widgets/dialogs/dialogCheckOption.h"

#include <QList>
#include <QWidget>

#include <functional>

class ZuText;
class vellText;

// The control a check row shows for its kind: a switch for `switchwidget`, the yes/no segment
// selector ("Non" / "Oui") for any other kind. `onChanged` receives each new value.
QWidget *makeCheckControl(DialogCheckOptionWidget kind, bool value,
                          std::function<void(bool)> onChanged, QWidget *parent);

// The check rows of a message dialog, one per option in list order: a dashed separator, the
// option's title with its control, and a red warning band under it while the option is on and
// has a warning text. The owner recomputes its state and calls `refresh`.
class DialogCheckRows : public QWidget
{
    Q_OBJECT
public:
    // `onChanged(option, value)` runs after the value has been written into the option.
    DialogCheckRows(dialogCheckOptionList options,
                    std::function<void(dialogCheckOption &option, bool value)> onChanged,
                    QWidget *parent = nullptr);

    // Shows each option's value and warning; `tapLine` (empty: none) ends the warnings.
    void refresh(const QString &tapLine);

    struct Row
    {
        std::shared_ptr<dialogCheckOption> option;
        vellText *title = nullptr;
        QWidget *control = nullptr;
        ZuText *warning = nullptr;
    };
    const QList<Row> &rows() const { return _rows; }

private:
    QList<Row> _rows;
};
