#pragma once

#include "host/platform/Platform.h"

#include <QAbstractNativeEventFilter>

// Keeps a top-level window's title bar in the user's dark or light theme: applies it at
// construction and again whenever Windows reports a colourisation change to that window.
// Nothing happens on other systems, where the platform themes decorations itself.
class TitleBarThemeWatcher : public QAbstractNativeEventFilter
{
public:
    // Installs itself on the application; removes itself when destroyed.
    explicit TitleBarThemeWatcher(platform::NativeWindowHandle window);
    ~TitleBarThemeWatcher() override;
    TitleBarThemeWatcher(const TitleBarThemeWatcher &) = delete;
    TitleBarThemeWatcher &operator=(const TitleBarThemeWatcher &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    platform::NativeWindowHandle _window;
};
