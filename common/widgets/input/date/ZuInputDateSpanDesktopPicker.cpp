/*
 * Edits a period as two date halves inside one decorated field and keeps them in order. The
 * constructor creates the child widgets once, and build then pushes the stored dates, labels and
 * callbacks into them. A half answers through lambdas: the change handlers store and report its
 * date, then align the other date unless that half is still typing, in which case typingEnded does
 * it later. Owner callbacks may replace the options or delete the span, so they run from local
 * copies, with a QPointer check where members are used afterwards.
 */
#include "common/widgets/input/date/ZuInputDateSpanDesktopPicker.h"

#include "common/core/values/Date.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/date/ZuInputDateDesktopPicker.h"
#include "common/widgets/input/decoration/vellInputUtils.h"

#include <QHBoxLayout>
#include <QPointer>

#include <cmath>

const QString ZuInputDateSpanDesktopPicker::beginAfterEndMessage =
    QStringLiteral("La date de début ne peut pas être suppérieure à la date de fin\u00A0!!\r\n"
                   "La date de fin a été modifiée et est égale maintenant à la date de début.");
const QString ZuInputDateSpanDesktopPicker::endBeforeBeginMessage =
    QStringLiteral("La date de fin ne peut pas être inférieure à la date de début\u00A0!!\r\n"
                   "La date de début a été modifiée et est égale maintenant à la date de fin.");

namespace {

constexpr QRgb prefixColor = 0xFF000000;

ZuText *prefixLabel(const QString &text, QWidget *parent)
{
    return new ZuText(text,
                      {.circleRippleVisible = false,
                       .circleVisible = false,
                       .textAlign = ZuTextAlign::left,
                       .textColor = prefixColor,
                       .textFontSize = 12,
                       .textFontWeight = 400},
                      parent);
}

} // namespace

// The base reads options.labelText before options is moved into _options, because base classes are
// initialised ahead of members.
ZuInputDateSpanDesktopPicker::ZuInputDateSpanDesktopPicker(
    QDateTime beginDate, InputDecorationTypes decorationType, bool keyboardEntry, QDateTime endDate,
    QString beginDateLabelText, QString endDateLabelText, DateCallback onBeginDateChanged,
    DateCallback onEndDateChanged, YearPeriods period, Options options, QWidget *parent)
    : DecoratedField({.inputDecorationType = decorationType, .labelText = options.labelText},
                     parent)
    , _beginDate(std::move(beginDate))
    , _decorationType(decorationType)
    , _keyboardEntry(keyboardEntry)
    , _endDate(std::move(endDate))
    , _beginDateLabelText(std::move(beginDateLabelText))
    , _endDateLabelText(std::move(endDateLabelText))
    , _onBeginDateChanged(std::move(onBeginDateChanged))
    , _onEndDateChanged(std::move(onEndDateChanged))
    , _period(period)
    , _options(std::move(options))
{
    // The cast is unchecked: contentRow() has to be laid out by a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(contentRow()->layout());
    // The halves start with no decoration and empty callbacks; the real settings come from
    // buildHalf during buildNow.
    const auto half = [this](const QDateTime &date) {
        return new ZuInputDateDesktopPicker(InputDecorationTypes::without, false, true, false, {},
                                            false, false, date, {}, {}, {}, {}, YearPeriods::month,
                                            {}, contentRow());
    };
    _du = prefixLabel(QStringLiteral("du"), contentRow());
    _begin = half(_beginDate);
    _gap = new QWidget(contentRow());
    _au = prefixLabel(QStringLiteral("au"), contentRow());
    _end = half(_endDate);
    row->addWidget(_du, 0, Qt::AlignTop);
    row->addWidget(_begin, 1, Qt::AlignTop);
    row->addWidget(_gap);
    row->addWidget(_au, 0, Qt::AlignTop);
    row->addWidget(_end, 1, Qt::AlignTop);
    // Has to come last, since build dereferences all five child widgets.
    buildNow();
}

ZuInputDateSpanDesktopPicker::~ZuInputDateSpanDesktopPicker() = default;

