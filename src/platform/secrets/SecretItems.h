#pragma once
// The keychain's items in the desktop's Secret Service, through libsecret (its encrypted
// session: no secret crosses the bus in clear). The items keep the form earlier versions wrote:
// schema name org.qt.keychain (stored as xdg:schema, not needed to match), attributes
// user=<account>, server=<service>, type=base64 with the bytes in Base64, label <service>, in the
// default keyring. An item of type=plaintext (what `secret-tool store` writes) is read ahead of
// it, as it is.
//
// Each call runs on the calling thread's GLib main context, which must be running, and answers
// there, once. All calls come from one thread, which keeps open what they opened (the service
// and its session, the default keyring, the items reads found) for the calls after them.
// `prompting` is called (at most once) when the item or the keyring is found locked and its
// unlock prompt is to open: the answer then waits on the user. No call takes a prompt back.
#include <functional>
#include <optional>
#include <string>

namespace platform::secretitems {

struct Outcome {
    enum Kind {
        Done,       // read: `value` holds the item, or absent when there is none
        Locked,     // the user dismissed the unlock prompt: the item stays locked
        Failed,     // the Secret Service failed: nobody can say what it holds
        NoService,  // no Secret Service answers (no session bus, or nobody on it speaks the protocol)
    } kind = Failed;
    std::optional<std::string> value;
    bool base64 = false;  // `value` is Base64 text, to be decoded
    std::string error;    // the library's message, for the log (never holds a secret)
    std::string keyring;  // Locked: the D-Bus path of the keyring that stays locked (empty: the default)
};
using Answer = std::function<void(const Outcome &)>;

void read(const std::string &service, const std::string &account, std::function<void()> prompting, Answer answer);
// Replaces the item in place (one call to the Secret Service: the item a read found, wherever it
// is, or the account's item in the default keyring), or adds it to the default keyring.
void write(const std::string &service, const std::string &account, const std::string &base64,
           std::function<void()> prompting, Answer answer);
// Removes every item of the account (a delete that finds none has done its work).
void remove(const std::string &service, const std::string &account, std::function<void()> prompting, Answer answer);

}  // namespace platform::secretitems
