/*
 * Turns the link and connection flags into a list of button items, given to the bar widget at
 * construction and again at each rebuild(). The items are snapshots: a flag that changes later
 * shows only once rebuild() has run. A press goes through the item's own onPressed to
 * ScreenActions::open, so the key callback given to the bar does nothing.
 */
#include "app/shell/bars/DesktopButtonsBar.h"

#include "app/data/accounting/link/QuarvoCompta.h"
#include "app/data/api/ApiAccessDatas.h"
#include "app/shell/menu/ScreenActions.h"
#include "common/widgets/buttonbar/ZuButtonBar.h"
#include "common/widgets/container/ZuCardContainer.h"
#include "common/widgets/kit/Glyphs.h"

#include <QVBoxLayout>

namespace {

// Shared by the constructor and rebuild(), so that a rebuild keeps the same look.
ZuButtonBar::Options barOptions()
{
    return {.disableIconColor = DesktopButtonsBar::disabledColor,
            .disableTextColor = DesktopButtonsBar::disabledColor,
            .padding = QMargins(0, 0, 0, 0)};
}

} // namespace

DesktopButtonsBar::DesktopButtonsBar(QWidget *context, QWidget *parent)
    : QWidget(parent)
    , _context(context)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // items() reads _context, which the initializer list has already set.
    _bar = new ZuButtonBar(
        items(), [](const QString &) {}, ZuButtonBarItemStyles::mainbuttonbar, barOptions());
    _card = new ZuCardContainer({.style = zuContainerStyle::onlyborderonbottom_grey220,
                                 .color = 0x00000000,
                                 .height = barHeight,
                                 .child = _bar});
    column->addWidget(_card);
    setFixedHeight(barHeight);
}

QList<ZuButtonBarItem> DesktopButtonsBar::items() const
{
    const bool linked = QuarvoCompta::connected;
    const bool connected = ApiAccess.isConnected();
    const QPointer<QWidget> context = _context;
    auto item = [&](const char *key, const QString &text, Glyph icon, ScreenAction action,
                    bool enabled, bool visible = true) {
        ZuButtonBarItem entry;
        entry.key = QString::fromLatin1(key);
        // Both must hold: a button whose screen is not wired stays disabled even with the database
        // linked.
        entry.enabled = enabled && ScreenActions::wired(action);
        entry.visible = visible;
        entry.icon = icon;
        entry.text = text;
        // Captures a QPointer and not the bar, so the callback does not depend on this object, and
        // a window deleted meanwhile reads as null.
        entry.onPressed = [action, context] { ScreenActions::open(action, context); };
        return entry;
    };
    // Enabled by the link and not by the connection, so the login screen can be opened while
    // disconnected.
    ZuButtonBarItem connection =
        item("connection", QStringLiteral("Connexion"), connected ? Glyphs::plug : Glyphs::plugOff,
             ScreenAction::urssafLogin, linked);
    if (connected)
        connection.iconColor = connectedColor;
    return {connection,
            item("customer", QStringLiteral("Clients"), Glyphs::people, ScreenAction::customerList,
                 linked),
            item("request", QStringLiteral("Demandes"), Glyphs::upload,
                 ScreenAction::paymentRequestList, linked),
            item("information", QStringLiteral("Recherche"), Glyphs::search, ScreenAction::search,
                 linked),
            item("invoice", QStringLiteral("Factures"), Glyphs::receipt, ScreenAction::invoiceList,
                 true, false)};
}

void DesktopButtonsBar::rebuild()
{
    _bar->setOptions(
        items(), [](const QString &) {}, ZuButtonBarItemStyles::mainbuttonbar, barOptions());
}
