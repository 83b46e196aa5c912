#pragma once
// The running app listens on a local socket in the user's runtime folder, and
// "Open Tacklewise" (or a locked "Lock check") asks it to come to the front, or starts the app
// when none answers. The socket is private to the user; the only message is "raise".
#include <QObject>
#include <QString>

class QLocalServer;
class QWindow;

namespace lock::AppInstance {

// <runtime folder>/brimlow-<hash of the data home>.instance; when the runtime folder is too
// deep for a socket's path, an abstract socket "<uid>-brimlow-<hash>.instance" (no leading /),
// whose other end is checked to be this user.
QString socketPath();

// Asks a running app to come to the front; true when one answered.
bool raiseRunning(int timeoutMs = 2000);

// Raises a running app, else starts this executable detached with no arguments.
bool raiseOrStart();

class Listener : public QObject {
    Q_OBJECT
public:
    explicit Listener(QObject *parent = nullptr);
    // False when another running app owns the socket or it cannot be opened.
    bool listen(const QString &path = socketPath());
    QString path() const;

signals:
    void raiseRequested();

private:
    void onConnection();
    QLocalServer *m_server;
};

// Brings `window` to the front whenever another process asks. The listener is a child of
// the window.
Listener *raiseOnRequest(QWindow *window);

}  // namespace lock::AppInstance
