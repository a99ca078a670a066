/*
 * Lays out a message dialog and runs its taps, up to the single answer it gives. The contents
 * stand in one column inside a scroll area, with the visibility toggle and the outline laid over
 * it by hand. The validation flag, the remaining taps and the option records form the state;
 * whatever changes them calls rebuild, which derives captions, enabled buttons and warnings again.
 * An enabled button's tap delivers the answer and then closes the page, in that order.
 */
#include "common/widgets/dialogs/ZuDialogButtons.h"

#include "common/core/i18n/GlobalTranslations.h"
#include "common/desktop/modal/ModalFrameParts.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/dialogs/DialogButtonRow.h"
#include "common/widgets/dialogs/DialogCheckRows.h"
#include "common/widgets/dialogs/vellCheckImage.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/display/vellText.h"
#include "common/widgets/kit/KitTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr QRgb background = 0xFFFAFAFA;
constexpr QRgb outlineColor = 0xFFC8C8C8;
constexpr QRgb grey200 = 0xFFC8C8C8;
constexpr QRgb textColor = 0xFF3C3C3C;
constexpr QRgb red = 0xFFF44336;
// Used for both the outline and the mask, which must agree.
constexpr qreal radius = 14;

// `widget` with space around it.
QWidget *inset(QWidget *widget, QMargins margins, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    // The layout makes the widget a child of the box, so callers may create it without a parent.
    layout->addWidget(widget);
    return box;
}

ZuText *paragraph(const QString &text, QWidget *parent)
{
    return new ZuText(text,
                      {.multiLines = true,
                       .textAlign = ZuTextAlign::left,
                       .textColor = textColor,
                       .textExpanded = true,
                       .textFontSize = 14,
                       .textFontWeight = 400},
                      parent);
}
} // namespace

ZuDialogButtons::ZuDialogButtons(dialogButtons buttons, Glyph messageIcon, QRgb messageIconColor,
                                 const QString &messageText, const QString &title,
                                 std::function<void(const dialogReturn &)> onResult,
                                 Options options, QWidget *parent)
    : QWidget(parent)
    , _buttons(buttons)
    , _onResult(std::move(onResult))
    , _options(std::move(options))
{
    kit::setTextScaleCap(this, 1.3);
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    // The message's name for the window manager and assistive technologies (see ModalRoute):
    // its title, else its message.
    setWindowTitle(title.isEmpty() ? messageText.section(QLatin1Char('\n'), 0, 0) : title);
    // First build: the validation takes the option, the count starts at 3, the check options
    // are the caller's records.
    _validation = _options.actionValidation;
    // Three taps on the disabled button bring this to zero; the fourth tap, on the button now
    // enabled, answers.
    _validationCount = 3;
    if (_options.checkOptions)
        _checkOptions = *_options.checkOptions;

    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    // The keyboard focus goes to the form's fields, not to the scrolling.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setWidgetResizable(true);
    _scroll->setAutoFillBackground(false);
    _scroll->viewport()->setAutoFillBackground(false);
    // Needs the option list copied above: the column creates its check rows only if that list has
    // entries.
    buildColumn(messageIcon, messageIconColor, messageText, title);
    // The scroll area takes ownership of the column, which was created without a parent.
    _scroll->setWidget(_column);
    // The scroll area fills its widget with the window colour; the box paints its own.
    _column->setAutoFillBackground(false);
    // Lets the dialog learn of changes in the contents' layout, which the scroll area would
    // otherwise keep to itself.
    _column->installEventFilter(this);

    if (_options.visibilityOption) {
        _toggle = new vellCheckImage(
            true, [this](bool value) { _visibility = value; }, this);
        // Outside any layout, so its size is set here and its position in resizeEvent.
        _toggle->resize(_toggle->sizeHint());
    }
    _outline = new FrameOutline(outlineColor, radius, this);
    // Comes last because it needs the rows and buttons: until then the captions have no counter
    // and the warnings are hidden.
    rebuild();
}

