#include "platform/net/http/CurlTransport.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPromise>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <curl/curl.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace platform::http {
namespace {

using Clock = std::chrono::steady_clock;

// Real servers send heads of a few hundred bytes, with lines far shorter than these.
constexpr size_t maxLineBytes = 8 * 1024;   // the status line, each header or trailer line
constexpr qint64 maxHeadBytes = 64 * 1024;  // every head line of a reply, interim replies and trailers included

struct Failure {
    HttpError error;
    QString why;
};

Failure failure(HttpError error, const char *why) { return {error, QString::fromLatin1(why)}; }

// One request on the wire, owned by the engine's thread once handed over.
struct Transfer {
    quint64 id = 0;
    HttpHop hop;
    QPromise<HttpHopReply> promise;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    QByteArray body;
    qint64 headBytes = 0;
    int finalStatus = 0;  // once the head of the final reply is whole
    bool requestSent = false;
    std::optional<Failure> refused;  // why one of our callbacks ended the transfer
    Clock::time_point lastMove;
    curl_off_t uploaded = 0;
    char errors[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }

    // A body announced (Content-Length) longer than its cap is not waited for.
    bool announcedTooLong() const {
        curl_off_t length = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        return length > hop.request.maxReplyBytes;
    }

    // Ends the transfer from a callback: libcurl then stops it with an error of its own,
    // which `refused` stands in for.
    size_t refuse(HttpError error, const char *why) {
        refused = failure(error, why);
        return 0;
    }
};

size_t onHeader(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    t->lastMove = Clock::now();
    if (bytes > maxLineBytes)
        return t->refuse(HttpError::TooLarge, "a line of the reply is longer than its cap");
    t->headBytes += qint64(bytes);
    if (t->headBytes > maxHeadBytes)
        return t->refuse(HttpError::TooLarge, "the reply's head is longer than its cap");
    // The blank line that ends a head: a final reply's status stands from here on, whatever
    // happens to its body.
    if ((bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n')) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 200 && t->finalStatus == 0) {
            t->finalStatus = int(status);
            if (t->hop.request.method != "HEAD" && t->announcedTooLong())
                return t->refuse(HttpError::TooLarge, "the reply's body is longer than its cap");
        }
    }
    return bytes;
}

size_t onBody(char *data, size_t size, size_t count, void *user) {
    auto *t = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    t->lastMove = Clock::now();
    if (t->body.size() + qint64(bytes) > t->hop.request.maxReplyBytes || (t->body.isEmpty() && t->announcedTooLong()))
        return t->refuse(HttpError::TooLarge, "the reply's body is longer than its cap");
    t->body.append(data, qsizetype(bytes));
    return bytes;
}

// Called each time the request is about to go out on a connection. libcurl sends a request
// again on a new connection when a kept-alive one closes before any reply, as HTTP allows for
// GET and HEAD; a request that must go on a new connection of its own (a submission) goes out
// once at most: the server may well have read it, so a second call ends the transfer.
int onRequest(void *user, char *, char *, int, int) {
    auto *t = static_cast<Transfer *>(user);
    t->lastMove = Clock::now();
    if (t->requestSent && t->hop.freshConnection) {
        t->refused = failure(HttpError::Dropped, "the connection closed before a reply; the request is not sent again");
        return CURL_PREREQFUNC_ABORT;
    }
    t->requestSent = true;
    return CURL_PREREQFUNC_OK;
}

int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
    auto *t = static_cast<Transfer *>(user);
    if (uploaded != t->uploaded) {
        t->uploaded = uploaded;
        t->lastMove = Clock::now();
    }
    return 0;
}

