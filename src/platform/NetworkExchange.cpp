#include "platform/NetworkExchange.h"

#include "platform/Network.h"

#include <QCoroSignal>
#include <QObject>
#include <QSslSocket>
#include <QTimer>
#include <memory>

namespace platform {

QByteArray HttpResponse::header(const QByteArray &lowerCaseName) const {
    for (const auto &[name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return {};
}

namespace {

constexpr qsizetype maxHeadBytes = 64 * 1024;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int portOf(const QUrl &url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl &a, const QUrl &b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && portOf(a) == portOf(b);
}

bool usable(const QUrl &url) {
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QByteArray requestHead(const HttpRequest &request) {
    const QUrl &url = request.url;
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());

    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : request.headers) {
        const QByteArray lower = name.toLower();
        if (lower == "host" || lower == "connection" || lower == "content-length"
            || lower == "transfer-encoding")
            continue;
        head += name + ": " + value + "\r\n";
    }
    if (request.body)
        head += "Content-Length: " + QByteArray::number(request.body->size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

// One connection carrying one request and its reply.
class Attempt : public QObject {
    Q_OBJECT
public:
    explicit Attempt(HttpRequest request) : m_request(std::move(request)) {
        m_idle.setSingleShot(true);
        m_idle.setInterval(m_request.timeout);
        connect(&m_idle, &QTimer::timeout, this, [this] { fail(QStringLiteral("timed out")); });
        connect(&m_socket, &QSslSocket::connected, this, [this] {
            m_idle.start();
            if (!m_tls)
                send();
        });
        connect(&m_socket, &QSslSocket::encrypted, this, [this] { send(); });
        connect(&m_socket, &QSslSocket::readyRead, this, [this] { read(false); });
        connect(&m_socket, &QSslSocket::bytesWritten, this, [this] { m_idle.start(); });
        connect(&m_socket, &QSslSocket::encryptedBytesWritten, this, [this] { m_idle.start(); });
        connect(&m_socket, &QSslSocket::disconnected, this, [this] { read(true); });
        connect(&m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError)
                read(true);
            else
                fail(m_socket.errorString());
        });
        // TLS errors are never ignored: the handshake fails and errorOccurred reports it.
    }

    void start() {
        const QUrl &url = m_request.url;
        m_tls = url.scheme() == QLatin1String("https");
        m_idle.start();
        if (m_tls) {
            m_socket.setSslConfiguration(sslConfiguration());
            m_socket.connectToHostEncrypted(url.host(), quint16(portOf(url)));
        } else {
            m_socket.connectToHost(url.host(), quint16(portOf(url)));
        }
    }

    HttpResponse response;

signals:
    void finished();

private:
    HttpRequest m_request;
    QSslSocket m_socket;
    QTimer m_idle;
    bool m_tls = false;
    bool m_done = false;
    QByteArray m_buffer;
    qsizetype m_bodyStart = -1;  // where the body begins in m_buffer, once the head is read
    enum class Framing { None, Length, Chunked, UntilClose } m_framing = Framing::None;
    qint64 m_length = 0;

    void send() {
        if (m_done)
            return;
        m_idle.start();
        QByteArray out = requestHead(m_request);
        if (m_request.body)
            out += *m_request.body;
        m_socket.write(out);
    }

    void finish() {
        if (m_done)
            return;
        m_done = true;
        m_idle.stop();
        m_socket.abort();
        emit finished();
    }

    void fail(const QString &why) {
        if (m_done)
            return;
        response = HttpResponse{};
        response.error = why;
        finish();
    }

    void read(bool closed) {
        if (m_done)
            return;
        m_idle.start();
        m_buffer += m_socket.readAll();
        if (m_bodyStart < 0 && !readHead())
            return;
        if (m_bodyStart < 0) {
            if (closed)
                fail(QStringLiteral("the connection closed before a reply"));
            return;
        }
        readBody(closed);
    }

    // Reads the status line and headers once they are all there; false once failed.
    bool readHead() {
        for (;;) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > maxHeadBytes) {
                    fail(QStringLiteral("reply head too large"));
                    return false;
                }
                return true;
            }
            const QList<QByteArray> lines = m_buffer.left(end).split('\n');
            const QByteArray statusLine = lines.value(0).trimmed();
            const QList<QByteArray> parts = statusLine.split(' ');
            bool ok = false;
            const int status = parts.value(1).toInt(&ok);
            if (!statusLine.startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
                fail(QStringLiteral("not an HTTP reply"));
                return false;
            }
            if (status < 200 && status != 101) {
                m_buffer.remove(0, end + 4);  // an interim reply: the real one follows
                continue;
            }
            response.status = status;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines[i].trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    response.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
            }
            m_bodyStart = end + 4;
            const QByteArray length = response.header("content-length");
            if (m_request.method == "HEAD" || status == 204 || status == 304) {
                m_framing = Framing::None;
            } else if (response.header("transfer-encoding").toLower().contains("chunked")) {
                m_framing = Framing::Chunked;
            } else if (!length.isEmpty()) {
                m_length = length.toLongLong(&ok);
                if (!ok || m_length < 0) {
                    fail(QStringLiteral("bad content length"));
                    return false;
                }
                if (m_length > m_request.maxReplyBytes) {
                    fail(QStringLiteral("reply too large"));
                    return false;
                }
                m_framing = Framing::Length;
            } else {
                m_framing = Framing::UntilClose;
            }
            return true;
        }
    }

    void readBody(bool closed) {
        const qsizetype have = m_buffer.size() - m_bodyStart;
        switch (m_framing) {
        case Framing::None:
            response.body.clear();
            finish();
            return;
        case Framing::Length:
            if (have >= m_length) {
                response.body = m_buffer.mid(m_bodyStart, m_length);
                finish();
            } else if (closed) {
                fail(QStringLiteral("the connection closed inside the reply"));
            }
            return;
        case Framing::UntilClose:
            if (have > m_request.maxReplyBytes) {
                fail(QStringLiteral("reply too large"));
            } else if (closed) {
                response.body = m_buffer.mid(m_bodyStart);
                finish();
            }
            return;
        case Framing::Chunked:
            readChunks(closed);
            return;
        }
    }

    void readChunks(bool closed) {
        QByteArray body;
        qsizetype pos = m_bodyStart;
        for (;;) {
            const qsizetype lineEnd = m_buffer.indexOf("\r\n", pos);
            if (lineEnd < 0)
                break;
            QByteArray sizeText = m_buffer.mid(pos, lineEnd - pos);
            if (const qsizetype semicolon = sizeText.indexOf(';'); semicolon >= 0)
                sizeText.truncate(semicolon);
            bool ok = false;
            const qint64 size = sizeText.trimmed().toLongLong(&ok, 16);
            if (!ok || size < 0) {
                fail(QStringLiteral("bad chunk"));
                return;
            }
            if (body.size() + size > m_request.maxReplyBytes) {
                fail(QStringLiteral("reply too large"));
                return;
            }
            pos = lineEnd + 2;
            if (size == 0) {
                // Trailers, if any, end with an empty line.
                const qsizetype end = m_buffer.mid(pos, 2) == "\r\n" ? pos : m_buffer.indexOf("\r\n\r\n", pos);
                if (end < 0)
                    break;
                response.body = body;
                finish();
                return;
            }
            if (m_buffer.size() < pos + size + 2)
                break;
            body += m_buffer.mid(pos, size);
            pos += size + 2;
        }
        if (closed)
            fail(QStringLiteral("the connection closed inside the reply"));
    }
};

