#pragma once
// Opening URLs and asking whether a scheme can be opened ("shortcuts://"). Desktop: the
// desktop's handlers (QDesktopServices / xdg-mime); tests install a recorder. Exposed to QML
// as the singleton `UrlOpener` of Brimlow.Platform.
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
    virtual bool open(const QUrl &url) = 0;
    virtual bool canOpen(const QUrl &url) = 0;
};

class RecordingUrlHandler : public UrlHandler {
public:
    bool open(const QUrl &url) override { opened.append(url); return true; }
    bool canOpen(const QUrl &url) override { return openableSchemes.contains(url.scheme()); }
    QList<QUrl> opened;
    QSet<QString> openableSchemes;
};

class UrlOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static UrlOpener *instance();
    static UrlOpener *create(QQmlEngine *, QJSEngine *);
    static void setHandlerForTesting(std::shared_ptr<UrlHandler> handler);

    Q_INVOKABLE bool open(const QUrl &url);
    Q_INVOKABLE bool canOpen(const QUrl &url);

private:
    explicit UrlOpener(QObject *parent = nullptr);
};

}  // namespace platform
