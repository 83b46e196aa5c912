// Kept apart from Qt's headers: GLib's headers use `signals` as a member name.
#include "platform/secrets/SecretItems.h"

#include "platform/secrets/ItemSchema.h"

#include <map>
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
    SecretItem *item = nullptr;  // Read: the item chosen; Write: the item written in place
    bool typed = false;          // Read: searching for one type at a time
    bool plaintext = true;       // Read: looking for (or found) the text item
    GList *items = nullptr;      // Remove: the account's items, deleted one by one
    std::string collection;      // Write: the keyring's path (empty: the default, by its alias)
    std::string lockedKeyring;   // the keyring whose unlock prompt was shown (empty: the default)
    bool fromKept = false;       // went on from objects kept from earlier requests
    bool fresh = false;          // started again without them, after they failed
    bool direct = false;         // Write: stored by the default keyring's alias, not looked up
    bool unlocking = false;      // the unlock prompt was raised: it is the request's only one

    ~Job() { reset(); }

    void reset() {
        g_list_free_full(std::exchange(items, nullptr), g_object_unref);
        if (item)
            g_object_unref(std::exchange(item, nullptr));
        if (secrets)
            g_object_unref(std::exchange(secrets, nullptr));
        typed = false;
        plaintext = true;
        collection.clear();
        fromKept = false;
        direct = false;
    }

    void finish(Outcome::Kind kind, GError *error = nullptr);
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

// What earlier requests opened, kept for the next ones (all on the keychain's own thread): the
// service with its encrypted session, the default keyring, and each account's item as a read
// found it. A write of a known item is one call to the keyring; of a new one, one too.
struct Kept {
    SecretService *secrets = nullptr;
    SecretCollection *keyring = nullptr;
    std::map<std::string, SecretItem *> items;  // account: its Base64 item

    Kept() = default;
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;
    ~Kept() { forgetAll(); }  // the keychain's thread ends: what it kept open goes with it

    void forgetItem(const std::string &account) {
        if (const auto it = items.find(account); it != items.end()) {
            g_object_unref(it->second);
            items.erase(it);
        }
    }
    void keepItem(const std::string &account, SecretItem *item) {
        forgetItem(account);
        items.emplace(account, SECRET_ITEM(g_object_ref(item)));
    }
    void forgetAll() {
        for (auto &[account, item] : items)
            g_object_unref(item);
        items.clear();
        if (keyring)
            g_object_unref(std::exchange(keyring, nullptr));
        if (secrets)
            g_object_unref(std::exchange(secrets, nullptr));
    }
};

Kept &kept() {
    static thread_local Kept k;  // only the keychain's thread calls; gone with it
    return k;
}

// A keyring's path: the collection's own, or the one holding the item (its path's parent).
std::string keyringOf(gpointer object) {
    std::string path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(object));
    if (SECRET_IS_ITEM(object))
        path = path.substr(0, path.rfind('/'));
    return path;
}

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

void setInPlace(Job *job);
void unlock(Job *job, GList *objects, void (*then)(Job *));

// The service is there: a write goes to the item a read found, else to the keyring kept open.
void goOn(Job *job) {
    if (job->op != Op::Write) {
        search(job);
        return;
    }
    const auto it = kept().items.find(job->account);
    if (it != kept().items.end()) {
        // Where it is, which need not be the default keyring.
        job->fromKept = true;
        job->item = SECRET_ITEM(g_object_ref(it->second));
        if (secret_item_get_locked(job->item)) {
            GList *one = g_list_append(nullptr, job->item);
            unlock(job, one, setInPlace);
            g_list_free(one);
        } else {
            setInPlace(job);
        }
    } else if (kept().keyring && !secret_collection_get_locked(kept().keyring)) {
        job->fromKept = true;
        job->collection = g_dbus_proxy_get_object_path(G_DBUS_PROXY(kept().keyring));
        store(job);
    } else {
        // Into the default keyring by its alias, without looking it up first; a keyring that
        // is locked, or none yet, is looked up once that fails.
        job->direct = true;
        store(job);
    }
}