Failure failureOf(CURLcode code, const Transfer &t) {
    const QString why = t.errors[0] ? QString::fromUtf8(t.errors) : QString::fromUtf8(curl_easy_strerror(code));
    const auto as = [&why](HttpError error) { return Failure{error, why}; };
    switch (code) {
    case CURLE_URL_MALFORMAT:
        return as(HttpError::BadAddress);
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_PROXY:
        return as(HttpError::Unreachable);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
        return as(HttpError::Tls);
    case CURLE_OPERATION_TIMEDOUT:
        return failure(HttpError::TimedOut, "the request's time ran out");
    // A reply that does not begin as HTTP/1.x or HTTP/2 does (libcurl takes it for HTTP/0.9,
    // which it refuses), or whose framing is broken.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
        return as(HttpError::Malformed);
    // libcurl's own cap on one head line.
    case CURLE_OUT_OF_MEMORY:
        return as(HttpError::TooLarge);
    case CURLE_GOT_NOTHING:
        return failure(HttpError::Dropped, "the connection closed before a reply");
    case CURLE_PARTIAL_FILE:
        return failure(HttpError::Dropped, "the connection closed inside the reply");
    case CURLE_RECV_ERROR:
        // Broken chunks are reported as a failed read; a chunk-size line longer than any
        // size is a line past its cap.
        if (why.contains(QLatin1String("chunked-encoding")))
            return as(why.contains(QLatin1String("Too long")) ? HttpError::TooLarge : HttpError::Malformed);
        return as(t.requestSent ? HttpError::Dropped : HttpError::Unreachable);
    default:
        return as(t.requestSent ? HttpError::Dropped : HttpError::Unreachable);
    }
}

HttpHeaders headersOf(CURL *easy) {
    HttpHeaders headers;
    curl_header *previous = nullptr;
    while (curl_header *h = curl_easy_nextheader(easy, CURLH_HEADER, -1, previous)) {
        headers.append({QByteArray(h->name).toLower(), QByteArray(h->value)});
        previous = h;
    }
    return headers;
}

void finish(Transfer &t, HttpHopReply reply) {
    t.promise.addResult(std::move(reply));
    t.promise.finish();
}

void finish(Transfer &t, const Failure &f) {
    HttpHopReply reply;
    reply.response.error = f.error;
    reply.response.errorText = f.why;
    finish(t, std::move(reply));
}

void complete(Transfer &t, CURLcode code) {
    HttpHopReply reply;
    HttpResponse &response = reply.response;
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        if (status <= 0)
            return finish(t, failure(HttpError::Malformed, "not an HTTP reply"));
        response.status = int(status);
        response.body = std::move(t.body);
        response.headers = headersOf(t.easy);
        char *location = nullptr;
        if (curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            reply.redirect = QUrl::fromEncoded(QByteArray(location));
        return finish(t, std::move(reply));
    }
    const Failure f = t.refused ? *t.refused : failureOf(code, t);
    response.error = f.error;
    response.errorText = f.why;
    if (f.error == HttpError::TooLarge && t.finalStatus != 0) {
        // The reply did arrive; only its body is not kept.
        response.status = t.finalStatus;
        response.headers = headersOf(t.easy);
    }
    finish(t, std::move(reply));
}

Q_LOGGING_CATEGORY(lcTrust, "brimlow.net")

// The whole certificates in `pem`, as PEM again. A broken one or other text is left out: it
// would otherwise make every connection fail its TLS set-up. Kept for the text last given,
// since every request carries it.
QByteArray wholeCertificates(const QByteArray &pem) {
    static std::mutex mutex;
    static QByteArray lastText;
    static QByteArray lastCertificates;
    const std::lock_guard lock(mutex);
    if (!lastText.isNull() && pem == lastText)
        return lastCertificates;
    QByteArray out;
    BIO *in = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    BIO *written = BIO_new(BIO_s_mem());
    while (in && written) {
        const size_t before = BIO_ctrl_pending(in);
        X509 *certificate = PEM_read_bio_X509(in, nullptr, nullptr, nullptr);
        if (certificate) {
            PEM_write_bio_X509(written, certificate);
            X509_free(certificate);
            continue;
        }
        const unsigned long error = ERR_peek_last_error();
        ERR_clear_error();
        // Past the last block, or stuck: done. Else a broken block: the next may be whole.
        if (ERR_GET_REASON(error) == PEM_R_NO_START_LINE || BIO_ctrl_pending(in) == before || BIO_eof(in))
            break;
    }
    if (written) {
        char *data = nullptr;
        const long length = BIO_get_mem_data(written, &data);
        out = QByteArray(data, qsizetype(length));
    }
    BIO_free(written);
    BIO_free(in);
    if (out.isEmpty())
        qCWarning(lcTrust, "Network: the extra certificate authority file holds no whole PEM certificate; nothing added");
    lastText = pem;
    lastCertificates = out;
    return out;
}

