/*
 * Judges by the platform's name, and asks the X server only on xcb. There the screen number from
 * DISPLAY gives a selection name, the name gives an atom, and the atom's owner gives the answer; a
 * failure at any step counts as no compositor. Both lookups wait for the server's reply.
 */
#include "host/window_compositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

#if QT_CONFIG(xcb)
bool x11CompositorRuns()
{
    const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return false;
    }
    // The screen of the display name (":0.1" is screen 1), else the first.
    int screen = 0;
    const QByteArray display = qgetenv("DISPLAY");
    // The dot must follow the last colon: "my.host:0" has its dot inside the host name and stays
    // at screen 0.
    if (const qsizetype dot = display.lastIndexOf('.'); dot > display.lastIndexOf(':')) {
        screen = display.mid(dot + 1).toInt();
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 1 asks for an existing atom only, so the question does not create the name.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (atom == nullptr) {
        return false;
    }
    const xcb_atom_t selection = atom->atom;
    // The caller owns xcb replies, so the value is copied out before the free.
    std::free(atom);
    if (selection == XCB_ATOM_NONE) {
        return false; // no client ever named it: no compositing manager
    }
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (owner == nullptr) {
        return false;
    }
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}
#endif

} // namespace

bool WindowCompositing::opacityHonoured()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QStringLiteral("wayland"))) {
        return false;
    }
#if QT_CONFIG(xcb)
    if (platform == QLatin1String("xcb")) {
        return x11CompositorRuns();
    }
#endif
    return true;
}
