#pragma once

#include <QWidget>

class DesktopStateBar;
class ZuIcon;
class ZuText;

// The status bar of the main window: a DesktopStateBar whose left text is the publisher's
// caption ending with the current year, and whose right part tells whether the application
// holds a valid URSSAF token and URSSAF answered its last exchange (ApiAccessDatas::
// isConnected): a green plug and "Connecté à l'Urssaf", else a red struck-out plug and
// "Déconnecté", followed by why when the data folder cannot find its credentials
// (FolderCredentials::shortReason). rebuild() follows them (the shell calls it at each
// rebuild).
class DesktopStatusBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb connectedColor = 0xFF4CAF50;
    static constexpr QRgb disconnectedColor = 0xFFF44336;
    static constexpr QRgb textColor = 0xFF282828;

    explicit DesktopStatusBar(QWidget *parent = nullptr);

    void rebuild();

    // The left caption for a year.
    static QString captionFor(int year);
    QString connectionText() const;
    DesktopStateBar *stateBar() const { return _bar; }

private:
    DesktopStateBar *_bar = nullptr;
    ZuIcon *_icon = nullptr;
    ZuText *_text = nullptr;
};
