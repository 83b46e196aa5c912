// Kept apart from Qt's headers: GLib's headers use `signals` as a member name.
#include "platform/secrets/UnlockWatch.h"

#include <libsecret/secret.h>

#include <memory>

namespace platform {
namespace {

// A service that does not say when a collection's properties change is asked now and then.
constexpr guint refreshSeconds = 3;

struct Watch {
    std::function<void()> unlocked;
    std::string path;  // the keyring's; empty: the default
    SecretCollection *collection = nullptr;
    bool asking = false;  // a look-up of the collection is under way
    guint timer = 0;
    gulong handler = 0;
};

void tell(Watch *w) {
    std::function<void()> unlocked = std::move(w->unlocked);
    g_source_remove(w->timer);
    if (w->collection) {
        g_signal_handler_disconnect(w->collection, w->handler);
        g_object_unref(w->collection);
    }
    delete w;
    unlocked();
}

void lockedChanged(GObject *, GParamSpec *, gpointer data) {
    auto *w = static_cast<Watch *>(data);
    if (!secret_collection_get_locked(w->collection))
        tell(w);
}

void follow(Watch *w, SecretCollection *collection) {
    w->collection = collection;
    w->handler = g_signal_connect(collection, "notify::locked", G_CALLBACK(lockedChanged), w);
    if (!secret_collection_get_locked(collection))
        tell(w);
}

void defaultFound(GObject *, GAsyncResult *result, gpointer data) {
    auto *w = static_cast<Watch *>(data);
    w->asking = false;
    GError *error = nullptr;
    SecretCollection *collection = secret_collection_for_alias_finish(result, &error);
    g_clear_error(&error);
    if (collection)
        follow(w, collection);
    // else no default keyring (yet): asked again at the next tick
}

void collectionsLoaded(GObject *, GAsyncResult *result, gpointer data) {
    auto *w = static_cast<Watch *>(data);
    w->asking = false;
    GError *error = nullptr;
    SecretService *service = secret_service_get_finish(result, &error);
    g_clear_error(&error);
    if (!service)
        return;  // asked again at the next tick
    SecretCollection *collection = nullptr;
    GList *all = secret_service_get_collections(service);
    for (GList *i = all; i && !collection; i = i->next) {
        if (w->path == g_dbus_proxy_get_object_path(G_DBUS_PROXY(i->data)))
            collection = SECRET_COLLECTION(g_object_ref(i->data));
    }
    g_list_free_full(all, g_object_unref);
    g_object_unref(service);
    if (collection)
        follow(w, collection);
}

void ask(Watch *w) {
    if (w->asking)
        return;
    w->asking = true;
    if (w->path.empty())
        secret_collection_for_alias(nullptr, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr,
                                    defaultFound, w);
    else
        secret_service_get(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, collectionsLoaded, w);
}

gboolean tick(gpointer data) {
    auto *w = static_cast<Watch *>(data);
    if (w->collection)
        secret_collection_refresh(w->collection);  // notify::locked follows when it changed
    else
        ask(w);
    return G_SOURCE_CONTINUE;
}

}  // namespace

void watchKeyringUnlock(const std::string &keyring, std::function<void()> unlocked) {
    auto *w = new Watch{std::move(unlocked), keyring};
    w->timer = g_timeout_add_seconds(refreshSeconds, tick, w);
    ask(w);
}

}  // namespace platform
