// Another vendor's program on the tests' desktop, without a window, that holds the selection the
// middle button pastes (X11's primary selection):
//   selection_holder <text> <ready file>
// It holds `text` until it is ended, and makes <ready file> once it does. A program of the tests
// only.

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (arguments.size() != 3 || !clipboard->supportsSelection())
        return 2;
    clipboard->setText(arguments.at(1), QClipboard::Selection);
    QFile ready(arguments.at(2));
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    return QGuiApplication::exec();
}
