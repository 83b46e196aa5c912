#pragma once
// A proxy on 127.0.0.1 that tunnels HTTPS the way https_proxy names one: it reads one
// "CONNECT host:port" request, answers 200 and then passes bytes both ways unread. Tests
// point https_proxy at url() and see which tunnels were asked for.
#include <QByteArray>
#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

class TestConnectProxy : public QObject {
    Q_OBJECT
public:
    explicit TestConnectProxy(QObject *parent = nullptr);
    bool start();  // any free port
    QByteArray url() const;  // http://127.0.0.1:<port>
    QList<QByteArray> tunnels() const { return m_tunnels; }  // "host:port" of each CONNECT

private:
    void accept(QTcpSocket *client);
    QTcpServer *m_server;
    QList<QByteArray> m_tunnels;
};
