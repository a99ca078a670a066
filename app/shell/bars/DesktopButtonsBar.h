#pragma once

#include <QPointer>
#include <QWidget>

class ZuButtonBar;
class ZuCardContainer;
struct ZuButtonBarItem;

// The buttons bar at the top of the home page: "Connexion", "Clients", "Demandes",
// "Recherche" (and the hidden "Factures"), enabled while the accounting database is connected
// and their screen exists. The "Connexion" plug shows the URSSAF connection: checked and light
// green while a valid token is held and URSSAF answered the last exchange. The buttons do not look
// at open dialogs: every screen they open is modal and covers the bar. rebuild() follows the flags
// (the home page calls it).
class DesktopButtonsBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int barHeight = 50;
    static constexpr QRgb disabledColor = 0xFFDCDCDC;
    static constexpr QRgb connectedColor = 0xFF8BC34A;

    // `context` is the window the screens open over.
    explicit DesktopButtonsBar(QWidget *context, QWidget *parent = nullptr);

    void rebuild();

    // The items as they are built now (the hidden one included).
    QList<ZuButtonBarItem> items() const;
    ZuButtonBar *buttonBar() const { return _bar; }

private:
    QPointer<QWidget> _context;
    ZuCardContainer *_card = nullptr;
    ZuButtonBar *_bar = nullptr;
};
