#include "lock/AppInstance.h"

#include "lockrules/Logging.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

namespace lock::AppInstance {
namespace {

const QByteArray raiseMessage("raise\n");
const QByteArray okMessage("ok\n");
constexpr qint64 maxLine = 64;

}  // namespace

QString socketPath() {
    // One app per data folder, so the name follows the data home: two users, or two homes of
    // one user, never meet (and a test process of another name finds the app's). A socket's
    // path is short, so the folder goes in as a hash.
    const QByteArray folder = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/brimlow-")
           + QString::fromLatin1(hash) + QStringLiteral(".instance");
}

bool raiseRunning(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(raiseMessage);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine(maxLine) == okMessage;
}

bool raiseOrStart() {
    if (raiseRunning())
        return true;
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
}

Listener::Listener(QObject *parent) : QObject(parent), m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &Listener::onConnection);
}

bool Listener::listen(const QString &path) {
    // With access options Qt binds elsewhere and renames the socket into place, replacing a
    // running app's socket without an error: ask first whether one answers there.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500))
        return false;
    // Whatever is left there belongs to an app that ended without closing it.
    QLocalServer::removeServer(path);
    return m_server->listen(path);
}

QString Listener::path() const {
    return m_server->fullServerName();
}

void Listener::onConnection() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > maxLine)
                    socket->disconnectFromServer();
                return;
            }
            const QByteArray line = socket->readLine(maxLine);
            if (line == raiseMessage) {
                emit raiseRequested();
                socket->write(okMessage);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

Listener *raiseOnRequest(QWindow *window) {
    auto *listener = new Listener(window);
    if (!listener->listen()) {
        qCWarning(lockrules::lcLock,
                  "Another Steadfell is running or %s cannot be opened; this one will not be raised by the intents",
                  qPrintable(socketPath()));
    }
    QPointer<QWindow> target(window);
    QObject::connect(listener, &Listener::raiseRequested, window, [target] {
        if (!target)
            return;
        target->show();
        if (target->windowStates() & Qt::WindowMinimized)
            target->setWindowStates(target->windowStates() & ~Qt::WindowMinimized);
        target->raise();
        target->requestActivate();
    });
    return listener;
}

}  // namespace lock::AppInstance
