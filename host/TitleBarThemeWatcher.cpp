#include "host/TitleBarThemeWatcher.h"

#include <QCoreApplication>

TitleBarThemeWatcher::TitleBarThemeWatcher(platform::NativeWindowHandle window)
    : _window(window)
{
    platform::ApplyThemeFromRegistry(_window);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TitleBarThemeWatcher::~TitleBarThemeWatcher()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TitleBarThemeWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType == "windows_generic_MSG" && platform::ThemeChangeTarget(message) == _window)
        platform::ApplyThemeFromRegistry(_window);
    return false; // Qt and the system still handle the message
}
