/*
 * Makes a certificate authority and a server certificate in memory, then serves scripted HTTP
 * replies over TLS with them. A new connection goes through onPending() to onReadyRead(), which
 * gathers bytes per socket until a request is whole and records it. answer() then picks a queued
 * reply, a route's handler or a 404, and send() writes it, at once or after a delay. The authority
 * is shared by the whole process; routes, queues and recorded requests belong to one server object
 * and outlast stop(), so a restarted server still has them.
 */
#include "support/TestHttpsServer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <mutex>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

// A throw-away certificate authority and one server certificate it signed, made at run time
// so no key is ever stored in the repository.
struct TestAuthority {
    QByteArray caPem;
    QByteArray serverCertPem;
    QByteArray serverKeyPem;
    // Empty on success. The three PEM fields above are filled together or not at all, so testing
    // one of them is enough.
    QString error;
};

QByteArray bioBytes(BIO *bio) {
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    // The pointer leads into the BIO's own memory; QByteArray copies the bytes, so the result
    // outlives BIO_free().
    return QByteArray(data, int(n));
}

bool addExtension(X509 *cert, X509 *issuer, int nid, const char *value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The issuer is needed for the authority key identifier and the subject for the subject key
    // identifier, as both are worked out from these certificates and not from the value string.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    // X509_add_ext() stores a copy, so the extension made here is freed whether or not adding it
    // worked; -1 appends it at the end.
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Returns a signed certificate the caller must free, or nullptr when any step failed. Without an
// issuer the certificate signs itself with its own key, as the authority does. Each step runs only
// while `ok` holds, so the first failure skips the rest and ends in the one clean-up at the
// bottom.
X509 *makeCertificate(EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey,
                      bool isCa) {
    X509 *cert = X509_new();
    if (!cert)
        return nullptr;
    // Versions count from zero, so 2 means X.509 v3, the version that allows the extensions added
    // below.
    bool ok = X509_set_version(cert, 2) == 1;
    unsigned char serial[16];
    ok = ok && RAND_bytes(serial, sizeof serial) == 1;
    serial[0] &= 0x7f;  // positive
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    ok = ok && bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    // Valid from an hour ago, which tolerates a slightly different clock, until 30 days (2,592,000
    // seconds) from now.
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    ok = ok && X509_gmtime_adj(X509_getm_notAfter(cert), 60L * 60 * 24 * 30);
    // The key must be in place before the extensions, because the "hash" subject key identifier is
    // computed from it.
    ok = ok && X509_set_pubkey(cert, key) == 1;
    X509_NAME *name = X509_get_subject_name(cert);
    ok = ok && X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                          reinterpret_cast<const unsigned char *>("Brimlow tests"), -1, -1, 0);
    ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                          reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    X509 *signer = issuer ? issuer : cert;
    // For a self-signed certificate this copies its own subject, so the name entries have to be
    // added first.
    ok = ok && X509_set_issuer_name(cert, X509_get_subject_name(signer)) == 1;
    if (isCa) {
        ok = ok && addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
        ok = ok && addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // The server certificate's "keyid:always" below takes its value from this identifier;
        // without it in the authority, that extension could not be made.
        ok = ok && addExtension(cert, signer, NID_subject_key_identifier, "hash");
    } else {
        ok = ok && addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        ok = ok && addExtension(cert, signer, NID_key_usage, "critical,digitalSignature,keyAgreement");
        ok = ok && addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
        ok = ok && addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        ok = ok && addExtension(cert, signer, NID_subject_key_identifier, "hash");
        ok = ok && addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    }
    // Signing comes last, since the signature covers every field and extension set above.
    ok = ok && X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) > 0;
    if (!ok) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

