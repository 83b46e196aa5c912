// Kept apart from Qt's headers: GLib's headers use `signals` as a member name.
#include <gio/gio.h>

namespace platform {

// GDBus ends the process with SIGTERM when its shared session connection closes, unless told
// otherwise. libsecret uses that connection, so a bus going away, or the connection closing
// while the app quits, would end the app in the middle of its own quit.
void keepRunningWhenSessionBusCloses() {
    GError *error = nullptr;
    if (GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
        // The reference is kept for the process's life: the shared connection is only weakly
        // held, and a new one made later would end the process on close again.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
    }
    if (error)
        g_error_free(error);
}

// libsecret answers on the calling thread's GLib main context, which Qt's own event loop runs
// only with its GLib dispatcher (off with QT_NO_GLIB=1): there, a call from the event loop comes
// from inside a GLib dispatch.
bool glibContextRuns() { return g_main_depth() > 0; }

}  // namespace platform
