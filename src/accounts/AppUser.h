#pragma once
// Who is signed in, and the saved session that keeps them signed in across launches.
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace accounts {

struct AppUser {
    Q_GADGET
    QML_VALUE_TYPE(appuser)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(bool isCloud MEMBER isCloud)

public:
    QString id;     // "local-<UUID>" for an account on this machine, the server's id for cloud
    QString email;  // trimmed and lower-cased
    bool isCloud = false;

    bool operator==(const AppUser &) const = default;

    QJsonObject toJson() const;
    // All three keys are required with their types; anything else is unreadable.
    static std::optional<AppUser> fromJson(const QJsonObject &object);
};

// The saved session: keychain account "session.v1" (with the refresh token), and only when
// that write fails, a copy without the token in the standard settings under "session.v1".
namespace SessionStore {
inline constexpr const char *key = "session.v1";

// Nothing waits for the keyring. When the keychain write fails (or the keyring waits on the
// user), the copy without the token is kept; the keychain's success removes it.
void save(const AppUser &user, const std::optional<QString> &refreshToken);
// What is known now: `known` false while the keyring has not answered and there is no copy.
struct Known {
    bool known = false;
    std::optional<AppUser> user;
};
Known peek();
// The saved session once the keyring answers, on `context`'s thread.
void load(QObject *context, std::function<void(const std::optional<AppUser> &)> done);
// Starts the keychain read that peek() and load() will take, without waiting for it. `onUser`,
// when given, hears the user that read found, on the keychain's thread, as soon as it is known.
void prefetch(std::function<void(const AppUser &)> onUser = {});
// Deletes both copies (logout).
void remove();

// The stored record's bytes (exposed for tests of the stored form).
QByteArray encode(const AppUser &user, const std::optional<QString> &refreshToken);
}  // namespace SessionStore

}  // namespace accounts
