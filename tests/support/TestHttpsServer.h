#pragma once
// A scripted HTTPS server on 127.0.0.1 for tests of network clients, and the engine of the
// brimlow-backend program.
//
// The certificate authority is made when first needed, once per process, so every server in
// a process shares it: point platform::Config's extraCaFile at caFile() and call
// platform::reloadNetworkTrust(). Its server certificate names 127.0.0.1 (IP) and localhost.
//
//   TestHttpsServer server;
//   QVERIFY(server.start());
//   server.route("POST", "/v1/reset/send", [](const TestHttpsServer::Request &r) {
//       return TestHttpsServer::Reply{200, R"({"ok":true})"};
//   });
//   server.enqueue("POST", "/v1/reset/send", {.action = TestHttpsServer::Reply::Drop});
//
// Hostile replies for the clients' limits: a reply that drips (dripMs), raw bytes that are
// not a well-formed reply (Raw), and one that never ends (Raw with `repeat`).
//
// Every reply closes its connection (Connection: close), unless keep-alive is turned on: then
// replies keep it open for the client's next request. Request paths are matched exactly, as
// sent on the wire (still percent-encoded), without the query.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class QSslServer;
class QSslSocket;

class TestHttpsServer : public QObject {
    Q_OBJECT
public:
    struct Request {
        QByteArray method;
        QString path;                          // raw path, without the query
        QString query;                         // raw query, without the "?"
        QMap<QByteArray, QByteArray> headers;  // lower-case names
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;  // "content-type: application/json" unless given
        int delayMs = 0;
        // Respond: the reply above. Drop: the connection is cut without a reply. Stall: no
        // reply, the connection stays open. Raw: `body` goes out as it is (no status line, no
        // headers), then the connection closes, unless `repeat` is given: then `repeat` is
        // sent again and again for as long as the client reads.
        enum Action { Respond, Drop, Stall, Raw } action = Respond;
        QByteArray repeat;
        // Respond and Raw: the bytes go out one at a time, this far apart.
        int dripMs = 0;

        // `bytes` as they are, then `repeat` for as long as the client reads (when given).
        static Reply raw(const QByteArray &bytes, const QByteArray &repeat = {}) {
            Reply r;
            r.action = Raw;
            r.body = bytes;
            r.repeat = repeat;
            return r;
        }
    };
    using Handler = std::function<Reply(const Request &)>;

    explicit TestHttpsServer(QObject *parent = nullptr);
    ~TestHttpsServer() override;

    // Listens on 127.0.0.1 (port 0: any free port). False when the port is taken or TLS
    // cannot be set up; errorString() says why.
    bool start(quint16 port = 0);
    void stop();  // closes every connection, stalled ones included
    bool isListening() const;
    quint16 port() const;
    QUrl baseUrl() const;  // https://127.0.0.1:<port>
    QString caFile() const;  // the authority's certificate, written to a temporary folder when first asked for
    static QByteArray caPem();  // the authority's certificate, PEM
    QString errorString() const { return m_error; }

    void route(const QByteArray &method, const QString &path, Handler handler);
    // Queued replies for (method, path) are used in order before the route's handler.
    void enqueue(const QByteArray &method, const QString &path, const Reply &reply);

    QList<Request> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // Replies that keep their connection open (off: each reply closes it).
    void setKeepAlive(bool on) { m_keepAlive = on; }
    // Connections accepted since start() or the last clearConnections().
    int connections() const { return m_connections; }
    void clearConnections() { m_connections = 0; }

signals:
    // After a request was recorded, before it is answered.
    void requestReceived(const TestHttpsServer::Request &request);

private:
    struct Connection;
    void onPending();
    void onReadyRead(QSslSocket *socket);
    void answer(QSslSocket *socket, const Request &request);
    static QByteArray replyBytes(const Reply &reply, bool keepAlive);
    static void send(QSslSocket *socket, const Reply &reply, bool keepAlive);

    QSslServer *m_server = nullptr;
    QString m_error;
    QHash<QByteArray, Handler> m_routes;          // key: method + ' ' + path
    QHash<QByteArray, QList<Reply>> m_queues;     // same key
    QList<Request> m_requests;
    QHash<QSslSocket *, QByteArray> m_buffers;
    QList<QPointer<QSslSocket>> m_sockets;
    bool m_keepAlive = false;
    int m_connections = 0;
};