struct Later {
    void operator()(QObject *o) const { o->deleteLater(); }
};

}  // namespace

QCoro::Task<HttpResponse> exchange(HttpRequest request) {
    for (int redirects = 0;; ++redirects) {
        if (!usable(request.url)) {
            HttpResponse none;
            none.error = QStringLiteral("unusable address");
            co_return none;
        }
        std::unique_ptr<Attempt, Later> attempt(new Attempt(request));
        attempt->start();
        co_await qCoro(attempt.get(), &Attempt::finished);
        HttpResponse response = std::move(attempt->response);

        const QByteArray location = response.header("location");
        if (!isRedirect(response.status) || location.isEmpty())
            co_return response;
        const QUrl target = request.url.resolved(QUrl::fromEncoded(location));
        if (!sameOrigin(target, request.url) || redirects >= request.maxRedirects) {
            response.unfollowedRedirect = true;
            co_return response;
        }
        request.url = target;
        const int status = response.status;
        if (request.method != "HEAD"
            && (status == 303 || ((status == 301 || status == 302) && request.method == "POST"))) {
            // The redirected request asks for the result with GET, without the body.
            request.method = "GET";
            request.body.reset();
            request.headers.removeIf([](const auto &h) { return h.first.toLower() == "content-type"; });
        }
    }
}

}  // namespace platform

#include "NetworkExchange.moc"
