/*
 * Reduces the configured address to an https root, builds page addresses under it and hands them
 * to the shared URL opener, passing on failures only for addresses this object asked to open.
 */
#include "kit/WebsiteLink.h"

#include "platform/desktop/UrlOpener.h"
#include "platform/settings/Config.h"

namespace kit {

QUrl SiteAddress::page(const QString &path) const {
    if (!valid || !path.startsWith(QLatin1Char('/')))
        return {};
    QUrl url = root;
    url.setPath(path);
    return url;
}

SiteAddress siteAddress(const QUrl &setting) {
    SiteAddress site;
    if (!setting.isValid() || setting.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0
        || setting.host().isEmpty())
        return site;
    site.host = setting.host().toLower();
    site.root.setScheme(QStringLiteral("https"));
    site.root.setHost(site.host);
    // port() is -1 when the setting names none, and setPort(-1) leaves the root without one.
    site.root.setPort(setting.port());
    site.valid = site.root.isValid();
    if (!site.valid)
        site = {};
    return site;
}

WebsiteLink::WebsiteLink(QObject *parent)
    : QObject(parent), m_site(siteAddress(platform::Config::get().websiteUrl)) {
    connect(platform::UrlOpener::instance(), &platform::UrlOpener::openFailed, this, [this](const QUrl &url) {
        // The opener is shared, so failures of addresses requested elsewhere are ignored.
        if (m_opening.remove(url))
            emit openFailed(url.toString());
    });
}

bool WebsiteLink::open(const QString &path) {
    const QUrl url = path.isEmpty() ? m_site.root : m_site.page(path);
    if (url.isEmpty())
        return false;
    // Noted before the call, so that a failure signalled during it is recognised.
    m_opening.insert(url);
    return platform::UrlOpener::instance()->open(url);
}

}  // namespace kit
