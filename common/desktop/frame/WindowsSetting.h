#pragma once

#include <QSizeF>
#include <QString>

// The main window's size and maximised state, kept between runs in the per-user preference
// store under keys that start with the current folder's prefix (each installation folder has
// its own geometry): <prefix>windows.maximized, <prefix>windows.width, <prefix>windows.height.
// Sizes below the limits (a width under 901, a height under 701) are replaced by the defaults
// 1024 and 768 on load and on save. One shared instance; UI thread only.
class WindowsSetting
{
public:
    static constexpr double defaultWidth = 1024;
    static constexpr double defaultHeight = 768;
    static constexpr double smallestWidth = 901;
    static constexpr double smallestHeight = 701;

    QSizeF size{defaultWidth, defaultHeight};
    bool maximized = false;

    static WindowsSetting &shared();

    // The keys under the current folder's prefix.
    static QString maximizedKey();
    static QString widthKey();
    static QString heightKey();

    // A width or height as it is kept: the default when below its limit.
    static double keptWidth(double width);
    static double keptHeight(double height);

    // Checks the preference store (an unreadable file is set aside, so the defaults apply and
    // later saves create it again), then reads the three keys. A missing or mistyped key gives
    // its default.
    void load();
    // Writes the flag, the width and the height, gathered into one rewrite of the preference
    // file. False when they could not be written.
    bool save() const;
};