// The system's authorities from the folder libcurl was built with (Debian's /etc/ssl/certs,
// kept by ca-certificates), looked up by hash as a chain needs them rather than parsed whole
// for every connection; the configured extra ones come in addition, never instead.
void trust(CURL *easy, CURLoption path, CURLoption file, CURLoption blob, const HttpHop &hop) {
    const curl_version_info_data *info = curl_version_info(CURLVERSION_NOW);
    if (info && info->capath && *info->capath) {
        curl_easy_setopt(easy, file, static_cast<char *>(nullptr));
        curl_easy_setopt(easy, path, info->capath);
    }
    if (hop.extraAuthorities.isEmpty())
        return;
    const QByteArray certificates = wholeCertificates(hop.extraAuthorities);
    if (!certificates.isEmpty()) {
        curl_blob pem{const_cast<char *>(certificates.constData()), size_t(certificates.size()), CURL_BLOB_COPY};
        curl_easy_setopt(easy, blob, &pem);
    }
}

bool isAnyOf(const QByteArray &lowerName, std::initializer_list<const char *> names) {
    return std::any_of(names.begin(), names.end(), [&](const char *n) { return lowerName == n; });
}

// The easy handle for a transfer; false (and the transfer finished) when libcurl refuses.
bool prepare(Transfer &t, CURLSH *share) {
    t.easy = curl_easy_init();
    if (!t.easy) {
        finish(t, failure(HttpError::Unreachable, "libcurl could not start a request"));
        return false;
    }
    CURL *e = t.easy;
    const HttpRequest &r = t.hop.request;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errors);
    curl_easy_setopt(e, CURLOPT_URL, r.url.toEncoded().constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // A request ended early does not wait for its resolver thread.
    curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(e, CURLOPT_SHARE, share);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, t.hop.freshConnection ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    trust(e, CURLOPT_CAPATH, CURLOPT_CAINFO, CURLOPT_CAINFO_BLOB, t.hop);
    trust(e, CURLOPT_PROXY_CAPATH, CURLOPT_PROXY_CAINFO, CURLOPT_PROXY_CAINFO_BLOB, t.hop);

    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, onRequest);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);

    bool typed = false;
    bool expects = false;
    for (const auto &[name, value] : r.headers) {
        const QByteArray lower = name.toLower();
        if (isAnyOf(lower, {"host", "connection", "content-length", "transfer-encoding"}))
            continue;
        typed = typed || lower == "content-type";
        expects = expects || lower == "expect";
        // "name;" is libcurl's way of sending a header with an empty value.
        const QByteArray line = value.isEmpty() ? name + ';' : name + ": " + value;
        t.headers = curl_slist_append(t.headers, line.constData());
    }
    // libcurl would label a body as a form, and hold a larger one back for a "100 Continue".
    if (r.body && !typed)
        t.headers = curl_slist_append(t.headers, "Content-Type:");
    if (!expects)
        t.headers = curl_slist_append(t.headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);

    if (r.method == "HEAD") {
        curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
        // Servers that send a body after a HEAD reply anyway would leave it on the
        // connection for the next request to read as its reply.
        curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    } else if (r.body) {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body->size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body->constData());
        if (r.method != "POST")
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.constData());
    } else if (r.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.constData());
    }
    t.lastMove = Clock::now();
    return true;
}

}  // namespace

struct CurlTransport::Engine {
    std::mutex mutex;
    std::vector<std::unique_ptr<Transfer>> incoming;
    std::vector<quint64> cancelled;
    bool started = false;
    bool stopping = false;
    CURLM *multi = nullptr;  // while the thread runs
    std::thread thread;
    std::atomic<quint64> nextId{1};

    void submit(std::unique_ptr<Transfer> t) {
        std::unique_lock lock(mutex);
        if (stopping) {
            lock.unlock();
            finish(*t, failure(HttpError::Cancelled, "the app is closing"));
            return;
        }
        if (!started) {
            started = true;
            thread = std::thread([this] { run(); });
        }
        incoming.push_back(std::move(t));
        if (multi)
            curl_multi_wakeup(multi);
    }

