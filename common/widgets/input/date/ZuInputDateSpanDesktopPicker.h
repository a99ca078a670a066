#pragma once

#include "common/core/values/YearPeriods.h"
#include "common/widgets/input/field/DecoratedField.h"

#include <QDateTime>
#include <QMargins>

#include <functional>
#include <optional>

class ZuInputDateDesktopPicker;
class ZuText;

struct ZuInputDateSpanDesktopPickerOptions
{
    bool beginDateHasFocus = false;
    // True: each half carries its own decoration; false: both sit in one outer decoration.
    bool decorationOnChild = true;
    bool endDateHasFocus = false;
    bool errorBeginDate = false;
    QString errorBeginDateText;
    bool errorEndDate = false;
    QString errorEndDateText;
    bool globalFocus = false;
    QString labelText = QStringLiteral("Période");
    std::function<void(bool)> onBeginDateFocusedChange;
    std::function<void()> onBeginDateNextFocusRequest;
    std::function<void(YearPeriods)> onChangePeriod;
    std::function<void(bool)> onEndDateFocusedChange;
    std::function<void()> onEndDateNextFocusRequest;
    // Receives the message when a date is corrected to keep the begin not after the end.
    std::function<void(const QString &)> onMessage;
    // A typing run of a half has ended (after the span aligned the other date if needed).
    std::function<void()> onTypingEnded;
    std::optional<QMargins> padding; // none: 15 below
    QMargins prefixBeginDatePadding{};
    // Shows "du" before the begin half and "au" before the end half.
    bool prefixBeginDateVisible = false;
    QMargins prefixEndDatePadding{};
    qreal spaceBetweenDates = 10;
};

// A period as two date fields side by side, the begin never after the end: when a change
// breaks that rule the other date is moved to match (same day allowed, times ignored), both are
// reported and the owner receives a message. Each half is a `ZuInputDateDesktopPicker`.
//
// A date being typed is not the user's date until the typing run ends: the "2" of 25 May
// applies as 2 May at once. While a half's run is open its changes are reported but the other
// date stays; the rule is applied when the run ends (focus moved, Enter, calendar, arrow step)
// or when the owner calls `finishTyping` (before it reads the period, e.g. on OK).
class ZuInputDateSpanDesktopPicker : public DecoratedField
{
    Q_OBJECT
public:
    using Options = ZuInputDateSpanDesktopPickerOptions;
    using DateCallback = std::function<void(const QDateTime &)>;

    static const QString beginAfterEndMessage;
    static const QString endBeforeBeginMessage;

    ZuInputDateSpanDesktopPicker(QDateTime beginDate, InputDecorationTypes decorationType,
                                 bool keyboardEntry, QDateTime endDate, QString beginDateLabelText,
                                 QString endDateLabelText, DateCallback onBeginDateChanged,
                                 DateCallback onEndDateChanged, YearPeriods period,
                                 Options options = {}, QWidget *parent = nullptr);
    ~ZuInputDateSpanDesktopPicker() override;

    // The owner's rebuild.
    void setOptions(QDateTime beginDate, InputDecorationTypes decorationType, bool keyboardEntry,
                    QDateTime endDate, QString beginDateLabelText, QString endDateLabelText,
                    DateCallback onBeginDateChanged, DateCallback onEndDateChanged,
                    YearPeriods period, Options options);

    QDateTime beginDate() const { return _beginDate; }
    QDateTime endDate() const { return _endDate; }
    const Options &options() const { return _options; }
    ZuInputDateDesktopPicker *beginField() const { return _begin; }
    ZuInputDateDesktopPicker *endField() const { return _end; }
    ZuText *beginPrefix() const { return _du; }
    ZuText *endPrefix() const { return _au; }

    // The halves' change handlers.
    void setBeginDateChange(const QDateTime &date);
    void setEndDateChange(const QDateTime &date);

    // A typing run is open in one of the halves.
    bool typing() const;
    // Ends the typing runs of both halves: the rule applies to what was typed.
    void finishTyping();

protected:
    void build() override;

private:
    void buildHalf(ZuInputDateDesktopPicker *half, bool begin);
    // The other date follows the one just set when the rule is broken.
    void alignEndToBegin();
    void alignBeginToEnd();
    void typingEnded(bool begin);

    QDateTime _beginDate;
    InputDecorationTypes _decorationType;
    bool _keyboardEntry = false;
    QDateTime _endDate;
    QString _beginDateLabelText;
    QString _endDateLabelText;
    DateCallback _onBeginDateChanged;
    DateCallback _onEndDateChanged;
    YearPeriods _period = YearPeriods::month;
    Options _options;

    ZuText *_du = nullptr;
    ZuText *_au = nullptr;
    QWidget *_gap = nullptr;
    ZuInputDateDesktopPicker *_begin = nullptr;
    ZuInputDateDesktopPicker *_end = nullptr;
};
