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
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lock::AppInstance {
namespace {

const QByteArray raiseMessage("raise\n");
const QByteArray okMessage("ok\n");
constexpr qint64 maxLine = 64;
// A socket's whole path, with its final NUL, fits in sockaddr_un's sun_path.
constexpr qsizetype maxSocketPath = sizeof(sockaddr_un::sun_path) - 1;

bool isAbstract(const QString &path) {
    return !path.startsWith(u'/');
}

// The folder only keeps other users out of a socket in the runtime folder; an abstract one
// anyone may reach, so both ends check who is at the other.
bool sameUser(const QLocalSocket &socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
           && peer.uid == ::getuid();
}

}  // namespace

QString socketPath() {
    // One app per data folder, so the name follows the data home: two users, or two homes of
    // one user, never meet (and a test process of another name finds the app's). A socket's
    // path is short, so the folder goes in as a hash.
    const QByteArray folder = QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString name = QStringLiteral("brimlow-") + QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16))
                         + QStringLiteral(".instance");
    const QString path = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + u'/' + name;
    if (QFile::encodeName(path).size() <= maxSocketPath)
        return path;
    // A runtime folder too deep for a socket: an abstract one, named for the user too.
    return QString::number(::getuid()) + u'-' + name;
}

bool raiseRunning(int timeoutMs) {
    const QString path = socketPath();
    QLocalSocket socket;
    if (isAbstract(path))
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs) || !sameUser(socket))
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
    connect(m_server, &QLocalServer::newConnection, this, &Listener::onConnection);
}

bool Listener::listen(const QString &path) {
    const bool abstract = isAbstract(path);
    // With access options Qt binds elsewhere and renames the socket into place, replacing a
    // running app's socket without an error: ask first whether one answers there.
    QLocalSocket probe;
    if (abstract)
        probe.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    probe.connectToServer(path);
    if (probe.waitForConnected(500))
        return false;
    if (abstract) {
        m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    } else {
        // Whatever is left there belongs to an app that ended without closing it.
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        QLocalServer::removeServer(path);
    }
    return m_server->listen(path);
}

QString Listener::path() const {
    return m_server->fullServerName();
}

void Listener::onConnection() {
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(*socket)) {
            socket->disconnectFromServer();
            continue;
        }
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
