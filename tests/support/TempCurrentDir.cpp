#include "tests/support/TempCurrentDir.h"

#include <QDir>

TempCurrentDir::TempCurrentDir()
    : _previous(QDir::currentPath())
{
    QDir::setCurrent(_dir.path());
}

TempCurrentDir::~TempCurrentDir()
{
    QDir::setCurrent(_previous);
}
