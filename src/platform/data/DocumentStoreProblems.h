#pragma once
// Problems of the app's stores (the per-user documents, the accounts, the settings) that the
// user must hear about: a save that failed (the change then lives only until the app quits),
// a file that is there but cannot be read (nothing is saved over it), and a damaged file that
// was set aside. Each problem is told once, in plain words with the reason and where the file
// is; the shell shows the first one not yet acknowledged. Reports may come from any thread.
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace platform {

class StoreProblems : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool pending READ pending NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(int serial READ serial NOTIFY changed)
public:
    static StoreProblems *instance();
    static StoreProblems *create(QQmlEngine *, QJSEngine *);

    // A problem under `key` that was reported before, and not cleared since, is not told again.
    void report(const QString &key, const QString &title, const QString &message);
    // The problem under `key` is over (a later save worked): a new one is told again, and
    // what was said is no longer true. Not yet shown, it is withdrawn; on screen, it is
    // followed by `title` and `message` (the truth now) where given, else withdrawn too.
    void clear(const QString &key, const QString &title = {}, const QString &message = {});

    // The file at `path` is there but could not be read for `reason`; `meanwhile` says in one
    // sentence what the app shows instead. Told once per path (and `update`: a later word on
    // what is shown, told once more). `changes` says what becomes of changes made meanwhile;
    // by default they last only until the app quits.
    void reportUnreadable(const QString &path, const QString &reason, const QString &meanwhile, bool update = false,
                          const QString &changes = {});
    // The file at `path` did not decode and was moved to `keptAt` (empty: it could not be moved
    // and stays where it is); `meanwhile` and `update` as above.
    void reportDamaged(const QString &path, const QString &keptAt, const QString &meanwhile, bool update = false);

    bool pending() const { return !m_queue.isEmpty(); }
    QString title() const { return pending() ? m_queue.first().title : QString(); }
    QString message() const { return pending() ? m_queue.first().message : QString(); }
    // What the current problem was reported under (for clear()).
    QString key() const { return pending() ? m_queue.first().key : QString(); }
    // Tells the current problem apart from one that took its place (0: none).
    int serial() const { return pending() ? m_queue.first().serial : 0; }
    // The current problem is on screen now.
    Q_INVOKABLE void shown(int serial);
    // The user has read the current problem; the next one, if any, comes up.
    Q_INVOKABLE void acknowledge();
    // The same for the problem `serial`, if it is still there (it may have been withdrawn).
    Q_INVOKABLE void acknowledgeShown(int serial);

signals:
    void changed();

private:
    explicit StoreProblems(QObject *parent = nullptr);
    struct Problem {
        QString key;
        QString title;
        QString message;
        int serial = 0;
        bool shown = false;
    };
    int m_serials = 0;
    QSet<QString> m_told;
    QList<Problem> m_queue;
};

}  // namespace platform
