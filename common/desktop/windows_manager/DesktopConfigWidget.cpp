#include "common/desktop/windows_manager/DesktopConfigWidget.h"

#include "common/desktop/windows_manager/Pages.h"

DesktopConfigWidget &DesktopConfigWidget::of(const QWidget *)
{
    static DesktopConfigWidget *holder = new DesktopConfigWidget;
    return *holder;
}

void DesktopConfigWidget::openDialog(const QWidget *context)
{
    of(context).dialogOpen = true;
}

void DesktopConfigWidget::closeDialog(QWidget *context)
{
    of(context).dialogOpen = false;
    rebuild(context);
}

void DesktopConfigWidget::rebuild(QWidget *context)
{
    Pages::rebuildAncestor(context);
    emit of(context).rebuildRequested();
}
