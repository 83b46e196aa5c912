#include "profile/ShortcutsSetupModel.h"

#include "platform/desktop/UrlOpener.h"
#include "platform/settings/Config.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QtConcurrent/QtConcurrentRun>

namespace profile {

namespace {
const QUrl shortcutsUrl(QStringLiteral("shortcuts://"));
}

namespace ShortcutsSetup {

QStringList steps(bool lockCheckIntent) {
    // These two steps open both variants; the branches below add two or four more, which makes
    // four or six.
    QStringList s = {
        QStringLiteral("Tap **Open Shortcuts** below → **Automation** → **+** (New Automation)."),
        QStringLiteral("Choose **App**, tap **Choose** and select TikTok, YouTube, Instagram, Snapchat, Reddit and "
                       "your games. Add **Safari** and **Chrome** too if websites should lock. Don't pick Somtoday, "
                       "Clock or Calculator."),
    };
    if (lockCheckIntent) {
        s << QStringLiteral("Turn on **Is Opened** and **Run Immediately**, tap **Next**.")
          << QStringLiteral("Pick **Lock check** (from Steadfell). That's the whole thing. Done.");
    } else {
        s << QStringLiteral("Turn on **Is Opened** and **Run Immediately**, tap **Next** → **New Blank Automation**.")
          << QStringLiteral("Add the action **Get Lock Status** (from Steadfell).")
          << QStringLiteral("Add **If** → set it to: If *Lock Status* **is** `LOCKED`.")
          << QStringLiteral("Inside the If, add **Open App** → **Steadfell**. Done.");
    }
    return s;
}

QString hint(bool lockCheckIntent) {
    if (!lockCheckIntent)
        return {};
    return QStringLiteral("Don't see Lock check? Tap **New Blank Automation**, search for **Lock check** and add it.");
}

}  // namespace ShortcutsSetup

ShortcutsSetupModel::ShortcutsSetupModel(QObject *parent) : QObject(parent) {
    // The cast gives null without a GUI application, and then only explicit calls to check() run
    // one.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                check();
        });
    }
}

void ShortcutsSetupModel::setLockCheckIntent(bool on) {
    if (on == m_lockCheckIntent)
        return;
    m_lockCheckIntent = on;
    emit stepsChanged();
}

void ShortcutsSetupModel::check() {
    // Asking the desktop for a scheme handler starts a process: never on the GUI thread.
    const int round = ++m_checks;
    auto *watcher = new QFutureWatcher<bool>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, round] {
        watcher->deleteLater();
        const bool can = watcher->result();
        // With two checks started in quick succession, the answer to round 1 finds m_checks at 2
        // and is ignored; only round 2 may change the flag.
        if (round != m_checks || can == m_hasShortcuts)
            return;  // a newer check is under way, or nothing changed
        m_hasShortcuts = can;
        emit hasShortcutsChanged();
    });
    // Set after the connection above, so that a quick answer can't finish before anyone listens.
    watcher->setFuture(QtConcurrent::run([] { return platform::UrlOpener::instance()->canOpen(shortcutsUrl); }));
}

void ShortcutsSetupModel::openShortcuts() {
    platform::UrlOpener::instance()->open(shortcutsUrl);
}

void ShortcutsSetupModel::getShortcuts() {
    const QUrl store = platform::Config::get().shortcutsStoreUrl;
    // Plain http is refused as well, not only an empty or malformed setting.
    if (!store.isValid() || store.scheme() != QLatin1String("https"))
        return;
    platform::UrlOpener::instance()->open(store);
}

}  // namespace profile
