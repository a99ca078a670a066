#pragma once

#include "common/core/values/YearPeriods.h"

#include <QList>
#include <QMargins>
#include <QPair>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class SelectEnumerationPicker;
class ZuIcon;

// A one-line stepper over a period of a year: previous arrow, a drop-down of the months,
// quarters or semesters (hidden in the year view), a drop-down of the years and next arrow.
// Only the value of the period in force and the year ever change; the change callback
// receives all four after every change. An arrow is disabled when its step would change
// nothing.
class SelectPeriodAndYear : public QWidget
{
    Q_OBJECT
public:
    using ChangedCallback = std::function<void(int month, int quarter, int semester, int year)>;

    static constexpr qreal arrowSize = 22;
    static constexpr QRgb arrowColor = 0x8A000000;
    static constexpr QRgb arrowOverColor = 0xFF2196F3;
    static constexpr QRgb arrowDisabledColor = 0x1F000000;
    static constexpr int periodPickerWidth = 170;
    static constexpr int yearPickerWidth = 65;

    SelectPeriodAndYear(int maxYear, int minYear, int month, ChangedCallback onChanged,
                        QMargins padding, YearPeriods period, int quarter, int semester, int year,
                        QWidget *parent = nullptr);
    ~SelectPeriodAndYear() override;

    void setOptions(int maxYear, int minYear, int month, ChangedCallback onChanged,
                    QMargins padding, YearPeriods period, int quarter, int semester, int year);

    int month() const { return _month; }
    int quarter() const { return _quarter; }
    int semester() const { return _semester; }
    int year() const { return _year; }
    YearPeriods period() const { return _period; }

    // The value of the period in force; 0 in the year view.
    int getPeriodValue() const;
    // True unless the period in force is month, quarter or semester with a value above 0.
    bool onlyYear() const;
    QString decTooltip() const;
    QString incTooltip() const;
    bool decEnabled() const;
    bool incEnabled() const;
    // (number, label) of the period drop-down; none in the year view.
    QList<QPair<int, QString>> periodValues() const;
    // The maximum year down to the minimum year.
    QList<int> years() const;

    ZuIcon *previousArrow() const { return _previous; }
    ZuIcon *nextArrow() const { return _next; }
    SelectEnumerationPicker *periodPicker() const { return _periodPicker; }
    SelectEnumerationPicker *yearPicker() const { return _yearPicker; }

private:
    void rebuild();
    int periodMaximum() const;
    QString periodLabel() const;
    void setPeriodValue(int value);
    void inc();
    void dec();
    void incYear();
    void decYear();
    void onChange();

    int _maxYear = 0;
    int _minYear = 0;
    int _month = 0;
    int _quarter = 0;
    int _semester = 0;
    int _year = 0;
    YearPeriods _period = YearPeriods::month;
    ChangedCallback _onChanged;
    QMargins _padding;
    QHBoxLayout *_row = nullptr;
    ZuIcon *_previous = nullptr; // owned through the row
    ZuIcon *_next = nullptr;
    SelectEnumerationPicker *_periodPicker = nullptr;
    SelectEnumerationPicker *_yearPicker = nullptr;
};
