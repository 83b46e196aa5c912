#pragma once
// A minimal client of a Supabase project's auth REST API: sign-up, password login and the
// recovery e-mail. Every call carries the project's anon key; no user token is ever sent.
#include "accounts/AuthError.h"

#include <QJsonObject>
#include <QString>
#include <chrono>
#include <optional>

#include <QCoroTask>

namespace accounts {

struct SupabaseConfig {
    QString baseUrl;  // starts with "https://", one trailing "/" removed
    QString anonKey;  // never empty
    std::chrono::milliseconds timeout{20000};  // each request's time limit

    bool operator==(const SupabaseConfig &) const = default;

    // From the configuration's "SupabaseURL" and "SupabaseAnonKey"; absent means accounts
    // are kept on this machine.
    static std::optional<SupabaseConfig> load();
    static std::optional<SupabaseConfig> from(const QString &url, const QString &anonKey);
};

namespace SupabaseApi {

struct RemoteUser {
    QString id;
    std::optional<QString> email;
};

// Posts `body` (text members) as JSON to baseUrl + path. A 2xx reply gives its JSON object
// (an empty one when the body is not an object); anything else an AuthError.
QCoro::Task<Result<QJsonObject>> post(SupabaseConfig config, QString path, QJsonObject body);
// The user of a reply: its "user" object when there is one, else the reply itself.
std::optional<RemoteUser> user(const QJsonObject &reply);
AuthError mapError(const QJsonObject &reply, int status);

}  // namespace SupabaseApi
}  // namespace accounts
