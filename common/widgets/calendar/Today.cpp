/*
 * Keeps one process-wide moment that, while valid, replaces the system clock.
 */
#include "common/widgets/calendar/Today.h"

namespace {
QDateTime g_fixed;
}

QDateTime Today::now()
{
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Today::setFixed(const QDateTime &moment)
{
    g_fixed = moment;
}