TestAuthority makeAuthority() {
    TestAuthority a;
    EVP_PKEY *caKey = EVP_EC_gen("P-256");
    EVP_PKEY *serverKey = EVP_EC_gen("P-256");
    X509 *ca = caKey ? makeCertificate(caKey, "Brimlow test authority", nullptr, nullptr, true) : nullptr;
    // The server certificate needs the finished authority as issuer; when that failed, this stays
    // null and no PEM is written.
    X509 *server = (ca && serverKey) ? makeCertificate(serverKey, "127.0.0.1", ca, caKey, false) : nullptr;
    if (server) {
        BIO *b1 = BIO_new(BIO_s_mem());
        BIO *b2 = BIO_new(BIO_s_mem());
        BIO *b3 = BIO_new(BIO_s_mem());
        if (PEM_write_bio_X509(b1, ca) && PEM_write_bio_X509(b2, server)
            && PEM_write_bio_PrivateKey(b3, serverKey, nullptr, nullptr, 0, nullptr, nullptr)) {
            a.caPem = bioBytes(b1);
            a.serverCertPem = bioBytes(b2);
            a.serverKeyPem = bioBytes(b3);
        }
        BIO_free(b1);
        BIO_free(b2);
        BIO_free(b3);
    }
    // The OpenSSL free functions accept null, so this one path serves success and every partial
    // failure.
    X509_free(server);
    X509_free(ca);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(caKey);
    // An empty PEM stands for a failure at any earlier step: keys, certificates or encoding.
    if (a.caPem.isEmpty()) {
        a.error = QStringLiteral("could not create the test certificate authority");
        return a;
    }
    return a;
}

const TestAuthority &authority() {
    static std::once_flag once;
    static TestAuthority a;
    // Servers on several threads may ask at the same time; one makes the authority and the others
    // wait. A failure is kept as well and is not tried again in this process.
    std::call_once(once, [] { a = makeAuthority(); });
    return a;
}

// The authority's certificate as a file in a temporary folder of the process's own, written
// when first asked for and removed at exit. A program that only serves (brimlow-backend) never
// asks, so even killed it leaves nothing behind.
const QString &authorityFile() {
    static std::once_flag once;
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    std::call_once(once, [] {
        const TestAuthority &a = authority();
        if (a.caPem.isEmpty())
            return;
        // Held in a static so that the folder lasts until the process exits and its destructor
        // removes it. On failure the path stays empty, for later calls too.
        dir = std::make_unique<QTemporaryDir>();
        QFile f(dir->filePath(QStringLiteral("test-ca.pem")));
        if (dir->isValid() && f.open(QIODevice::WriteOnly) && f.write(a.caPem) == a.caPem.size())
            path = f.fileName();
        else
            qWarning("TestHttpsServer: could not write the test authority's certificate");
    });
    return path;
}

// Builds the lookup key shared by routes and queues. The method's case does not matter but the
// path's does: "post" and "/v1/Reset" give "POST /v1/Reset".
QByteArray key(const QByteArray &method, const QString &path) {
    return method.toUpper() + ' ' + path.toUtf8();
}

QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The most bytes (65,536) a client may send without finishing its request head before it is cut
// off.
constexpr qsizetype maxHead = 64 * 1024;

}  // namespace

TestHttpsServer::TestHttpsServer(QObject *parent) : QObject(parent) {}

TestHttpsServer::~TestHttpsServer() { stop(); }

QByteArray TestHttpsServer::caPem() { return authority().caPem; }

QString TestHttpsServer::caFile() const { return authorityFile(); }

bool TestHttpsServer::start(quint16 port) {
    // Frees the port and sockets of an earlier start, so start() may be called again, even on the
    // same port.
    stop();
    const TestAuthority &a = authority();
    if (!a.error.isEmpty()) {
        m_error = a.error;
        return false;
    }
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(QSslCertificate(a.serverCertPem, QSsl::Pem));
    conf.setPrivateKey(QSslKey(a.serverKeyPem, QSsl::Ec, QSsl::Pem));
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients present no certificate
    m_server = new QSslServer(this);
    m_server->setSslConfiguration(conf);
    // QSslServer queues a connection only after the TLS handshake; this signal comes at that
    // point, while newConnection may come before there is anything to take.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &TestHttpsServer::onPending);
    if (!m_server->listen(QHostAddress::LocalHost, port)) {
        m_error = m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void TestHttpsServer::stop() {
    // abort() emits disconnected at once, and that handler removes the socket from m_sockets.
    // Taking the list out first keeps this loop from walking a list that changes under it.
    const QList<QPointer<QSslSocket>> sockets = std::exchange(m_sockets, {});
    for (const QPointer<QSslSocket> &s : sockets) {
        if (s) {
            s->abort();
            // Deleted later, not here, because stop() may be called from a route handler while
            // this socket's own signal is still being delivered.
            s->deleteLater();
        }
    }
    m_buffers.clear();
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
}

bool TestHttpsServer::isListening() const { return m_server && m_server->isListening(); }

quint16 TestHttpsServer::port() const { return m_server ? m_server->serverPort() : 0; }

QUrl TestHttpsServer::baseUrl() const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port()));
}

