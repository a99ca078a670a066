#pragma once

#include "common/widgets/dialogs/dialogReturn.h"
#include "common/widgets/kit/Glyph.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class DialogButton;
class DialogCheckRows;
class QScrollArea;
class ZuIcon;
class ZuText;
class vellCheckImage;
class vellText;

struct ZuDialogButtonsOptions
{
    // Three taps on the validating button before it answers.
    bool actionValidation = false;
    // Check rows; absent: none.
    std::optional<dialogCheckOptionList> checkOptions;
    // Custom content under the sub text (owned by the dialog); null: none.
    QWidget *dialogContent = nullptr;
    QString subText;
    // Shows the toggle that asks not to show the message again.
    bool visibilityOption = false;
    // Red warning above the buttons; hidden when empty.
    QString warningText;
};

// The body of the message and confirmation dialogs: a rounded box (radius 14, grey outline)
// 200 to 400 wide holding, in a column that scrolls when the window is too short, the title,
// the icon and message, the sub text, custom content, check rows, a red warning and a row of
// buttons. A tap on an enabled button hands a `dialogReturn` (its result, the toggle's state,
// the check options with their values) to `onResult` and closes the dialog. With the three-tap
// validation on, the validating button shows the remaining count and is disabled; each tap on
// it counts down. Check options replace `actionValidation`: the validation is on exactly while
// an option is on, and switching one on starts the count again at 3. The text scale inside is
// capped at 1.3. Keyboard: the buttons, the switches and the toggle are reached by Tab (the
// route gives the focus to the first of them, the first button when there is no switch), and
// Space or Enter on a button count as a tap.
class ZuDialogButtons : public QWidget
{
    Q_OBJECT
public:
    using Options = ZuDialogButtonsOptions;
    using ResultCallback = std::function<void(const dialogReturn &)>;
    static constexpr int minimumWidth = 200;
    static constexpr int maximumWidth = 400;

    ZuDialogButtons(dialogButtons buttons, Glyph messageIcon, QRgb messageIconColor,
                    const QString &messageText, const QString &title,
                    std::function<void(const dialogReturn &)> onResult, Options options = {},
                    QWidget *parent = nullptr);

    dialogButtons buttonSet() const { return _buttons; }

    // The state.
    bool validation() const { return _validation; }
    int validationCount() const { return _validationCount; }
    bool visibility() const { return _visibility; }
    const dialogCheckOptionList &checkOptions() const { return _checkOptions; }
    // "(n)" while the validation runs, else "".
    QString getValidationCount() const;
    bool getValidationBtnEnabled() const;
    // The tap-count line of the check warnings: the translated text with the count.
    QString tapCountText() const;

    // The parts.
    ZuText *titleText() const { return _title; }
    ZuIcon *messageIcon() const { return _icon; }
    ZuText *messageText() const { return _message; }
    ZuText *subText() const { return _subText; }
    vellText *warning() const { return _warning; }
    DialogCheckRows *checkRows() const { return _checkRows; }
    vellCheckImage *visibilityToggle() const { return _toggle; }
    const QList<DialogButton *> &buttons() const { return _buttonWidgets; }
    DialogButton *button(ModalDialogActionResults result) const;
    QScrollArea *scrollArea() const { return _scroll; }

    // Recomputes the validation from the check options and redraws rows and buttons.
    void rebuild();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The vertical scroll bar only when the column is taller than the box at its full width.
    void fitScrollBar();
    void buildColumn(Glyph messageIcon, QRgb messageIconColor, const QString &messageText,
                     const QString &title);
    void tapped(DialogButton *button);
    void checkChanged(const dialogCheckOption &option, bool value);

    dialogButtons _buttons;
    std::function<void(const dialogReturn &)> _onResult;
    Options _options;

    bool _validation = false;
    int _validationCount = 3;
    bool _visibility = true;
    dialogCheckOptionList _checkOptions;
    bool _answered = false;

    QScrollArea *_scroll = nullptr;
    QWidget *_column = nullptr;
    ZuText *_title = nullptr;
    ZuIcon *_icon = nullptr;
    ZuText *_message = nullptr;
    ZuText *_subText = nullptr;
    DialogCheckRows *_checkRows = nullptr;
    vellText *_warning = nullptr;
    QList<DialogButton *> _buttonWidgets;
    vellCheckImage *_toggle = nullptr;
    QWidget *_outline = nullptr;
};
