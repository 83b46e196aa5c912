#pragma once
// The schema of the keychain's items, as earlier versions wrote them: name org.qt.keychain
// (stored as xdg:schema, but not needed to match: items that `secret-tool store` added carry
// none), attributes user, server and type. Header-only: the start-up floor reads its item with
// it too. Include ahead of Qt's headers (GLib's use `signals` as a member name).
#include <libsecret/secret.h>

namespace platform::secretitems {

inline const SecretSchema *itemSchema() {
    static const SecretSchema s = [] {
        SecretSchema made{};
        made.name = "org.qt.keychain";
        made.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        made.attributes[0] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"server", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[2] = {"type", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &s;
}

}  // namespace platform::secretitems
