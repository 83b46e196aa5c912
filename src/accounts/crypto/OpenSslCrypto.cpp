// OpenSSL's libcrypto behind CryptoModule.
#include "accounts/crypto/CryptoModule.h"

#include <QObject>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

// Built as a Qt plugin: the IID must equal the one given to Q_DECLARE_INTERFACE. No state is kept
// between calls.
class OpenSslCrypto : public QObject, public accounts::CryptoModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "app.brimlow.CryptoModule/1")
    Q_INTERFACES(accounts::CryptoModule)

public:
    std::optional<QByteArray> randomBytes(int count) override {
        // Left unfilled because RAND_bytes writes all of it; on failure the buffer is discarded.
        QByteArray out(count, Qt::Uninitialized);
        if (RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), count) != 1)
            return std::nullopt;
        return out;
    }

    QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int rounds, int bytes) override {
        QByteArray out(bytes, '\0');
        // Lengths are passed explicitly, so zero bytes in the password or salt count.
        if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                              reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()), rounds,
                              EVP_sha256(), bytes, reinterpret_cast<unsigned char *>(out.data())) != 1)
            return {};
        return out;
    }

    bool sameBytes(const QByteArray &a, const QByteArray &b) override {
        // The size test must come first: CRYPTO_memcmp reads a.size() bytes from both, which would
        // run past a shorter b.
        return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
    }
};

#include "OpenSslCrypto.moc"
