/*
 * Accepts plain TCP clients and pairs each with an upstream socket. A client's bytes gather in a
 * head buffer until the request is complete; the upstream connection is then opened, and once it
 * stands the bytes are copied both ways. The client socket owns the pair's lifetime.
 */
#include "support/TestConnectProxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

TestConnectProxy::TestConnectProxy(QObject *parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = m_server->nextPendingConnection())
            accept(client);
    });
}

bool TestConnectProxy::start() { return m_server->listen(QHostAddress::LocalHost); }

QByteArray TestConnectProxy::url() const { return "http://127.0.0.1:" + QByteArray::number(m_server->serverPort()); }

void TestConnectProxy::accept(QTcpSocket *client) {
    auto *upstream = new QTcpSocket(client);
    auto *head = new QByteArray;
    // The buffer is shared by two lambdas and freed with the client, which is also the context
    // object of both.
    connect(client, &QObject::destroyed, [head] { delete head; });
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
    connect(upstream, &QTcpSocket::connected, client, [client, upstream, head] {
        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        // Bytes the client sent right behind its request already belong to the tunnel, so they are
        // passed on before the buffer is emptied.
        upstream->write(head->mid(head->indexOf("\r\n\r\n") + 4));
        head->clear();
    });
    connect(client, &QTcpSocket::readyRead, client, [this, client, upstream, head] {
        if (upstream->state() == QAbstractSocket::ConnectedState) {
            upstream->write(client->readAll());
            return;
        }
        *head += client->readAll();
        // While the upstream is still connecting, further bytes only gather here, so one client
        // asks for one tunnel.
        if (upstream->state() != QAbstractSocket::UnconnectedState || !head->contains("\r\n\r\n"))
            return;
        const QList<QByteArray> words = head->left(head->indexOf("\r\n")).split(' ');
        const QByteArray target = words.value(1);
        // The last colon splits off the port: "localhost:8443" gives "localhost" and 8443.
        const qsizetype colon = target.lastIndexOf(':');
        if (words.value(0) != "CONNECT" || colon < 0) {
            client->write("HTTP/1.1 400 Bad Request\r\n\r\n");
            client->disconnectFromHost();
            return;
        }
        m_tunnels.append(target);
        upstream->connectToHost(QString::fromLatin1(target.left(colon)), target.mid(colon + 1).toUShort());
    });
}
