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
    SecretCollection *collection = nullptr;
    bool asking = false;  // a look-up of the default collection is under way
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

void collectionFound(GObject *, GAsyncResult *result, gpointer data) {
    auto *w = static_cast<Watch *>(data);
    w->asking = false;
    GError *error = nullptr;
    SecretCollection *collection = secret_collection_for_alias_finish(result, &error);
    g_clear_error(&error);
    if (!collection)
        return;  // no default keyring (yet): asked again at the next tick
    w->collection = collection;
    w->handler = g_signal_connect(collection, "notify::locked", G_CALLBACK(lockedChanged), w);
    if (!secret_collection_get_locked(collection))
        tell(w);
}

void ask(Watch *w) {
    if (w->asking)
        return;
    w->asking = true;
    secret_collection_for_alias(nullptr, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr,
                                collectionFound, w);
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

void watchDefaultKeyringUnlock(std::function<void()> unlocked) {
    auto *w = new Watch{std::move(unlocked)};
    w->timer = g_timeout_add_seconds(refreshSeconds, tick, w);
    ask(w);
}

namespace {
void searched(GObject *, GAsyncResult *result, gpointer data) {
    const std::unique_ptr<std::function<void(bool)>> found(static_cast<std::function<void(bool)> *>(data));
    GError *error = nullptr;
    GList *items = secret_service_search_finish(nullptr, result, &error);
    g_clear_error(&error);
    bool locked = false;
    for (GList *item = items; item; item = item->next)
        locked = locked || secret_item_get_locked(SECRET_ITEM(item->data));
    g_list_free_full(items, g_object_unref);
    (*found)(locked);
}
}  // namespace

void findLockedItem(const std::string &server, const std::string &user, std::function<void(bool)> found) {
    GHashTable *attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(attributes, g_strdup("user"), g_strdup(user.c_str()));
    g_hash_table_insert(attributes, g_strdup("server"), g_strdup(server.c_str()));
    // Neither unlocking (which would prompt) nor loading secrets: locked items are listed too.
    secret_service_search(nullptr, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, searched,
                          new std::function<void(bool)>(std::move(found)));
    g_hash_table_unref(attributes);
}

namespace {
void defaultFound(GObject *, GAsyncResult *result, gpointer data) {
    const std::unique_ptr<std::function<void(bool)>> answer(static_cast<std::function<void(bool)> *>(data));
    GError *error = nullptr;
    SecretCollection *collection = secret_collection_for_alias_finish(result, &error);
    g_clear_error(&error);
    const bool locked = collection && secret_collection_get_locked(collection);
    if (collection)
        g_object_unref(collection);
    (*answer)(locked);
}
}  // namespace

void defaultKeyringLocked(std::function<void(bool)> answer) {
    secret_collection_for_alias(nullptr, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, defaultFound,
                                new std::function<void(bool)>(std::move(answer)));
}

bool secretServiceOnBus() {
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    g_clear_error(&error);
    if (!service)
        return false;
    gchar *owner = g_dbus_proxy_get_name_owner(G_DBUS_PROXY(service));
    const bool answers = owner != nullptr;
    g_free(owner);
    g_object_unref(service);
    return answers;
}

}  // namespace platform
