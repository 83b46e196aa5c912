// A tab's route path: only its own kinds are pushed, a payload stays only on the kinds that
// carry one, and pop and clear take routes away with the signals the stack follows.
#include "kit/NavPath.h"

#include <QSignalSpy>
#include <QTest>

namespace {
class ThreeKinds : public kit::NavPath {
public:
    enum Kind { Plain, WithId, Other };
    ThreeKinds() : NavPath(Other + 1, {WithId}, nullptr) {}
};
}  // namespace

class TstNavPath : public QObject {
    Q_OBJECT
private slots:
    void pushKeepsOnlyKnownKindsAndTheirPayloads() {
        ThreeKinds path;
        QSignalSpy pushed(&path, &kit::NavPath::pushed);
        path.push(ThreeKinds::WithId, QStringLiteral("a"));
        path.push(ThreeKinds::Plain, QStringLiteral("dropped"));
        path.push(ThreeKinds::Other + 1, QStringLiteral("unknown"));
        path.push(-1);
        QCOMPARE(path.routes(), (QList<kit::Route>{{ThreeKinds::WithId, QStringLiteral("a")}, {ThreeKinds::Plain, {}}}));
        QCOMPARE(pushed.size(), 2);
        QCOMPARE(pushed.last(), (QVariantList{int(ThreeKinds::Plain), QString()}));
    }

    void popAndClear() {
        ThreeKinds path;
        QSignalSpy popped(&path, &kit::NavPath::popped);
        QSignalSpy cleared(&path, &kit::NavPath::cleared);
        QSignalSpy depth(&path, &kit::NavPath::depthChanged);
        path.pop();
        path.clear();
        QCOMPARE(popped.size() + cleared.size() + depth.size(), 0);  // nothing to take away

        for (int kind : {ThreeKinds::Plain, ThreeKinds::WithId, ThreeKinds::Other})
            path.push(kind, QStringLiteral("x"));
        path.pop();
        QCOMPARE(path.routes(), (QList<kit::Route>{{ThreeKinds::Plain, {}}, {ThreeKinds::WithId, QStringLiteral("x")}}));
        QCOMPARE(popped.size(), 1);

        path.clear();
        QCOMPARE(path.depth(), 0);
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(popped.size(), 1);
        QCOMPARE(depth.size(), 3 + 1 + 1);
    }
};

QTEST_GUILESS_MAIN(TstNavPath)
#include "tst_navpath.moc"