void ZuDialogButtons::buildColumn(Glyph messageIcon, QRgb messageIconColor,
                                  const QString &messageText, const QString &title)
{
    _column = new QWidget;
    _column->setAutoFillBackground(false);
    // The column takes its natural height; the scroll area shows what fits.
    _column->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto *column = new QVBoxLayout(_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    if (!title.isEmpty()) {
        _title = new ZuText(title, {.multiLines = true,
                                    .textAlign = ZuTextAlign::center,
                                    .textColor = textColor,
                                    .textExpanded = true,
                                    .textFontSize = 18,
                                    .textFontWeight = 500});
        column->addWidget(inset(_title, QMargins(15, 15, 15, 10), _column));
    }

    auto *messageRow = new QWidget(_column);
    auto *row = new QHBoxLayout(messageRow);
    row->setContentsMargins(15, 0, 15, 20);
    row->setSpacing(0);
    _icon = new ZuIcon(messageIcon, messageIconColor, 40, {}, messageRow);
    _message = paragraph(messageText, messageRow);
    // Same style as the sub text, with a margin added to set the message off from the icon.
    ZuTextOptions messageOptions = _message->options();
    messageOptions.textMargin = QMargins(10, 5, 0, 0);
    _message->setOptions(messageText, messageOptions);
    row->addWidget(_icon, 0, Qt::AlignTop);
    row->addWidget(_message, 1, Qt::AlignTop);
    column->addWidget(messageRow);

    if (!_options.subText.isEmpty()) {
        _subText = paragraph(_options.subText, nullptr);
        column->addWidget(inset(_subText, QMargins(15, 0, 15, 20), _column));
    }
    // Adding the caller's widget makes it a child of the column, so it is deleted with the dialog.
    if (_options.dialogContent)
        column->addWidget(_options.dialogContent);
    if (!_checkOptions.isEmpty()) {
        _checkRows = new DialogCheckRows(
            _checkOptions,
            [this](dialogCheckOption &option, bool value) { checkChanged(option, value); },
            _column);
        column->addWidget(_checkRows);
    }
    if (!_options.warningText.isEmpty()) {
        _warning = new vellText(_options.warningText, 11,
                                {.backColor = red,
                                 .singleLine = false,
                                 .textColor = 0xFFFFFFFF,
                                 .textFontWeight = 700,
                                 .textMargin = QMargins(5, 5, 0, 5)},
                                _column);
        column->addWidget(_warning);
    }
    const QList<DialogButtonDefinition> definitions = dialogButtonsOf(_buttons);
    // With the set `none`, the dialog has neither line nor buttons, so no tap can answer it.
    if (definitions.isEmpty())
        return;
    auto *line = new FilledBox(grey200, _column);
    line->setFixedHeight(1);
    column->addWidget(line);
    auto *buttonRow = new QWidget(_column);
    auto *buttons = new QHBoxLayout(buttonRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (qsizetype i = 0; i < definitions.size(); ++i) {
        // Separators stand only between buttons: two for a set of three, none for one.
        if (i > 0) {
            auto *separator = new FilledBox(grey200, buttonRow);
            // As high as the buttons, which their captions size.
            separator->setFixedWidth(1);
            separator->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
            buttons->addWidget(separator);
        }
        // The first button follows the dialog's left corner and the last its right one; a lone
        // button follows both.
        auto *button =
            new DialogButton(definitions[i], i == 0, i == definitions.size() - 1, buttonRow);
        button->onTapped = [this, button] { tapped(button); };
        buttons->addWidget(button, 1);
        _buttonWidgets << button;
    }
    column->addWidget(buttonRow);
}

// Gives "(3)", "(2)", "(1)", then an empty text once the count is used up or when no validation is
// on.
QString ZuDialogButtons::getValidationCount() const
{
    if (_validation && _validationCount > 0)
        return QStringLiteral("(%1)").arg(_validationCount);
    return QString();
}

bool ZuDialogButtons::getValidationBtnEnabled() const
{
    // The exact opposite of the counter's condition, so the number goes at the same tap that
    // enables the button.
    return !(_validation && _validationCount > 0);
}

QString ZuDialogButtons::tapCountText() const
{
    QString text = lingua.commontext(QStringLiteral("dialog.checkmessage.tapcount"),
                                     QStringLiteral("TAP %count% TIMES ON THE [YES] BUTTON TO "
                                                    "ACTIVATE IT"));
    // With two taps left, the default text reads "TAP 2 TIMES ON THE [YES] BUTTON TO ACTIVATE IT".
    return text.replace(QStringLiteral("%count%"), QString::number(_validationCount));
}

DialogButton *ZuDialogButtons::button(ModalDialogActionResults result) const
{
    for (DialogButton *b : _buttonWidgets) {
        if (b->result() == result)
            return b;
    }
    // Null when the set has no button with this result; callers must test for it.
    return nullptr;
}

void ZuDialogButtons::rebuild()
{
    // The check rows are built before the buttons: with options present, the validation is on
    // exactly while one of them is on.
    if (_checkRows) {
        // With check rows present, the options decide alone, and the value taken from
        // actionValidation is overwritten.
        _validation = false;
        for (const auto &option : _checkOptions) {
            if (option && option->value)
                _validation = true;
        }
        // Must follow the loop, as the tap line depends on the flag just computed.
        _checkRows->refresh(_validation && _validationCount > 0 ? tapCountText() : QString());
    }
    for (DialogButton *button : _buttonWidgets) {
        const DialogButtonDefinition &definition = button->definition();
        // Starts from the definition's caption, not the one shown; otherwise "Oui(3)" would become
        // "Oui(3)(2)".
        button->setCaption(definition.caption +
                           (definition.counter ? getValidationCount() : QString()));
        button->setButtonEnabled(!definition.validating || getValidationBtnEnabled());
    }
    // Warnings that appear or go change the height the dialog needs.
    updateGeometry();
}

// The record already holds the new value when this runs. If one switch has been tapped down to 0,
// turning on a second brings the count back to 3 and disables the button again. Turning a switch
// off, or changing a segment selector, leaves the count where it was.
void ZuDialogButtons::checkChanged(const dialogCheckOption &option, bool value)
{
    // A switch turned on asks for the three taps again.
    if (value && option.widget == DialogCheckOptionWidget::switchwidget)
        _validationCount = 3;
    rebuild();
}

void ZuDialogButtons::tapped(DialogButton *button)
{
    // One answer per dialog: further taps while it closes are ignored.
    if (_answered)
        return;
    if (!button->isButtonEnabled()) {
        // Only the validating button can be disabled, so no other button's tap counts down: 3, 2,
        // 1, 0.
        if (_validation && _validationCount > 0) {
            --_validationCount;
            rebuild();
        }
        return;
    }
    // Set before the callback, so a tap it may cause cannot answer a second time.
    _answered = true;
    dialogReturn answer;
    answer.result = button->result();
    answer.visibility = _visibility;
    // The same records the rows wrote to, so the receiver reads the final state of each option.
    answer.checkOptions = _checkOptions;
    answer.text = QString();
    if (const auto onResult = _onResult)
        onResult(answer);
    // After the callback, because openMessageDialog reads the shared answer when the route is
    // popped; the other order could hand on the default one.
    Pages::pop(this);
}

int ZuDialogButtons::heightForWidth(int width) const
{
    // Wrapped text makes the height depend on the width; without such contents the plain hint is
    // enough.
    return _column->hasHeightForWidth() ? _column->heightForWidth(width)
                                        : _column->sizeHint().height();
}

QSize ZuDialogButtons::sizeHint() const
{
    return {maximumWidth, heightForWidth(maximumWidth)};
}

bool ZuDialogButtons::event(QEvent *event)
{
    if (event->type() == Pages::rebuildEvent())
        rebuild();
    // The event still goes on to QWidget after the rebuild.
    return QWidget::event(event);
}

bool ZuDialogButtons::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _column && event->type() == QEvent::LayoutRequest) {
        // The contents' needs have changed: the parent must ask for the size again, and the scroll
        // bar is judged anew even if the dialog's size stays.
        updateGeometry();
        fitScrollBar();
    }
    return QWidget::eventFilter(watched, event);
}

