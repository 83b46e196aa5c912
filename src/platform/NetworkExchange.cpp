/*
 * Sends an HTTP/1.1 request over a connection of its own and returns the reply, following
 * redirects that stay on the same origin. exchange() is the loop: for each hop it makes an
 * Attempt, which owns the socket and two timers, writes the text built by requestHead() and hands
 * arriving bytes to a ReplyReader, a state machine that knows nothing of sockets. The reader
 * answers more, done or failed, and the attempt turns the outcome into one response and one
 * finished signal. Failures come back inside the response. One deadline spans all hops, while the
 * idle limit starts afresh with each connection.
 */
#include "platform/NetworkExchange.h"

#include "platform/Network.h"

#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QSslSocket>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace platform {

// Appends the content-type header without looking for an earlier one, so call it once per request
// and do not add that header by hand as well.
void HttpRequest::setJsonBody(const QJsonObject &json) {
    headers.append({QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json")});
    body = QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// Gives the first match when a header is repeated. The comparison is exact, which works because
// ReplyReader stores names in lower case; an absent header and an empty one both test as empty.
QByteArray HttpResponse::header(const QByteArray &lowerCaseName) const {
    for (const auto &[name, value] : headers) {
        if (name == lowerCaseName)
            return value;
    }
    return {};
}

namespace {

// Real servers send heads of a few hundred bytes, with lines far shorter than these.
constexpr qsizetype maxLineBytes = 8 * 1024;   // the status line, each header, chunk-size or trailer line
constexpr qsizetype maxHeadBytes = 64 * 1024;  // every head line of a reply, interim replies and trailers included
constexpr qint64 readBlockBytes = 64 * 1024;   // read from the socket at a time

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
    // QUrl gives an IPv6 host without its brackets, and the Host header needs them to tell address
    // from port: ::1 with port 8080 becomes [::1]:8080.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());

    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto &[name, value] : request.headers) {
        // These four are written here or not at all: a caller's own value could contradict the
        // body's real size or the one-request connection, and the server would then misjudge where
        // the request ends.
        const QByteArray lower = name.toLower();
        if (lower == "host" || lower == "connection" || lower == "content-length"
            || lower == "transfer-encoding")
            continue;
        head += name + ": " + value + "\r\n";
    }
    // Tests whether a body is present, not whether it has bytes: an empty body still sends
    // Content-Length: 0, and a request without one sends no length.
    if (request.body)
        head += "Content-Length: " + QByteArray::number(request.body->size()) + "\r\n";
    // Asks the server to close after the reply. A reply with neither a length nor chunks ends only
    // at that close, so without this it could hang until the idle limit.
    head += "Connection: close\r\n\r\n";
    return head;
}

bool isHex(const QByteArray &text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Reads one reply as its bytes arrive. Each byte is looked at once: a line is searched for
// its end only in the bytes that are new, and the body is appended, never rebuilt.
class ReplyReader {
public:
    enum class Progress { More, Done, Failed };

    ReplyReader(bool headRequest, qint64 maxBody) : m_headRequest(headRequest), m_maxBody(maxBody) {}

    HttpResponse response;  // the status is set once the final head is in
    HttpError error = HttpError::None;
    QString why;

    // Consumes a block of any size, cut anywhere: body states take bytes in bulk, the other states
    // gather one line at a time in m_line. All progress lives in the members, so a line or chunk
    // split between two calls resumes where it stopped.
    Progress feed(const char *data, qsizetype size) {
        qsizetype pos = 0;
        while (pos < size) {
            switch (m_state) {
            case State::Done:
                return Progress::Done;  // anything after the reply is not ours to read
            case State::Body:
            case State::ChunkData: {
                // Never takes more than the body or chunk still lacks, so bytes after it stay for
                // the next state. With 10 bytes left and 25 in the block, 10 are appended and the
                // other 15 go round the loop again.
                const qsizetype take = qsizetype(std::min<qint64>(m_left, size - pos));
                response.body.append(data + pos, take);
                pos += take;
                m_left -= take;
                if (m_left == 0) {
                    if (m_state == State::Body) {
                        m_state = State::Done;
                        return Progress::Done;
                    }
                    m_state = State::ChunkEnd;
                }
                break;
            }
            case State::UntilClose:
                if (response.body.size() + (size - pos) > m_maxBody)
                    return fail(HttpError::TooLarge, "the reply's body is longer than its cap");
                response.body.append(data + pos, size - pos);
                pos = size;
                break;
            default: {
                const char *start = data + pos;
                const auto *newline = static_cast<const char *>(std::memchr(start, '\n', size_t(size - pos)));
                const qsizetype take = newline ? newline - start + 1 : size - pos;
                // Checked before appending and counting the line end, so a peer that never sends a
                // newline cannot grow m_line beyond the cap.
                if (m_line.size() + take > maxLineBytes)
                    return fail(HttpError::TooLarge, "a line of the reply is longer than its cap");
                // Chunk-size lines and the line ends after chunks stay out of the head total: a
                // long body in many small chunks would otherwise use up the head's cap.
                if (m_state != State::ChunkSize && m_state != State::ChunkEnd) {
                    m_headBytes += take;
                    if (m_headBytes > maxHeadBytes)
                        return fail(HttpError::TooLarge, "the reply's head is longer than its cap");
                }
                m_line.append(start, take);
                pos += take;
                if (!newline)
                    break;
                // Empties m_line before the line is handled, so the next line starts clean
                // whatever state line() moves to. A bare newline is accepted as a line end as well
                // as CR LF.
                QByteArray whole = std::exchange(m_line, {});
                whole.chop(whole.endsWith("\r\n") ? 2 : 1);
                if (const Progress p = line(whole); p != Progress::More)
                    return p;
            }
            }
        }
        return m_state == State::Done ? Progress::Done : Progress::More;
    }

    // The connection ended.
    Progress closed() {
        // Only a body of undeclared length may end with the connection. In the other unfinished
        // states the reply is cut short, and it is reported as dropped rather than returned as if
        // complete.
        switch (m_state) {
        case State::Done:
            return Progress::Done;
        case State::UntilClose:
            m_state = State::Done;
            return Progress::Done;
        case State::StatusLine:
            // m_headBytes is never reset, so zero means that not one byte came. A close after an
            // interim reply also finds this state, but counts as inside the reply.
            if (m_headBytes == 0)
                return fail(HttpError::Dropped, "the connection closed before a reply");
            break;
        default:
            break;
        }
        return fail(HttpError::Dropped, "the connection closed inside the reply");
    }

private:
    enum class State { StatusLine, Header, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClose, Done };
    State m_state = State::StatusLine;
    bool m_headRequest;
    qint64 m_maxBody;
    QByteArray m_line;        // the line being read, without its end yet
    qsizetype m_headBytes = 0;
    qint64 m_left = 0;        // bytes still to come of the body or the chunk
    int m_status = 0;         // of the head being read

    Progress fail(HttpError e, const char *text) {
        error = e;
        why = QString::fromLatin1(text);
        return Progress::Failed;
    }

    Progress line(const QByteArray &text) {
        switch (m_state) {
        case State::StatusLine:
            return statusLine(text);
        case State::Header:
            if (text.isEmpty())
                return headEnded();
            // A line without a colon, or with nothing before it, is skipped without failing the
            // reply. Lower-casing the name here is what lets header() compare exactly.
            if (const qsizetype colon = text.indexOf(':'); colon > 0)
                response.headers.append({text.left(colon).trimmed().toLower(), text.mid(colon + 1).trimmed()});
            return Progress::More;
        case State::ChunkSize:
            return chunkSize(text);
        case State::ChunkEnd:
            // The data of a chunk is followed by an empty line. Anything else there means the size
            // and the data disagree, and reading on would take body bytes for a chunk size.
            if (!text.isEmpty())
                return fail(HttpError::Malformed, "a chunk is longer than its size");
            m_state = State::ChunkSize;
            return Progress::More;
        case State::Trailer:
            if (text.isEmpty()) {
                m_state = State::Done;
                return Progress::Done;
            }
            return Progress::More;  // trailers are not used
        default:
            return Progress::More;
        }
    }

    // "HTTP/1.x 200 Reason"
    Progress statusLine(const QByteArray &text) {
        if (text.isEmpty())
            return Progress::More;  // a stray line end before the reply is allowed
        // The layout is fixed: "HTTP/1.1" fills positions 0 to 7, a space is at 8 and the code at
        // 9 to 11. The text must then end, or go on with a space at 12, so "HTTP/1.1 2000" is
        // refused.
        const bool shaped = text.startsWith("HTTP/1.") && text.size() >= 12 && text.at(8) == ' '
                            && (text.size() == 12 || text.at(12) == ' ');
        bool ok = false;
        const int status = shaped ? text.mid(9, 3).toInt(&ok) : 0;
        if (!ok || status < 100 || !std::isdigit(static_cast<unsigned char>(text.at(9))))
            return fail(HttpError::Malformed, "not an HTTP reply");
        m_status = status;
        // Drops the headers of an interim reply, so that they cannot mix with those of the final
        // one.
        response.headers.clear();
        m_state = State::Header;
        return Progress::More;
    }

    Progress headEnded() {
        if (m_status < 200 && m_status != 101) {
            m_state = State::StatusLine;  // an interim reply: the real one follows
            return Progress::More;
        }
        response.status = m_status;
        // These replies have no body, even when their headers declare a length; waiting for one
        // would end in a timeout or a dropped connection.
        if (m_headRequest || m_status == 204 || m_status == 304) {
            m_state = State::Done;
            return Progress::Done;
        }
        // Looked at before the content length, because chunked framing overrides a length sent
        // beside it.
        if (response.header("transfer-encoding").toLower().contains("chunked")) {
            m_state = State::ChunkSize;
            return Progress::More;
        }
        const QByteArray length = response.header("content-length");
        if (length.isEmpty()) {
            m_state = State::UntilClose;
            return Progress::More;
        }
        bool ok = false;
        m_left = length.toLongLong(&ok);
        if (!ok || m_left < 0)
            return fail(HttpError::Malformed, "the reply's content length is not a length");
        // Refused on the declared length, before any of the body is read. A body of exactly the
        // cap is allowed.
        if (m_left > m_maxBody)
            return fail(HttpError::TooLarge, "the reply's body is longer than its cap");
        // A zero length must finish here: the Body state completes only after taking bytes, and
        // none would come.
        m_state = m_left == 0 ? State::Done : State::Body;
        return m_left == 0 ? Progress::Done : Progress::More;
    }

    Progress chunkSize(const QByteArray &text) {
        // Cuts off a chunk extension before reading the hexadecimal size: "1a;name=x" becomes
        // "1a", which is 26 bytes.
        QByteArray digits = text;
        if (const qsizetype extension = digits.indexOf(';'); extension >= 0)
            digits.truncate(extension);
        digits = digits.trimmed();
        // Fifteen hexadecimal digits are at most 60 bits, so the conversion cannot overflow a
        // qint64, nor can adding the body's size below. The test for empty is needed because
        // isHex() accepts an empty text.
        if (digits.isEmpty() || digits.size() > 15 || !isHex(digits))
            return fail(HttpError::Malformed, "a chunk size is not a number");
        const qint64 size = digits.toLongLong(nullptr, 16);
        if (size == 0) {
            m_state = State::Trailer;
            return Progress::More;
        }
        // Counts the chunks already stored together with the announced one, so the cap holds for
        // the whole body and is applied before the chunk's data is read.
        if (response.body.size() + size > m_maxBody)
            return fail(HttpError::TooLarge, "the reply's body is longer than its cap");
        m_left = size;
        m_state = State::ChunkData;
        return Progress::More;
    }
};

// One connection carrying one request and its reply.
class Attempt : public QObject {
    Q_OBJECT
public:
    Attempt(const HttpRequest &request, const QDeadlineTimer &deadline)
        : m_request(request), m_reader(request.method == "HEAD", request.maxReplyBytes) {
        m_idle.setSingleShot(true);
        m_idle.setInterval(m_request.idleTimeout);
        connect(&m_idle, &QTimer::timeout, this, [this] { fail(HttpError::TimedOut, "nothing moved for the idle limit"); });
        // Runs for what is left of the exchange's deadline, not the full timeout, so a chain of
        // redirects cannot stretch the total time.
        m_deadline.setSingleShot(true);
        m_deadline.setInterval(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
        connect(&m_deadline, &QTimer::timeout, this, [this] { fail(HttpError::TimedOut, "the request's time ran out"); });
        // A plain connection can send at once. Over TLS the request waits for encrypted, so none
        // of it is written before the handshake has succeeded.
        connect(&m_socket, &QSslSocket::connected, this, [this] {
            m_connected = true;
            m_idle.start();
            if (!m_tls)
                send();
        });
        connect(&m_socket, &QSslSocket::encrypted, this, [this] { send(); });
        connect(&m_socket, &QSslSocket::readyRead, this, [this] { read(); });
        // Outgoing bytes count as movement too, so a large upload that keeps advancing is not
        // taken for an idle connection.
        connect(&m_socket, &QSslSocket::bytesWritten, this, [this] { m_idle.start(); });
        connect(&m_socket, &QSslSocket::encryptedBytesWritten, this, [this] { m_idle.start(); });
        connect(&m_socket, &QSslSocket::disconnected, this, [this] { closed(); });
        connect(&m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            socketFailed(error);
        });
        // TLS errors are never ignored: the handshake fails and errorOccurred reports it.
        if (QObject *context = m_request.context.data())
            connect(context, &QObject::destroyed, this, [this] { fail(HttpError::Cancelled, "the request was dropped"); });
    }

    void start() {
        const QUrl &url = m_request.url;
        m_tls = url.scheme() == QLatin1String("https");
        m_idle.start();
        m_deadline.start();
        if (m_tls) {
            // Must come before the connect call, since the handshake uses the configuration the
            // socket has by then.
            m_socket.setSslConfiguration(sslConfiguration());
            m_socket.connectToHostEncrypted(url.host(), quint16(portOf(url)));
        } else {
            m_socket.connectToHost(url.host(), quint16(portOf(url)));
        }
    }

    bool done() const { return m_done; }
    HttpResponse response;

signals:
    void finished();

private:
    HttpRequest m_request;
    ReplyReader m_reader;
    QSslSocket m_socket;
    QTimer m_idle;
    QTimer m_deadline;
    bool m_tls = false;
    bool m_connected = false;
    bool m_done = false;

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
        // Set before abort(), which can emit disconnected and so re-enter closed(); the flag turns
        // that call into nothing. The signal goes last because its receiver takes the response,
        // which must be complete by then.
        m_done = true;
        m_idle.stop();
        m_deadline.stop();
        m_socket.abort();
        emit finished();
    }

    void succeed() {
        if (m_done)
            return;
        response = std::move(m_reader.response);
        finish();
    }

    void fail(HttpError error, const QString &why) {
        if (m_done)
            return;
        response = HttpResponse{};
        response.error = error;
        response.errorText = why;
        if (error == HttpError::TooLarge && m_reader.response.status != 0) {
            // The reply did arrive; only its body is not kept.
            response.status = m_reader.response.status;
            response.headers = m_reader.response.headers;
        }
        finish();
    }
    void fail(HttpError error, const char *why) { fail(error, QString::fromLatin1(why)); }

    void handle(ReplyReader::Progress progress) {
        if (progress == ReplyReader::Progress::Done)
            succeed();
        else if (progress == ReplyReader::Progress::Failed)
            fail(m_reader.error, m_reader.why);
    }

    void read() {
        if (m_done)
            return;
        m_idle.start();
        // Drains the buffer, since readyRead is not repeated for bytes already there. m_done is
        // tested on each round because handling a block can end the attempt and abort the socket.
        while (!m_done && m_socket.bytesAvailable() > 0) {
            const QByteArray data = m_socket.read(readBlockBytes);
            if (data.isEmpty())
                break;
            handle(m_reader.feed(data.constData(), data.size()));
        }
    }

    void closed() {
        // The last bytes may still sit in the socket's buffer, so they are read before the close
        // is judged. Otherwise a complete reply could be reported as dropped.
        read();
        if (!m_done)
            handle(m_reader.closed());
    }

    void socketFailed(QAbstractSocket::SocketError error) {
        switch (error) {
        case QAbstractSocket::RemoteHostClosedError:
            // A close by the server is a normal end for a body without a length, so the reader
            // decides whether it is an error. The disconnected signal that follows finds the
            // attempt done.
            closed();
            return;
        case QAbstractSocket::SslHandshakeFailedError:
        case QAbstractSocket::SslInternalError:
        case QAbstractSocket::SslInvalidUserDataError:
            fail(HttpError::Tls, m_socket.errorString());
            return;
        case QAbstractSocket::SocketTimeoutError:
            fail(HttpError::TimedOut, m_socket.errorString());
            return;
        default:
            // The same socket error means different things to the caller: before a connection
            // existed the host was unreachable, afterwards the exchange was cut off.
            fail(m_connected ? HttpError::Dropped : HttpError::Unreachable, m_socket.errorString());
            return;
        }
    }
};

// Deletes through the event loop. The coroutine resumes from the attempt's own finished signal, so
// deleting directly would destroy the object while its code is still on the stack.
struct Later {
    void operator()(QObject *o) const { o->deleteLater(); }
};

HttpResponse failed(HttpError error, const char *why) {
    HttpResponse response;
    response.error = error;
    response.errorText = QString::fromLatin1(why);
    return response;
}

}  // namespace

QCoro::Task<HttpResponse> exchange(HttpRequest request) {
    const QDeadlineTimer deadline(request.timeout);
    // Remembered at the start, because a null context later on has two meanings: none was ever
    // given, or the one given has been destroyed. Only the second cancels the request.
    const bool cancellable = !request.context.isNull();
    for (int redirects = 0;; ++redirects) {
        if (!usable(request.url))
            co_return failed(HttpError::BadAddress, "not an http or https address with a host");
        if (cancellable && request.context.isNull())
            co_return failed(HttpError::Cancelled, "the request was dropped");
        if (deadline.hasExpired())
            co_return failed(HttpError::TimedOut, "the request's time ran out");
        std::unique_ptr<Attempt, Later> attempt(new Attempt(request, deadline));
        attempt->start();
        // An attempt can finish inside start(). Its signal has then already gone, and waiting for
        // it would never end.
        if (!attempt->done())
            co_await qCoro(attempt.get(), &Attempt::finished);
        HttpResponse response = std::move(attempt->response);

        const QByteArray location = response.header("location");
        if (response.error != HttpError::None || !isRedirect(response.status) || location.isEmpty())
            co_return response;
        const QUrl target = request.url.resolved(QUrl::fromEncoded(location));
        // With maxRedirects at 3, three redirects are followed and a fourth is returned as it
        // came, flagged, with no error set. The same goes for a target on another origin, which
        // the caller must decide about.
        if (!sameOrigin(target, request.url) || redirects >= request.maxRedirects) {
            response.unfollowedRedirect = true;
            co_return response;
        }
        request.url = target;
        const int status = response.status;
        // A POST answered with 301 or 302 becomes a GET, as does any method but HEAD after 303. A
        // PUT answered with 302, or any request answered with 307 or 308, is repeated with its
        // method and body.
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
