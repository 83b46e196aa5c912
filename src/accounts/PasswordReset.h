#pragma once
// The app backend's password-reset requests for accounts kept on this machine. Every request
// carries the client header "x-stf-client"; only status 200 is success, and a failure shows
// the reply's "detail" text.
#include "accounts/AuthError.h"

#include <QJsonObject>
#include <QString>
#include <chrono>

#include <QCoroTask>

namespace accounts::PasswordReset {

inline constexpr const char *sendPath = "/v1/reset/send";
inline constexpr const char *verifyPath = "/v1/reset/verify";

// Each request's time limit, unless the caller gives another.
inline constexpr std::chrono::milliseconds defaultTimeout{30000};

// Posts `body` (text members) as JSON to the backend base address followed by `path`
// (BackendJob::call: https only, with the client header).
QCoro::Task<Status> post(QString path, QJsonObject body, std::chrono::milliseconds timeout = defaultTimeout);
// Asks the backend to e-mail a 6-digit code to `email`.
QCoro::Task<Status> sendCode(QString email, std::chrono::milliseconds timeout = defaultTimeout);
// Asks the backend whether `code` is the one it sent to `email`.
QCoro::Task<Status> verify(QString email, QString code, std::chrono::milliseconds timeout = defaultTimeout);

}  // namespace accounts::PasswordReset