void ZuDialogButtons::fitScrollBar()
{
    // The scroll area judges from the width it has now: once a scroll bar has narrowed the
    // column, a text that fits the full width takes one more line there and the bar stays.
    const bool fits = heightForWidth(width()) <= height();
    // Contents needing 300 at the full width in a dialog 300 high turn the bar off; at 301 it may
    // appear.
    _scroll->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void ZuDialogButtons::resizeEvent(QResizeEvent *)
{
    // Decided before the scroll area gets its new size, so that it lays the column out with the
    // right policy.
    fitScrollBar();
    _scroll->setGeometry(rect());
    if (_toggle) {
        // Placed 5 pixels from the right edge: a toggle 24 wide in a dialog 400 wide starts at
        // 371.
        _toggle->move(width() - 5 - _toggle->width(), 0);
        _toggle->raise();
    }
    _outline->setGeometry(rect());
    // Raised after the toggle, so the outline stays on top of everything.
    _outline->raise();
    // Cuts off the square corners, for painting and for the mouse; it depends on the size, hence
    // its place here.
    setMask(FrameOutline::shapeOf(size(), radius));
}

void ZuDialogButtons::paintEvent(QPaintEvent *)
{
    // Fills the whole rectangle, since the mask rounds it; the scroll area and column paint no
    // background, so this colour shows through them.
    QPainter(this).fillRect(rect(), QColor::fromRgba(background));
}
