// Kept apart from Qt's headers: GLib's headers use `signals` as a member name.
#include "platform/secrets/SecretItems.h"

#include "platform/secrets/ItemSchema.h"

#include <utility>

namespace platform::secretitems {
namespace {

enum class Op { Read, Write, Remove };

// One request, from the service's look-up to its answer. Owns what it holds.
struct Job {
    Op op = Op::Read;
    std::string service;
    std::string account;
    std::string base64;  // Write
    std::function<void()> prompting;
    Answer answer;

    SecretService *secrets = nullptr;
    SecretItem *item = nullptr;  // Read: the item chosen
    bool typed = false;          // Read: searching for one type at a time
    bool plaintext = true;       // Read: looking for (or found) the text item
    GList *items = nullptr;      // Remove: the account's items, deleted one by one
    std::string collection;      // Write: the default keyring's path (empty: none yet)

    ~Job() {
        g_list_free_full(items, g_object_unref);
        if (item)
            g_object_unref(item);
        if (secrets)
            g_object_unref(secrets);
    }

    void finish(Outcome::Kind kind, GError *error = nullptr) {
        Outcome outcome;
        outcome.kind = kind;
        if (error)
            outcome.error = error->message;
        answerWith(outcome);
    }
    void answerWith(const Outcome &outcome) {
        Answer a = std::move(answer);
        delete this;
        a(outcome);
    }
    void askUser() {
        if (auto p = std::exchange(prompting, {}))
            p();
    }
};

// The attributes of the account's items: of `type`, or of every type.
GHashTable *attributesOf(const Job *job, const char *type = nullptr) {
    GHashTable *attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(attributes, g_strdup("user"), g_strdup(job->account.c_str()));
    g_hash_table_insert(attributes, g_strdup("server"), g_strdup(job->service.c_str()));
    if (type)
        g_hash_table_insert(attributes, g_strdup("type"), g_strdup(type));
    return attributes;
}

bool isLockedError(const GError *error) {
    return error && error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED;
}

// Fetching the service fails only when none answers: no session bus, nobody owning the name
// (and nothing to start), or an owner that does not speak the protocol. A service that is slow
// to answer, on the other hand, may well answer the next time.
bool noServiceAnswers(const GError *error) {
    if (!error)
        return true;
    if (error->domain == G_IO_ERROR)
        return error->code != G_IO_ERROR_TIMED_OUT && error->code != G_IO_ERROR_CANCELLED;
    if (error->domain == G_DBUS_ERROR)
        return error->code != G_DBUS_ERROR_TIMEOUT && error->code != G_DBUS_ERROR_TIMED_OUT
               && error->code != G_DBUS_ERROR_NO_REPLY && error->code != G_DBUS_ERROR_NO_MEMORY;
    return true;
}

void start(Job *job);
void search(Job *job);
void load(Job *job);
void findKeyring(Job *job);
void store(Job *job);
void deleteNext(Job *job);

void serviceGot(GObject *, GAsyncResult *result, gpointer data) {
    auto *job = static_cast<Job *>(data);
    GError *error = nullptr;
    job->secrets = secret_service_get_finish(result, &error);
    if (!job->secrets) {
        job->finish(noServiceAnswers(error) ? Outcome::NoService : Outcome::Failed, error);
        g_clear_error(&error);
        return;
    }
    if (job->op == Op::Write)
        findKeyring(job);
    else
        search(job);
}

void start(Job *job) {
    // The shared service, with its encrypted session open: secrets cross the bus encrypted.
    secret_service_get(SECRET_SERVICE_OPEN_SESSION, nullptr, serviceGot, job);
}

// --- unlocking: at most one prompt per request ---

// After the unlock prompt: `then` goes on when all of `objects` were unlocked.
void unlocked(GObject *, GAsyncResult *result, gpointer data);
struct Unlocking {
    Job *job;
    guint wanted;
    void (*then)(Job *);
};

void unlock(Job *job, GList *objects, void (*then)(Job *)) {
    job->askUser();
    secret_service_unlock(job->secrets, objects, nullptr, unlocked, new Unlocking{job, g_list_length(objects), then});
}

void unlocked(GObject *, GAsyncResult *result, gpointer data) {
    const Unlocking u = *static_cast<Unlocking *>(data);
    delete static_cast<Unlocking *>(data);
    GError *error = nullptr;
    GList *done = nullptr;
    const gint count = secret_service_unlock_finish(u.job->secrets, result, &done, &error);
    g_list_free_full(done, g_object_unref);
    // A dismissed prompt unlocks nothing and says nothing more: the items are there, locked,
    // and wait until the keyring is unlocked (a prompt that could not even be shown, too).
    if (error || count < gint(u.wanted)) {
        u.job->finish(Outcome::Locked, error);
        g_clear_error(&error);
        return;
    }
    u.then(u.job);
}

// --- read and remove: the account's items, locked ones too, without a prompt ---

void searched(GObject *, GAsyncResult *result, gpointer data) {
    auto *job = static_cast<Job *>(data);
    GError *error = nullptr;
    GList *items = secret_service_search_finish(job->secrets, result, &error);
    if (error) {
        job->finish(Outcome::Failed, error);
        g_clear_error(&error);
        return;
    }
    if (job->op == Op::Remove) {
        job->items = items;
        GList *locked = nullptr;
        for (GList *i = items; i; i = i->next) {
            if (secret_item_get_locked(SECRET_ITEM(i->data)))
                locked = g_list_append(locked, i->data);
        }
        if (locked) {
            unlock(job, locked, deleteNext);
            g_list_free(locked);
        } else {
            deleteNext(job);
        }
        return;
    }
    if (!job->typed) {
        // All of the account's items, of every type: unlocked ones show their type, and the text
        // item is taken ahead of the Base64 one. A locked one shows its attributes only to a
        // search by them: then each type is searched for.
        bool locked = false;
        for (GList *i = items; i; i = i->next)
            locked = locked || secret_item_get_locked(SECRET_ITEM(i->data));
        if (locked) {
            g_list_free_full(items, g_object_unref);
            job->typed = true;
            search(job);
            return;
        }
        for (const bool text : {true, false}) {
            for (GList *i = items; i && !job->item; i = i->next) {
                GHashTable *attributes = secret_item_get_attributes(SECRET_ITEM(i->data));
                const auto *type = static_cast<const char *>(g_hash_table_lookup(attributes, "type"));
                if (type && g_strcmp0(type, text ? "plaintext" : "base64") == 0) {
                    job->item = SECRET_ITEM(g_object_ref(i->data));
                    job->plaintext = text;
                }
                g_hash_table_unref(attributes);
            }
        }
        g_list_free_full(items, g_object_unref);
        if (!job->item) {
            job->finish(Outcome::Done);  // absent
            return;
        }
        load(job);
        return;
    }
    // Of the account's items of this type, an unlocked one ahead of a locked one.
    for (GList *i = items; i; i = i->next) {
        auto *candidate = SECRET_ITEM(i->data);
        if (!job->item || (secret_item_get_locked(job->item) && !secret_item_get_locked(candidate))) {
            if (job->item)
                g_object_unref(job->item);
            job->item = SECRET_ITEM(g_object_ref(candidate));
        }
    }
    g_list_free_full(items, g_object_unref);
    if (!job->item && job->plaintext) {
        job->plaintext = false;  // no text item: the Base64 one
        search(job);
        return;
    }
    if (!job->item) {
        job->finish(Outcome::Done);  // absent
        return;
    }
    if (secret_item_get_locked(job->item)) {
        GList *one = g_list_append(nullptr, job->item);
        unlock(job, one, load);
        g_list_free(one);
        return;
    }
    load(job);
}

// A read looks for the text item first, then the Base64 one: by their attributes, or, when a
// locked one is among them, by a search for each type.
void search(Job *job) {
    GHashTable *attributes = attributesOf(job, !job->typed ? nullptr : job->plaintext ? "plaintext" : "base64");
    secret_service_search(job->secrets, itemSchema(), attributes, SECRET_SEARCH_ALL, nullptr, searched, job);
    g_hash_table_unref(attributes);
}

void loaded(GObject *, GAsyncResult *result, gpointer data) {
    auto *job = static_cast<Job *>(data);
    GError *error = nullptr;
    if (!secret_item_load_secret_finish(job->item, result, &error)) {
        job->finish(isLockedError(error) ? Outcome::Locked : Outcome::Failed, error);
        g_clear_error(&error);
        return;
    }
    SecretValue *value = secret_item_get_secret(job->item);
    if (!value) {
        job->finish(Outcome::Failed);
        return;
    }
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    Outcome outcome;
    outcome.kind = Outcome::Done;
    outcome.value = std::string(bytes ? bytes : "", bytes ? length : 0);
    outcome.base64 = !job->plaintext;
    secret_value_unref(value);
    job->answerWith(outcome);
}

void load(Job *job) { secret_item_load_secret(job->item, nullptr, loaded, job); }

void deleted(GObject *, GAsyncResult *result, gpointer data) {
    auto *job = static_cast<Job *>(data);
    GError *error = nullptr;
    auto *item = SECRET_ITEM(job->items->data);
    const bool done = secret_item_delete_finish(item, result, &error);
    job->items = g_list_delete_link(job->items, job->items);
    g_object_unref(item);
    if (!done) {
        job->finish(isLockedError(error) ? Outcome::Locked : Outcome::Failed, error);
        g_clear_error(&error);
        return;
    }
    deleteNext(job);
}

void deleteNext(Job *job) {
    if (!job->items) {
        job->finish(Outcome::Done);
        return;
    }
    secret_item_delete(SECRET_ITEM(job->items->data), nullptr, deleted, job);
}

// --- write: into the default keyring, unlocked first when it is locked ---

void keyringFound(GObject *, GAsyncResult *result, gpointer data) {
    auto *job = static_cast<Job *>(data);
    GError *error = nullptr;
    SecretCollection *keyring = secret_collection_for_alias_finish(result, &error);
    if (error) {
        job->finish(Outcome::Failed, error);
        g_clear_error(&error);
        return;
    }
    if (!keyring) {
        // No default keyring yet: libsecret has the service make one, which asks the user.
        job->askUser();
        store(job);
        return;
    }
    job->collection = g_dbus_proxy_get_object_path(G_DBUS_PROXY(keyring));
    if (secret_collection_get_locked(keyring)) {
        GList *one = g_list_append(nullptr, keyring);
        unlock(job, one, store);
        g_list_free(one);
    } else {
        store(job);
    }
    g_object_unref(keyring);
}

void findKeyring(Job *job) {
    secret_collection_for_alias(job->secrets, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, keyringFound,
                                job);
}

void stored(GObject *, GAsyncResult *result, gpointer data) {
    auto *job = static_cast<Job *>(data);
    GError *error = nullptr;
    if (!secret_service_store_finish(job->secrets, result, &error)) {
        job->finish(isLockedError(error) ? Outcome::Locked : Outcome::Failed, error);
        g_clear_error(&error);
        return;
    }
    job->finish(Outcome::Done);
}

void store(Job *job) {
    GHashTable *attributes = attributesOf(job, "base64");
    SecretValue *value = secret_value_new(job->base64.data(), gssize(job->base64.size()), "text/plain");
    // The same attributes replace the item in place (the service's CreateItem with replace).
    secret_service_store(job->secrets, itemSchema(), attributes,
                         job->collection.empty() ? SECRET_COLLECTION_DEFAULT : job->collection.c_str(),
                         job->service.c_str(), value, nullptr, stored, job);
    secret_value_unref(value);
    g_hash_table_unref(attributes);
}

Job *makeJob(Op op, const std::string &service, const std::string &account, std::function<void()> prompting,
             Answer answer) {
    auto *job = new Job;
    job->op = op;
    job->service = service;
    job->account = account;
    job->prompting = std::move(prompting);
    job->answer = std::move(answer);
    return job;
}

}  // namespace

void read(const std::string &service, const std::string &account, std::function<void()> prompting, Answer answer) {
    start(makeJob(Op::Read, service, account, std::move(prompting), std::move(answer)));
}

void write(const std::string &service, const std::string &account, const std::string &base64,
           std::function<void()> prompting, Answer answer) {
    Job *job = makeJob(Op::Write, service, account, std::move(prompting), std::move(answer));
    job->base64 = base64;
    start(job);
}

void remove(const std::string &service, const std::string &account, std::function<void()> prompting, Answer answer) {
    start(makeJob(Op::Remove, service, account, std::move(prompting), std::move(answer)));
}

}  // namespace platform::secretitems
