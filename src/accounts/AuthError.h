#pragma once
// The one error type of sign-in. Every case has a fixed English text that screens show as is.
// `storage` is not a sign-in error of its own: it carries a platform error of the accounts
// file (folder, encoding, write) whose description is shown unchanged.
#include <QString>
#include <optional>
#include <variant>

namespace accounts {

struct AuthError {
    enum Kind {
        Server,            // carries its text
        InvalidEmail,
        WeakPassword,
        PasswordMismatch,
        EmailTaken,
        WrongCredentials,
        Network,
        Storage,           // carries the platform's description
    };
    Kind kind = Server;
    QString text;  // Server and Storage only

    static AuthError server(const QString &text) { return {Server, text}; }
    static AuthError storage(const QString &description) { return {Storage, description}; }
    static AuthError of(Kind kind) { return {kind, {}}; }

    // What the user sees.
    QString description() const;
    bool operator==(const AuthError &) const = default;
};

// A value or the error that stopped it.
template <typename T>
class Result {
public:
    Result() : m_v(AuthError{}) {}  // not yet produced; only for holders that need a default
    Result(T value) : m_v(std::move(value)) {}
    Result(AuthError error) : m_v(std::move(error)) {}
    bool ok() const { return m_v.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T &value() const { return std::get<0>(m_v); }
    T &value() { return std::get<0>(m_v); }
    const AuthError &error() const { return std::get<1>(m_v); }

private:
    std::variant<T, AuthError> m_v;
};

// An operation with no value: empty on success.
using Status = std::optional<AuthError>;

}  // namespace accounts