// Replaces the whole state, including the focus flags that the halves' focus callbacks stored in
// _options. The two dates are not compared here, so the begin-end rule is left to the change
// handlers and typingEnded.
void ZuInputDateSpanDesktopPicker::setOptions(
    QDateTime beginDate, InputDecorationTypes decorationType, bool keyboardEntry, QDateTime endDate,
    QString beginDateLabelText, QString endDateLabelText, DateCallback onBeginDateChanged,
    DateCallback onEndDateChanged, YearPeriods period, Options options)
{
    _beginDate = std::move(beginDate);
    _decorationType = decorationType;
    _keyboardEntry = keyboardEntry;
    _endDate = std::move(endDate);
    _beginDateLabelText = std::move(beginDateLabelText);
    _endDateLabelText = std::move(endDateLabelText);
    _onBeginDateChanged = std::move(onBeginDateChanged);
    _onEndDateChanged = std::move(onEndDateChanged);
    _period = period;
    _options = std::move(options);
    rebuild();
}

// The lambdas read _options when they run, not when they are built. A focus change is written back
// into _options first, so that a later rebuild, for example after an alignment, hands the half its
// current focus and not the owner's older value.
void ZuInputDateSpanDesktopPicker::buildHalf(ZuInputDateDesktopPicker *half, bool begin)
{
    const Options &o = _options;
    half->setOptions(
        o.decorationOnChild ? _decorationType : InputDecorationTypes::without, _keyboardEntry, true,
        begin ? o.errorBeginDate : o.errorEndDate,
        begin ? o.errorBeginDateText : o.errorEndDateText, o.globalFocus,
        begin ? o.beginDateHasFocus : o.endDateHasFocus, begin ? _beginDate : _endDate,
        begin ? _beginDateLabelText : _endDateLabelText,
        [this](YearPeriods period) {
            if (const auto onChangePeriod = _options.onChangePeriod)
                onChangePeriod(period);
        },
        [this, begin](const QDateTime &date) {
            if (begin)
                setBeginDateChange(date);
            else
                setEndDateChange(date);
        },
        [this, begin](bool focused) {
            (begin ? _options.beginDateHasFocus : _options.endDateHasFocus) = focused;
            // A copy, because the owner may call setOptions from inside the callback, which would
            // destroy the function while it runs.
            const auto callback =
                begin ? _options.onBeginDateFocusedChange : _options.onEndDateFocusedChange;
            if (callback)
                callback(focused);
        },
        _period,
        {.disableTextColor = vellInputUtils::disableTextColor,
         .onNextFocusRequest =
             [this, begin] {
                 const auto callback = begin ? _options.onBeginDateNextFocusRequest
                                             : _options.onEndDateNextFocusRequest;
                 if (callback)
                     callback();
             },
         .onTypingEnded = [this, begin] { typingEnded(begin); },
         .padding = QMargins()});
}

void ZuInputDateSpanDesktopPicker::build()
{
    const Options &o = _options;
    syncLabel(o.labelText);
    syncStyle(_decorationType);
    // The outer decoration never shows an error.
    syncError(false, QString());

    _du->setVisible(o.prefixBeginDateVisible);
    _au->setVisible(o.prefixBeginDateVisible);
    // Starts from the label's current options so that only the margin changes and the font and
    // colour set by prefixLabel stay.
    ZuText::Options du = _du->options();
    du.margin = o.prefixBeginDatePadding;
    _du->setOptions(QStringLiteral("du"), std::move(du));
    ZuText::Options au = _au->options();
    au.margin = o.prefixEndDatePadding;
    _au->setOptions(QStringLiteral("au"), std::move(au));
    _gap->setFixedWidth(static_cast<int>(std::round(o.spaceBetweenDates)));

    // A half without a label is named by the text before it ("du", "au"), else by the span's.
    const auto nameHalf = [&o](ZuInputDateDesktopPicker *half, const QString &label,
                               const QString &prefix) {
        // Empty when the half has its own label. Without one, the begin half is named "du" if the
        // prefixes are visible, otherwise by labelText, "Période" by default.
        const QString name =
            !label.isEmpty() ? QString() : (o.prefixBeginDateVisible ? prefix : o.labelText);
        if (half->accessibleName() != name)
            half->setAccessibleName(name);
    };
    nameHalf(_begin, _beginDateLabelText, QStringLiteral("du"));
    nameHalf(_end, _endDateLabelText, QStringLiteral("au"));
    buildHalf(_begin, true);
    buildHalf(_end, false);
    // The halves show the span's values when the span has built.
    _begin->flushBuild();
    _end->flushBuild();

    // With a decoration on each half the row stands bare; else one frame holds both.
    setFrameLook({.decoration = o.decorationOnChild ? decoration().without() : decoration().get(),
                  .focused = false,
                  .empty = false,
                  .enabled = true,
                  .padding = o.padding.value_or(defaultInputPadding)});
    // Until this point the change handlers drop what the halves report, so filling them with their
    // initial dates never reaches the owner.
    if (firstBuild())
        endFirstBuild();
}

