#pragma once
// The interface of the password hashing module (OpenSslCrypto.cpp), loaded by LocalAccounts
// when an account is first made, logged into or reset: OpenSSL's libcrypto would add about
// 1.5 MB to the memory of every start, and no first screen needs it.
#include <QByteArray>
#include <QtPlugin>
#include <optional>

namespace accounts {

class CryptoModule {
public:
    virtual ~CryptoModule() = default;
    // `count` bytes from the system's secure random source; nothing when it cannot supply them.
    virtual std::optional<QByteArray> randomBytes(int count) = 0;
    // PBKDF2 with HMAC-SHA-256; empty on failure.
    virtual QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int rounds, int bytes) = 0;
    // Whether two byte strings of the same length are equal, in a time that does not depend on
    // where they differ.
    virtual bool sameBytes(const QByteArray &a, const QByteArray &b) = 0;
};

}  // namespace accounts

Q_DECLARE_INTERFACE(accounts::CryptoModule, "app.brimlow.CryptoModule/1")
