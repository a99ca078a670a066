/*
 * Falls back to navigatorKey's current context once the starter's QPointer has become null.
 */
#include "app/screens/api_utils/OutcomeWindow.h"

#include "common/desktop/windows_manager/Pages.h"

QPointer<QWidget> OutcomeWindow::over(const QPointer<QWidget> &starter)
{
    return starter ? starter : QPointer<QWidget>(navigatorKey.currentContext());
}
