#include "accounts/AppUser.h"
#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"

#include "platform/secrets/Keychain.h"
#include "platform/settings/Settings.h"

#include <QJsonValue>

namespace accounts {

QJsonObject AppUser::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("email"), email},
                       {QStringLiteral("isCloud"), isCloud}};
}

std::optional<AppUser> AppUser::fromJson(const QJsonObject &o) {
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue email = o.value(QStringLiteral("email"));
    const QJsonValue cloud = o.value(QStringLiteral("isCloud"));
    if (!id.isString() || !email.isString() || !cloud.isBool())
        return std::nullopt;
    return AppUser{id.toString(), email.toString(), cloud.toBool()};
}

namespace SessionStore {

namespace {
QString accountName() { return QString::fromLatin1(key); }

std::optional<AppUser> decode(const QByteArray &bytes) {
    const std::optional<QJsonObject> doc = platform::parseJsonObject(bytes);
    if (!doc)
        return std::nullopt;
    const QJsonObject saved = *doc;
    const QJsonValue user = saved.value(QStringLiteral("user"));
    if (!user.isObject())
        return std::nullopt;
    // A refresh token of the wrong type makes the record unreadable, as a strict decoder
    // would; missing or null reads as absent.
    const QJsonValue token = saved.value(QStringLiteral("refreshToken"));
    if (!token.isUndefined() && !token.isNull() && !token.isString())
        return std::nullopt;
    return AppUser::fromJson(user.toObject());
}
}  // namespace

QByteArray encode(const AppUser &user, const std::optional<QString> &refreshToken) {
    QJsonObject saved{{QStringLiteral("user"), user.toJson()}};
    if (refreshToken)
        saved.insert(QStringLiteral("refreshToken"), *refreshToken);
    return platform::JsonWriter::write(saved);
}

namespace {
// Which save or removal is the latest: the answer of an older one changes nothing.
quint64 g_latest = 0;

std::optional<AppUser> withFallback(std::optional<QByteArray> bytes) {
    if (!bytes)
        bytes = platform::SettingsStore::standard().dataValue(accountName());
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}
}  // namespace

void save(const AppUser &user, const std::optional<QString> &refreshToken) {
    auto &defaults = platform::SettingsStore::standard();
    const quint64 mine = ++g_latest;
    // The fallback copy never holds the token: only the keychain may keep a secret.
    const auto keepFallback = [user] {
        platform::SettingsStore::standard().setValue(accountName(), encode(user, std::nullopt));
    };
    // A keyring that waits on the user may not answer before the app quits: the user stays
    // signed in through the fallback meanwhile.
    if (platform::Keychain::waitingOnUser())
        keepFallback();
    platform::Keychain::set(encode(user, refreshToken), accountName(), &defaults, [mine, keepFallback](bool done) {
        if (mine != g_latest)
            return;
        auto &defaults = platform::SettingsStore::standard();
        // A copy left behind by an earlier failed keychain write would outlive this session
        // and bring back a user who has since been replaced: drop it.
        if (!done)
            keepFallback();
        else if (defaults.contains(accountName()))
            defaults.remove(accountName());
    });
}

Known peek() {
    const platform::Keychain::ItemNow known = platform::Keychain::itemNow(accountName());
    if (known.known)
        return {true, withFallback(known.value)};
    // Saved without the keychain's word: the newest copy there is.
    if (const auto fallback = platform::SettingsStore::standard().dataValue(accountName()))
        return {true, decode(*fallback)};
    return {};
}

void load(QObject *context, std::function<void(const std::optional<AppUser> &)> done) {
    platform::Keychain::readBytes(accountName(), context, [done = std::move(done)](const std::optional<QByteArray> &bytes) {
        done(withFallback(bytes));
    });
}

void prefetch(std::function<void(const AppUser &)> onUser) {
    if (!onUser) {
        platform::Keychain::prefetch(accountName());
        return;
    }
    platform::Keychain::prefetch(accountName(), [onUser = std::move(onUser)](const std::optional<QByteArray> &bytes) {
        if (!bytes)
            return;
        if (const std::optional<AppUser> user = decode(*bytes))
            onUser(*user);
    });
}

void remove() {
    ++g_latest;
    platform::Keychain::remove(accountName());
    platform::SettingsStore::standard().remove(accountName());
}

}  // namespace SessionStore
}  // namespace accounts