void serviceGot(GObject *, GAsyncResult *result, gpointer data) {
    auto *job = static_cast<Job *>(data);
    GError *error = nullptr;
    job->secrets = secret_service_get_finish(result, &error);
    if (!job->secrets) {
        job->finish(noServiceAnswers(error) ? Outcome::NoService : Outcome::Failed, error);
        g_clear_error(&error);
        return;
    }
    kept().secrets = SECRET_SERVICE(g_object_ref(job->secrets));
    goOn(job);
}

void start(Job *job) {
    if (kept().secrets) {
        job->fromKept = true;
        job->secrets = SECRET_SERVICE(g_object_ref(kept().secrets));
        goOn(job);
        return;
    }
    // The shared service, with its encrypted session open: secrets cross the bus encrypted.
    secret_service_get(SECRET_SERVICE_OPEN_SESSION, nullptr, serviceGot, job);
}

// A request that went on from kept objects and failed is asked once more from scratch: the
// keyring may have restarted, or an item been deleted by another program, since they were
// opened. Its failure is told only then.
void Job::finish(Outcome::Kind kind, GError *error) {
    if (kind == Outcome::Failed && fromKept && !fresh) {
        kept().forgetAll();
        reset();
        fresh = true;
        start(this);
        return;
    }
    if (kind == Outcome::Failed)
        kept().forgetAll();
    Outcome outcome;
    outcome.kind = kind;
    if (error)
        outcome.error = error->message;
    if (kind == Outcome::Locked)
        outcome.keyring = lockedKeyring;
    answerWith(outcome);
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
    job->lockedKeyring = keyringOf(objects->data);
    if (std::exchange(job->unlocking, true)) {
        job->finish(Outcome::Locked);  // unlocked once, and locked again: never a second prompt
        return;
    }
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
        kept().forgetItem(job->account);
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
            kept().forgetItem(job->account);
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
        kept().forgetItem(job->account);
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
        if (isLockedError(error))
            job->lockedKeyring = keyringOf(job->item);
        job->finish(isLockedError(error) ? Outcome::Locked : Outcome::Failed, error);
        g_clear_error(&error);
        return;
    }
    SecretValue *value = secret_item_get_secret(job->item);
    if (!value) {
        job->finish(Outcome::Failed);
        return;
    }
    if (job->plaintext)
        kept().forgetItem(job->account);  // written anew, not over the text item
    else
        kept().keepItem(job->account, job->item);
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
    if (!done && isLockedError(error))
        job->lockedKeyring = keyringOf(item);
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
    if (kept().keyring)
        g_object_unref(kept().keyring);
    kept().keyring = SECRET_COLLECTION(g_object_ref(keyring));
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
        const bool locked = isLockedError(error);
        if ((locked && job->fromKept) || std::exchange(job->direct, false)) {
            // Locked since it was kept open, or not there: looked up (and unlocked) first.
            g_clear_error(&error);
            job->fromKept = false;
            findKeyring(job);
            return;
        }
        job->lockedKeyring = job->collection;
        job->finish(locked ? Outcome::Locked : Outcome::Failed, error);
        g_clear_error(&error);
        return;
    }
    job->finish(Outcome::Done);
}

// The item a read found, written in place: one call.
void secretSet(GObject *, GAsyncResult *result, gpointer data) {
    auto *job = static_cast<Job *>(data);
    GError *error = nullptr;
    if (!secret_item_set_secret_finish(job->item, result, &error)) {
        if (isLockedError(error)) {
            // Locked since it was read: its keyring is unlocked first.
            g_clear_error(&error);
            GList *one = g_list_append(nullptr, job->item);
            unlock(job, one, setInPlace);
            g_list_free(one);
            return;
        }
        // Gone (deleted by another program): written as a new one would be.
        g_clear_error(&error);
        kept().forgetItem(job->account);
        g_object_unref(std::exchange(job->item, nullptr));
        job->fromKept = false;
        findKeyring(job);
        return;
    }
    job->finish(Outcome::Done);
}

void setInPlace(Job *job) {
    SecretValue *value = secret_value_new(job->base64.data(), gssize(job->base64.size()), "text/plain");
    secret_item_set_secret(job->item, value, nullptr, secretSet, job);
    secret_value_unref(value);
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
