#pragma once
// The product web site as the app shows it: the site root that the website card opens, its
// host name as the card's headline, and pages under it (the terms and privacy pages of the
// profile footer). The address is a setting (platform::AppConfig::websiteUrl); only an
// https address with a host counts, so a bad setting can never make the app open something
// other than a web page.
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kit {

struct SiteAddress {
    bool valid = false;
    QUrl root;     // https://host[:port], no path, query or fragment
    QString host;  // lower case

    // The page at `path` ("/eula.html") on the site; empty when the address is not valid.
    QUrl page(const QString &path) const;
};

SiteAddress siteAddress(const QUrl &setting);

// QML face, for the website card and the profile footer; reads the configuration once.
class WebsiteLink : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool valid READ valid CONSTANT)
    Q_PROPERTY(QString host READ host CONSTANT)
    Q_PROPERTY(QUrl rootUrl READ rootUrl CONSTANT)
public:
    explicit WebsiteLink(QObject *parent = nullptr);

    bool valid() const { return m_site.valid; }
    QString host() const { return m_site.host; }
    QUrl rootUrl() const { return m_site.root; }

    Q_INVOKABLE QUrl pageUrl(const QString &path) const { return m_site.page(path); }
    // Opens the site root, or the page at `path`, in the desktop's browser; false when the
    // address is not valid or nothing could open it at once. When nothing can open it, now
    // or a moment later, openFailed() gives the address to show the user.
    Q_INVOKABLE bool open(const QString &path = QString());

signals:
    void openFailed(const QString &address);

private:
    SiteAddress m_site;
    QSet<QUrl> m_opening;  // addresses this link asked to open
};

}  // namespace kit
