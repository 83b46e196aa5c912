#include "support/StoreProblemsReset.h"

#include "platform/data/DocumentStoreProblems.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSet>

namespace testsupport {
namespace {

// The problems that came to the front since the last call: each comes there before it is
// acknowledged.
QSet<QString> &heard() {
    static QSet<QString> keys;
    return keys;
}

void listen(platform::StoreProblems *problems) {
    static const bool listening = [problems] {
        QObject::connect(problems, &platform::StoreProblems::changed, problems, [problems] {
            if (problems->pending())
                heard().insert(problems->key());
        });
        return true;
    }();
    Q_UNUSED(listening);
}

}  // namespace

void forgetStoreProblems() {
    platform::StoreProblems *problems = platform::StoreProblems::instance();
    listen(problems);
    // Reports from other threads arrive as posted calls.
    QCoreApplication::sendPostedEvents(problems, QEvent::MetaCall);
    while (problems->pending()) {
        heard().insert(problems->key());
        problems->acknowledge();
    }
    for (const QString &key : std::as_const(heard()))
        problems->clear(key);
    heard().clear();
}

}  // namespace testsupport
