#include "platform/data/DocumentStoreProblems.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QQmlEngine>
#include <QThread>

namespace platform {

StoreProblems::StoreProblems(QObject *parent) : QObject(parent) {}

StoreProblems *StoreProblems::instance() {
    // Lives as long as the process, on the main thread whoever asks first.
    static StoreProblems *problems = [] {
        auto *p = new StoreProblems;
        if (QCoreApplication *app = QCoreApplication::instance(); app && p->thread() != app->thread())
            p->moveToThread(app->thread());
        return p;
    }();
    return problems;
}

StoreProblems *StoreProblems::create(QQmlEngine *, QJSEngine *) {
    StoreProblems *p = instance();
    QQmlEngine::setObjectOwnership(p, QQmlEngine::CppOwnership);
    return p;
}

void StoreProblems::report(const QString &key, const QString &title, const QString &message) {
    // The settings are read on any thread; the screens hear of it on theirs.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, key, title, message] { report(key, title, message); },
                                  Qt::QueuedConnection);
        return;
    }
    if (m_told.contains(key))
        return;
    m_told.insert(key);
    m_queue.append({key, title, message, ++m_serials});
    if (m_queue.size() == 1)
        emit changed();
}

void StoreProblems::clear(const QString &key, const QString &title, const QString &message) {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, key, title, message] { clear(key, title, message); }, Qt::QueuedConnection);
        return;
    }
    m_told.remove(key);
    const QString first = this->key();
    const int firstSerial = serial();
    for (qsizetype i = m_queue.size() - 1; i >= 0; --i) {
        Problem &p = m_queue[i];
        if (p.key != key)
            continue;
        if (p.shown && !title.isEmpty()) {
            // Followed by the truth in its place, under a key of its own: a new failure is
            // told again.
            p = {key + QStringLiteral(":over"), title, message, p.serial, true};
        } else {
            m_queue.removeAt(i);
        }
    }
    if (this->key() != first || serial() != firstSerial || (firstSerial && this->key() != first))
        emit changed();
}

void StoreProblems::shown(int serial) {
    for (Problem &p : m_queue) {
        if (p.serial == serial)
            p.shown = true;
    }
}

void StoreProblems::acknowledgeShown(int serial) {
    if (pending() && m_queue.first().serial == serial)
        acknowledge();
    else
        m_queue.removeIf([serial](const Problem &p) { return p.serial == serial; });
}

void StoreProblems::reportUnreadable(const QString &path, const QString &reason, const QString &meanwhile, bool update,
                                     const QString &changes) {
    // A later word is told once for each thing it says (the copy waits, failed, came).
    report(QStringLiteral("unreadable:") + path + (update ? QStringLiteral(":update:") + meanwhile : QString()),
           QStringLiteral("A data file couldn't be read"),
           QStringLiteral("%1 couldn't be read. The reason: %2. %3 %4 It is at %5.")
               .arg(QFileInfo(path).fileName(), reason, meanwhile,
                    changes.isEmpty() ? QStringLiteral("Nothing is saved over the file, so changes made meanwhile last "
                                                       "only until you quit the app.")
                                      : changes,
                    path));
}

void StoreProblems::reportDamaged(const QString &path, const QString &keptAt, const QString &meanwhile, bool update) {
    const QString name = QFileInfo(path).fileName();
    // Each damage is news, a second one of the same file in a run too (it is kept elsewhere).
    report(QStringLiteral("damaged:") + path + QLatin1Char(':') + keptAt + (update ? QStringLiteral(":update:") + meanwhile : QString()),
           QStringLiteral("A data file was damaged"),
           keptAt.isEmpty() ? QStringLiteral("%1 couldn't be read. %2 The file couldn't be moved aside, so it stays at "
                                             "%3 and nothing is saved over it.")
                                  .arg(name, meanwhile, path)
                            : QStringLiteral("%1 couldn't be read. %2 The damaged file is kept at %3.").arg(name, meanwhile, keptAt));
}

void StoreProblems::acknowledge() {
    if (m_queue.isEmpty())
        return;
    m_queue.removeFirst();
    emit changed();
}

}  // namespace platform
