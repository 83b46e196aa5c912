// brimlow-backend: plays the app's backend on 127.0.0.1 with a throw-away certificate
// authority, for trying the app by hand. See --help.
#include "support/Backend.h"
#include "platform/desktop/QuitSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace {
QList<const BackendFeature *> &registry() {
    static QList<const BackendFeature *> list;
    return list;
}

bool writePrivate(const QString &path, const QByteArray &bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(bytes);
    return f.commit();
}

QByteArray randomToken() {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray token;
    while (token.size() < 32) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1)
            return {};
        if (b < 248)  // 248 = 4 * 62: no bias
            token.append(alphabet[b % 62]);
    }
    return token;
}
}  // namespace

BackendFeature::BackendFeature(const char *n, Install i) : name(n), install(std::move(i)) {
    registry().append(this);
}

const QList<const BackendFeature *> &backendFeatures() { return registry(); }

bool Backend::authorized(const TestHttpsServer::Request &request) const {
    const QByteArray sent = request.headers.value("x-stf-client");
    return !clientToken.isEmpty() && sent.size() == clientToken.size()
           && CRYPTO_memcmp(sent.constData(), clientToken.constData(), size_t(sent.size())) == 0;
}

TestHttpsServer::Reply Backend::unauthorized() { return json(401, R"({"detail":"Unauthorized"})"); }

TestHttpsServer::Reply Backend::json(int status, const QByteArray &body) {
    TestHttpsServer::Reply r;
    r.status = status;
    r.body = body;
    return r;
}

QByteArray Backend::fixture(const char *fileName) {
    QFile file(QStringLiteral(":/backend/") + QLatin1String(fileName));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("brimlow-backend: no reply file %s", fileName);
    return file.readAll();
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brimlow-backend"));
    // Stopped from the terminal or by kill, it still removes its temporary folder.
    platform::quitOnSignals();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays the app's backend on 127.0.0.1 over HTTPS with a throw-away certificate authority."));
    parser.addHelpOption();
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Port to listen on (default 8443)."),
                               QStringLiteral("port"), QStringLiteral("8443"));
    QCommandLineOption caOpt(QStringLiteral("ca-out"),
                             QStringLiteral("Where to write the authority's certificate (PEM)."),
                             QStringLiteral("file"), QStringLiteral("brimlow-backend-ca.pem"));
    QCommandLineOption tokenOpt(QStringLiteral("token-out"),
                                QStringLiteral("Where to write the client token (mode 0600); "
                                               "default: beside the certificate."),
                                QStringLiteral("file"));
    parser.addOptions({portOpt, caOpt, tokenOpt});
    parser.process(app);

    bool okPort = false;
    const uint port = parser.value(portOpt).toUInt(&okPort);
    if (!okPort || port == 0 || port > 65535) {
        std::fprintf(stderr, "brimlow-backend: --port must be a number from 1 to 65535\n");
        return 2;
    }
    const QString caPath = QFileInfo(parser.value(caOpt)).absoluteFilePath();
    const QString tokenPath = parser.isSet(tokenOpt)
        ? QFileInfo(parser.value(tokenOpt)).absoluteFilePath()
        : QFileInfo(caPath).absoluteDir().filePath(QStringLiteral("brimlow-backend-token"));

    TestHttpsServer server;
    if (!server.start(quint16(port))) {
        std::fprintf(stderr, "brimlow-backend: cannot listen on 127.0.0.1:%u: %s\n", port,
                     qPrintable(server.errorString()));
        return 1;
    }
    Backend backend{server, randomToken()};
    if (backend.clientToken.isEmpty()) {
        std::fprintf(stderr, "brimlow-backend: no random numbers for the client token\n");
        return 1;
    }
    if (!writePrivate(caPath, TestHttpsServer::caPem())) {
        std::fprintf(stderr, "brimlow-backend: cannot write %s\n", qPrintable(caPath));
        return 1;
    }
    // The token goes to a private file, never to the terminal.
    if (!writePrivate(tokenPath, backend.clientToken + '\n')) {
        std::fprintf(stderr, "brimlow-backend: cannot write %s\n", qPrintable(tokenPath));
        return 1;
    }
    QStringList names;
    for (const BackendFeature *f : backendFeatures()) {
        f->install(backend);
        names << QString::fromUtf8(f->name);
    }
    QObject::connect(&server, &TestHttpsServer::requestReceived, &app,
                     [](const TestHttpsServer::Request &r) {
                         std::fprintf(stderr, "%s %s\n", r.method.constData(), qPrintable(r.path));
                     });

    // The connectivity probe too, or the app would still ask the real one.
    const QString probeUrl = server.baseUrl().resolved(QUrl(QStringLiteral("/probe"))).toString();
    std::printf("brimlow-backend listening on %s (%s)\n"
                "Point the app at it with:\n"
                "  export BRIMLOW_BACKEND_URL=%s\n"
                "  export BRIMLOW_EXTRA_CA_FILE=%s\n"
                "  export BRIMLOW_CLIENT_TOKEN=\"$(cat %s)\"\n"
                "  export BRIMLOW_PROBE_URL=%s\n"
                "and at its stand-ins of Open Food Facts and Anthropic with:\n"
                "  export BRIMLOW_OPEN_FOOD_FACTS_HOST=127.0.0.1:%u\n"
                "  export BRIMLOW_ANTHROPIC_URL=%s\n",
                qPrintable(server.baseUrl().toString()),
                names.isEmpty() ? "no routes yet" : qPrintable(names.join(QStringLiteral(", "))),
                qPrintable(server.baseUrl().toString()), qPrintable(caPath), qPrintable(tokenPath),
                qPrintable(probeUrl), unsigned(server.port()), qPrintable(server.baseUrl().toString()));
    std::fflush(stdout);
    return app.exec();
}
