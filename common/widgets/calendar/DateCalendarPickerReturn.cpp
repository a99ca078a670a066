/*
 * Spells a dialog result out as one line of `name=value; ` pairs, the separator also following the
 * last one.
 */
#include "common/widgets/calendar/DateCalendarPickerReturn.h"

QString DateCalendarPickerReturn::toString() const
{
    const QString dateText =
        date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : "null";
    return QStringLiteral("result=") + enumText(result) + QStringLiteral("; period=") +
           ::toString(period) + QStringLiteral("; date=") + dateText + QStringLiteral("; ");
}
