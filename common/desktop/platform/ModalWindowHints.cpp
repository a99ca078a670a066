#include "common/desktop/platform/ModalWindowHints.h"

#include <QGuiApplication>
#include <QWidget>

#if defined(QUARVO_HAVE_XCB) && QT_CONFIG(xcb)
#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(xcb_connection_t *connection, const QByteArray &name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData());
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

namespace ModalWindowHints {

void markModal(QWidget *window)
{
    xcb_connection_t *connection = window ? x11Connection() : nullptr;
    if (!connection)
        return;
    // Made now, so that the state is there when the window is first mapped (the toolkit keeps
    // the states it finds on the window when it adds its own).
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = x11Atom(connection, QByteArrayLiteral("_NET_WM_STATE"));
    const xcb_atom_t modal = x11Atom(connection, QByteArrayLiteral("_NET_WM_STATE_MODAL"));
    if (state == XCB_ATOM_NONE || modal == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 1, &modal);
    xcb_flush(connection);
}

bool composesTranslucentWindows()
{
    xcb_connection_t *connection = x11Connection();
    if (!connection)
        return true;
    // A compositing manager owns the selection _NET_WM_CM_S<n> of the screen it composes.
    const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
    for (int screen = 0; screen < screens; ++screen) {
        const xcb_atom_t selection =
            x11Atom(connection, QByteArrayLiteral("_NET_WM_CM_S") + QByteArray::number(screen));
        if (selection == XCB_ATOM_NONE)
            continue;
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection), nullptr);
        const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        if (owned)
            return true;
    }
    return false;
}

} // namespace ModalWindowHints

#else

namespace ModalWindowHints {

void markModal(QWidget *) {}

bool composesTranslucentWindows()
{
    return true;
}

} // namespace ModalWindowHints

#endif
