#pragma once

#include "common/core/values/YearPeriods.h"
#include "common/desktop/modal/ModalDialogEnums.h"

#include <QDateTime>
#include <QString>

// The result of the calendar dialog: how it ended, the period on display when it ended with
// OK, and the chosen date (none when it was cancelled or dismissed).
struct DateCalendarPickerReturn
{
    ModalDialogActionResults result = ModalDialogActionResults::close;
    YearPeriods period = YearPeriods::month;
    QDateTime date;

    // True for confirm, ok, validate, yes and select.
    bool ok() const { return isOkResult(result); }

    // "result=ModalDialogActionResults.ok; period=YearPeriods.month; date=2024-11-15
    // 00:00:00.000; " (a missing date reads "null").
    QString toString() const;
};
