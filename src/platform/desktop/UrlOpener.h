#pragma once
// Opening URLs and asking whether a scheme can be opened ("shortcuts://"). Desktop: the
// desktop's handlers (xdg-open, else QDesktopServices / xdg-mime).
// Exposed to QML as the singleton `UrlOpener` of Brimlow.Platform.
//
// Opening is not done when open() returns: the desktop may find no program for the address
// only later. Every failure, at once or later, is reported by openFailed().
#include <QObject>
#include <QUrl>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>
#include <QQmlEngine>
#include <memory>

namespace platform {

class UrlHandler {
public:
    virtual ~UrlHandler() = default;
    // False when the address cannot be opened at all; a failure found later goes to
    // UrlOpener::reportFailure().
    virtual bool open(const QUrl &url) = 0;
    virtual bool canOpen(const QUrl &url) = 0;
};

class UrlOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static UrlOpener *instance();
    static UrlOpener *create(QQmlEngine *, QJSEngine *);
    // The handler this service drives; null restores the desktop one.
    static void setHandler(std::shared_ptr<UrlHandler> handler);

    // False (and openFailed()) when it failed at once.
    Q_INVOKABLE bool open(const QUrl &url);
    Q_INVOKABLE bool canOpen(const QUrl &url);
    // For handlers: opening `url` failed after open() had returned.
    void reportFailure(const QUrl &url);

signals:
    void openFailed(const QUrl &url);

private:
    explicit UrlOpener(QObject *parent = nullptr);
};

}  // namespace platform
