#include "app/shell/MainWindow.h"

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(applicationTitle());
    setMinimumSize(minimumWidth, minimumHeight);
}

QString MainWindow::applicationTitle()
{
    return QStringLiteral("Quarvo Urssaf - Avance Immédiate");
}