void TestHttpsServer::route(const QByteArray &method, const QString &path, Handler handler) {
    m_routes.insert(key(method, path), std::move(handler));
}

void TestHttpsServer::enqueue(const QByteArray &method, const QString &path, const Reply &reply) {
    m_queues[key(method, path)].append(reply);
}

void TestHttpsServer::onPending() {
    // m_server is tested on each round, since onReadyRead() below can run a handler that calls
    // stop() and sets it to null.
    while (m_server && m_server->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(m_server->nextPendingConnection());
        if (!socket)
            continue;
        // The socket comes as a child of the QSslServer; it is moved to this object, which keeps
        // track of it from here on.
        socket->setParent(this);
        m_sockets.append(socket);
        ++m_connections;
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            m_sockets.removeAll(socket);
            socket->deleteLater();
        });
        // Bytes that came before readyRead was connected may bring no further signal, so they are
        // read now.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

// Runs each time bytes arrive and starts over from the buffer's beginning, so a request may come
// in any number of pieces. Nothing is recorded or answered until the head and the whole body are
// there.
void TestHttpsServer::onReadyRead(QSslSocket *socket) {
    if (!m_buffers.contains(socket) && socket->property("answered").toBool()) {
        socket->readAll();  // one request per connection
        return;
    }
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();
    const qsizetype headEnd = buf.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        if (buf.size() > maxHead)
            socket->abort();
        return;
    }
    // Splitting at '\n' leaves a '\r' on the lines, which trimmed() takes off.
    const QList<QByteArray> lines = buf.left(headEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    if (start.size() != 3) {
        m_buffers.remove(socket);
        socket->setProperty("answered", true);
        send(socket, Reply{400, R"({"detail":"Bad request"})"}, false);
        return;
    }
    Request r;
    r.method = start[0];
    const QByteArray target = start[1];
    // "/v1/items?page=2" gives the path "/v1/items" and the query "page=2"; only the path takes
    // part in choosing the reply.
    const qsizetype q = target.indexOf('?');
    r.path = QString::fromUtf8(q < 0 ? target : target.left(q));
    r.query = q < 0 ? QString() : QString::fromUtf8(target.mid(q + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    bool okLength = true;
    // A missing header counts as length 0, so a request without one is complete at the end of its
    // head.
    const qsizetype length = r.headers.value("content-length", "0").toLongLong(&okLength);
    if (!okLength || length < 0) {
        m_buffers.remove(socket);
        socket->setProperty("answered", true);
        send(socket, Reply{400, R"({"detail":"Bad content length"})"}, false);
        return;
    }
    // With headEnd at 100 and a length of 20, the body starts at byte 104 and the buffer must hold
    // 124 bytes.
    if (buf.size() - (headEnd + 4) < length)
        return;  // wait for the rest of the body
    // Copied out before the buffer is cut or removed below; after the removal `buf` refers to
    // nothing.
    r.body = buf.mid(headEnd + 4, length);
    if (m_keepAlive) {
        buf.remove(0, headEnd + 4 + length);  // the next request's bytes, if any
        if (buf.isEmpty())
            m_buffers.remove(socket);
    } else {
        m_buffers.remove(socket);
        socket->setProperty("answered", true);
    }
    m_requests.append(r);
    emit requestReceived(r);
    answer(socket, r);
}

void TestHttpsServer::answer(QSslSocket *socket, const Request &request) {
    const QByteArray k = key(request.method, request.path);
    Reply reply;
    auto queued = m_queues.find(k);
    // A queue used up stays in the hash as an empty list, hence the second test; the route's
    // handler then takes over again.
    if (queued != m_queues.end() && !queued->isEmpty()) {
        reply = queued->takeFirst();
    } else if (auto handler = m_routes.constFind(k); handler != m_routes.constEnd()) {
        reply = (*handler)(request);
    } else {
        reply = Reply{404, R"({"detail":"Not found"})"};
    }
    if (reply.action == Reply::Stall)
        return;  // kept open until the server stops or the client gives up
    // A delayed reply may come due after the client has gone and its socket was deleted; the guard
    // then turns it into nothing. Keep-alive is captured now, so switching it later does not alter
    // a reply already on its way.
    QPointer<QSslSocket> guard(socket);
    auto later = [guard, reply, keepAlive = m_keepAlive] {
        if (guard)
            send(guard, reply, keepAlive);
    };
    // With `this` as context, a waiting reply is dropped when the server object is destroyed.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, this, later);
    else
        later();
}

QByteArray TestHttpsServer::replyBytes(const Reply &reply, bool keepAlive) {
    if (reply.action == Reply::Raw)
        return reply.body;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    bool hasType = false;
    for (const auto &[name, value] : reply.headers) {
        if (name.toLower() == "content-type")
            hasType = true;
        out += name + ": " + value + "\r\n";
    }
    if (!hasType && !reply.body.isEmpty())
        out += "content-type: application/json\r\n";
    // Written for an empty body too, so that a client on a kept-open connection knows where the
    // reply ends.
    out += "content-length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += keepAlive ? "connection: keep-alive\r\n\r\n" : "connection: close\r\n\r\n";
    out += reply.body;
    return out;
}

void TestHttpsServer::send(QSslSocket *socket, const Reply &reply, bool keepAlive) {
    if (reply.action == Reply::Drop) {
        socket->abort();
        return;
    }
    // A dripped reply closes its connection even with keep-alive on, so its header has to say so.
    const QByteArray bytes = replyBytes(reply, keepAlive && reply.action == Reply::Respond && reply.dripMs == 0);
    if (reply.dripMs > 0) {
        // A child of the socket, so the dripping stops when the socket is deleted.
        auto *timer = new QTimer(socket);
        timer->setInterval(reply.dripMs);
        // `at` lives on in the lambda between ticks. Raw bytes "abc" with dripMs 10 go out at
        // about 10, 20 and 30 ms; after the third, `at` is 3 and the connection closes. `repeat`
        // plays no part in a dripped reply.
        connect(timer, &QTimer::timeout, socket, [socket, timer, bytes, at = qsizetype(0)]() mutable {
            socket->write(bytes.mid(at++, 1));
            if (at >= bytes.size()) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start();
        return;
    }
    socket->write(bytes);
    if (keepAlive && reply.action == Reply::Respond)
        return;  // open for the next request
    if (reply.action != Reply::Raw || reply.repeat.isEmpty()) {
        socket->disconnectFromHost();  // after the buffered bytes are written
        return;
    }
    // Endless: keep a little queued, and more each time some went out.
    const QByteArray repeat = reply.repeat;
    // Counts plain and encrypted bytes still waiting and adds until 256 KiB are queued. A client
    // that stops reading therefore stops the writing too, and memory use stays bounded by that
    // limit plus about one `repeat`.
    const auto topUp = [socket, repeat] {
        while (socket->state() == QAbstractSocket::ConnectedState
               && socket->bytesToWrite() + socket->encryptedBytesToWrite() < 256 * 1024) {
            // A failed write adds nothing to the count, so without this break the loop might not
            // end.
            if (socket->write(repeat) < 0)
                break;
        }
    };
    connect(socket, &QSslSocket::encryptedBytesWritten, socket, topUp);
    // The first call sets things going; after it, each encrypted write that leaves calls topUp
    // again.
    topUp();
}