// The date is stored before it is reported, so an owner that reads beginDate() in its callback
// gets the new one. A date equal to the stored one ends here, which also stops a half from echoing
// a value the span has just given it.
void ZuInputDateSpanDesktopPicker::setBeginDateChange(const QDateTime &date)
{
    if (firstBuild() || date == _beginDate)
        return;
    QPointer<ZuInputDateSpanDesktopPicker> self(this);
    _beginDate = date;
    if (const auto onBeginDateChanged = _onBeginDateChanged)
        onBeginDateChanged(date);
    if (self && !_begin->typing())
        alignEndToBegin();
}

void ZuInputDateSpanDesktopPicker::setEndDateChange(const QDateTime &date)
{
    if (firstBuild() || date == _endDate)
        return;
    QPointer<ZuInputDateSpanDesktopPicker> self(this);
    _endDate = date;
    if (const auto onEndDateChanged = _onEndDateChanged)
        onEndDateChanged(date);
    // With a period of 10 to 20 May, typing 25 as the end first gives 2 May, which is before the
    // begin. The open run keeps the begin at 10 May; moving it now would leave it at 2 May once 25
    // is complete.
    if (self && !_end->typing())
        alignBeginToEnd();
}

// Moves the end onto the begin when the begin is later: with an end of 20 May, a begin of 25 May
// makes both 25 May. The whole QDateTime is copied, time included.
void ZuInputDateSpanDesktopPicker::alignEndToBegin()
{
    // A half that holds no date (typed parts that make none) moves nothing: it says so itself.
    if (!_beginDate.isValid() || !_endDate.isValid() ||
        !Date::compare(_beginDate, CompareOperators::more, _endDate))
        return;
    QPointer<ZuInputDateSpanDesktopPicker> self(this);
    // A local copy, so the owner is told the aligned date even if the members change during the
    // rebuild.
    const QDateTime date = _beginDate;
    // Set before the rebuild, so that if the end half reports this date back, setEndDateChange
    // finds it equal and does not report it twice.
    _endDate = date;
    rebuild();
    if (const auto onEndDateChanged = _onEndDateChanged)
        onEndDateChanged(date);
    if (!self)
        return;
    // Read from _options only now, so options replaced during the date callback are the ones used.
    if (const auto onMessage = _options.onMessage)
        onMessage(beginAfterEndMessage);
}

// The mirror case: with a begin of 10 May, an end of 2 May moves the begin to 2 May. The order is
// the same: store, rebuild, report the date, then send the message.
void ZuInputDateSpanDesktopPicker::alignBeginToEnd()
{
    if (!_beginDate.isValid() || !_endDate.isValid() ||
        !Date::compare(_endDate, CompareOperators::less, _beginDate))
        return;
    QPointer<ZuInputDateSpanDesktopPicker> self(this);
    const QDateTime date = _endDate;
    _beginDate = date;
    rebuild();
    if (const auto onBeginDateChanged = _onBeginDateChanged)
        onBeginDateChanged(date);
    if (!self)
        return;
    if (const auto onMessage = _options.onMessage)
        onMessage(endBeforeBeginMessage);
}

// Applies the alignment that the change handler skipped during typing. The owner hears that the
// run ended even when no date had to move, and after any correction has been reported.
void ZuInputDateSpanDesktopPicker::typingEnded(bool begin)
{
    QPointer<ZuInputDateSpanDesktopPicker> self(this);
    if (begin)
        alignEndToBegin();
    else
        alignBeginToEnd();
    if (!self)
        return;
    if (const auto onTypingEnded = _options.onTypingEnded)
        onTypingEnded();
}

bool ZuInputDateSpanDesktopPicker::typing() const
{
    return _begin->typing() || _end->typing();
}

void ZuInputDateSpanDesktopPicker::finishTyping()
{
    QPointer<ZuInputDateSpanDesktopPicker> self(this);
    _begin->endTyping();
    // Ending the first run can reach owner callbacks that delete the span, and _end with it.
    if (self)
        _end->endTyping();
}