    void cancel(quint64 id) {
        std::lock_guard lock(mutex);
        cancelled.push_back(id);
        if (multi)
            curl_multi_wakeup(multi);
    }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            if (multi)
                curl_multi_wakeup(multi);
        }
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
            thread.join();
    }

    void run() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        CURLM *m = curl_multi_init();
        CURLSH *share = curl_share_init();
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_multi_setopt(m, CURLMOPT_MAXCONNECTS, 16L);
        {
            std::lock_guard lock(mutex);
            multi = m;
        }
        std::vector<std::unique_ptr<Transfer>> active;
        const auto end = [&](std::size_t i, const std::optional<Failure> &f, CURLcode code) {
            Transfer &t = *active[i];
            curl_multi_remove_handle(m, t.easy);
            if (f)
                finish(t, *f);
            else
                complete(t, code);
            active.erase(active.begin() + qsizetype(i));
        };
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> added;
            std::vector<quint64> ended;
            bool stop = false;
            {
                std::lock_guard lock(mutex);
                std::swap(added, incoming);
                std::swap(ended, cancelled);
                stop = stopping;
            }
            for (auto &t : added) {
                if (!prepare(*t, share))
                    continue;
                if (curl_multi_add_handle(m, t->easy) != CURLM_OK) {
                    finish(*t, failure(HttpError::Unreachable, "libcurl could not start a request"));
                    continue;
                }
                active.push_back(std::move(t));
            }
            for (const quint64 id : ended) {
                for (std::size_t i = 0; i < active.size(); ++i) {
                    if (active[i]->id == id) {
                        end(i, failure(HttpError::Cancelled, "the request was dropped"), CURLE_OK);
                        break;
                    }
                }
            }
            if (stop)
                break;

            int running = 0;
            curl_multi_perform(m, &running);
            int left = 0;
            while (CURLMsg *message = curl_multi_info_read(m, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                for (std::size_t i = 0; i < active.size(); ++i) {
                    if (active[i]->easy == message->easy_handle) {
                        end(i, std::nullopt, message->data.result);
                        break;
                    }
                }
            }

            // The exchange's deadline and the idle limit, and how long to wait for either.
            const auto now = Clock::now();
            qint64 wait = 60000;
            for (std::size_t i = 0; i < active.size();) {
                const Transfer &t = *active[i];
                const qint64 idleLeft = std::chrono::duration_cast<std::chrono::milliseconds>(
                                            t.lastMove + t.hop.request.idleTimeout - now)
                                            .count();
                if (t.hop.deadline.hasExpired()) {
                    end(i, failure(HttpError::TimedOut, "the request's time ran out"), CURLE_OK);
                } else if (idleLeft <= 0) {
                    end(i, failure(HttpError::TimedOut, "nothing moved for the idle limit"), CURLE_OK);
                } else {
                    wait = std::min({wait, idleLeft, std::max<qint64>(1, t.hop.deadline.remainingTime())});
                    ++i;
                }
            }
            curl_multi_poll(m, nullptr, 0, int(wait), nullptr);
        }

        for (auto &t : active) {
            curl_multi_remove_handle(m, t->easy);
            finish(*t, failure(HttpError::Cancelled, "the app is closing"));
        }
        active.clear();
        std::vector<std::unique_ptr<Transfer>> late;
        {
            std::lock_guard lock(mutex);
            multi = nullptr;
            std::swap(late, incoming);
        }
        for (auto &t : late)
            finish(*t, failure(HttpError::Cancelled, "the app is closing"));
        curl_multi_cleanup(m);
        curl_share_cleanup(share);
    }
};

namespace {

// Engines still running when the application object goes: stopped then, while the rest of
// the process is still whole.
std::mutex registryMutex;
std::vector<std::weak_ptr<CurlTransport::Engine>> registry;

void stopAll() {
    std::vector<std::weak_ptr<CurlTransport::Engine>> engines;
    {
        std::lock_guard lock(registryMutex);
        std::swap(engines, registry);
    }
    for (const auto &weak : engines) {
        if (const auto engine = weak.lock())
            engine->stop();
    }
}

}  // namespace

CurlTransport::CurlTransport() : m_engine(std::make_shared<Engine>()) {
    std::lock_guard lock(registryMutex);
    if (registry.empty())
        qAddPostRoutine(stopAll);
    registry.push_back(m_engine);
}

CurlTransport::~CurlTransport() { m_engine->stop(); }

QFuture<HttpHopReply> CurlTransport::send(const HttpHop &hop, quint64 *id) {
    auto t = std::make_unique<Transfer>();
    t->id = m_engine->nextId++;
    t->hop = hop;
    t->hop.request.context = nullptr;  // the caller's; never looked at here
    t->promise.start();
    QFuture<HttpHopReply> future = t->promise.future();
    if (id)
        *id = t->id;
    m_engine->submit(std::move(t));
    return future;
}

void CurlTransport::cancel(quint64 id) { m_engine->cancel(id); }

}  // namespace platform::http
