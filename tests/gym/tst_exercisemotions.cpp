// Every animated exercise does what its name says: the bundled page's own figure is posed at
// many moments of each loop (its script run headless, without a web view) and checked against a
// table of what bears weight and what moves. Hands and feet that bear weight stay on the floor,
// box, bar or wall they rest on; the body lowers or rises as the exercise has it; nothing sinks
// into the floor or a prop, and the loop never jumps.
#include "gym/Exercise3D.h"
#include "gym/GymLibrary.h"

#include <QJSEngine>
#include <QJSValueIterator>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Where a joint bears weight, and from which to which fraction of the loop (inclusive).
struct Contact {
    QStringList joints;
    QString on;  // "floor", or the kind of prop the page names: "box", "table", "low-bar", "bar", "wall"
    double from = 0;
    double to = 1;
};
// A joint that travels at least `metres` up and down over the loop.
struct Travel {
    QString joint;
    double metres;
};
// A joint that comes within `metres` of a support at some moment (the chest down to the box).
struct Reach {
    QString joint;
    QString to;
    double metres;
};
struct Motion {
    QList<Contact> contacts;
    QList<Travel> travels;
    QList<Reach> reaches;
    QStringList airborne;  // all of these leave the floor together, by at least `flight`
    double flight = 0;
    QStringList clear;  // never on the floor
};

const QStringList hands{QStringLiteral("lHand"), QStringLiteral("rHand")};
const QStringList feet{QStringLiteral("lFoot"), QStringLiteral("rFoot")};
const QStringList knees{QStringLiteral("lKnee"), QStringLiteral("rKnee")};
const QStringList shoulders{QStringLiteral("lShoulder"), QStringLiteral("rShoulder")};
QStringList one(const char *joint) { return {QString::fromLatin1(joint)}; }
const QString floorName = QStringLiteral("floor");

// What each exercise is, in the terms a coach would check.
QMap<QString, Motion> exercises() {
    const QString box = QStringLiteral("box"), bar = QStringLiteral("bar"), wall = QStringLiteral("wall");
    const QString fl = floorName;
    const Contact handsDown{hands, fl}, feetDown{feet, fl};
    const Travel chestLowers{QStringLiteral("neck"), 0.2};
    const Reach chestToFloor{QStringLiteral("neck"), fl, 0.3};
    const Reach chinToBar{QStringLiteral("head"), bar, 0.12};
    return {
        {"incline-pushup", {{{hands, box}, feetDown}, {chestLowers}, {{QStringLiteral("neck"), box, 0.25}}}},
        {"knee-pushup", {{handsDown, {knees, fl}}, {{QStringLiteral("neck"), 0.15}}, {chestToFloor}}},
        {"squat", {{feetDown}, {{QStringLiteral("pelvis"), 0.3}}}},
        {"reverse-lunge",
         {{{one("lFoot"), fl, 0, 0.5}, {one("rFoot"), fl, 0.5, 1}, {one("rFoot"), fl, 0.25, 0.25}, {one("lFoot"), fl, 0.75, 0.75}},
          {{QStringLiteral("pelvis"), 0.25}}}},
        {"glute-bridge", {{{shoulders, fl}, feetDown}, {{QStringLiteral("pelvis"), 0.15}}}},
        {"table-row", {{{hands, QStringLiteral("table")}, feetDown}, {{QStringLiteral("neck"), 0.15}}}},
        {"superman", {{{one("pelvis"), fl}}, {{QStringLiteral("lHand"), 0.08}, {QStringLiteral("lFoot"), 0.06}}}},
        {"dead-bug", {{{one("pelvis"), fl}, {shoulders, fl}}, {{QStringLiteral("lHand"), 0.2}, {QStringLiteral("rFoot"), 0.15}}}},
        {"wall-sit", {{feetDown, {one("pelvis"), wall}, {one("neck"), wall}}}},
        {"jumping-jacks", {{{feet, fl, 0, 0}}, {{QStringLiteral("lHand"), 0.8}}, {}, feet, 0.05}},
        {"high-knees",
         {{{one("rFoot"), fl, 0, 0.25}, {one("lFoot"), fl, 0.25, 0.75}, {one("rFoot"), fl, 0.75, 1}},
          {{QStringLiteral("lKnee"), 0.3}, {QStringLiteral("rKnee"), 0.3}}}},
        {"pushup", {{handsDown, feetDown}, {chestLowers}, {chestToFloor}}},
        {"diamond-pushup", {{handsDown, feetDown}, {chestLowers}, {chestToFloor}}},
        {"pike-pushup", {{handsDown, feetDown}, {{QStringLiteral("head"), 0.15}}}},
        {"chair-dips", {{{hands, box}, feetDown}, {{QStringLiteral("pelvis"), 0.15}}}},
        {"inverted-row", {{{hands, QStringLiteral("low-bar")}, feetDown}, {{QStringLiteral("neck"), 0.15}}}},
        {"pullup-negative", {{{hands, bar}}, {{QStringLiteral("neck"), 0.3}}, {chinToBar}}},
        {"bulgarian", {{{one("lFoot"), fl}, {one("rFoot"), box}}, {{QStringLiteral("pelvis"), 0.2}}}},
        {"jump-squat", {{{feet, fl, 0, 0}}, {{QStringLiteral("pelvis"), 0.3}}, {}, feet, 0.15}},
        {"cossack", {{feetDown}, {{QStringLiteral("pelvis"), 0.2}}}},
        {"single-bridge", {{{shoulders, fl}, {one("lFoot"), fl}}, {{QStringLiteral("pelvis"), 0.15}}, {}, {}, 0, one("rFoot")}},
        {"hollow-hold", {{{one("pelvis"), fl}}, {}, {}, {}, 0, hands + feet + one("head")}},
        {"leg-raises", {{{one("pelvis"), fl}, {shoulders, fl}}, {{QStringLiteral("lFoot"), 0.6}}}},
        {"mountain-climbers",
         {{handsDown, {one("rFoot"), fl, 0, 0.5}, {one("lFoot"), fl, 0.5, 1}}, {{QStringLiteral("lKnee"), 0.1}, {QStringLiteral("rKnee"), 0.1}}}},
        {"burpees", {{{feet, fl, 0, 0}, {hands, fl, 0.3, 0.5}, {feet, fl, 0.3, 0.5}}, {{QStringLiteral("pelvis"), 0.5}}, {}, feet, 0.1}},
        {"archer-pushup", {{handsDown, feetDown}, {{QStringLiteral("neck"), 0.15}}}},
        {"pseudo-planche", {{handsDown, feetDown}, {{QStringLiteral("neck"), 0.15}}}},
        {"clap-pushup", {{feetDown, {hands, fl, 0, 0.25}}, {{QStringLiteral("neck"), 0.15}}, {}, hands, 0.08}},
        {"wall-handstand", {{handsDown, {feet, wall}}}},
        {"pullup", {{{hands, bar}}, {{QStringLiteral("neck"), 0.3}}, {chinToBar}}},
        {"chinup", {{{hands, bar}}, {{QStringLiteral("neck"), 0.3}}, {chinToBar}}},
        {"hanging-leg-raise", {{{hands, bar}}, {{QStringLiteral("lFoot"), 0.5}}}},
        {"l-sit", {{handsDown}, {}, {}, {}, 0, feet + one("pelvis")}},
        {"pistol", {{{one("lFoot"), fl}}, {{QStringLiteral("pelvis"), 0.35}}, {}, {}, 0, one("rFoot")}},
        {"shrimp", {{{one("lFoot"), fl}}, {{QStringLiteral("pelvis"), 0.3}}, {}, {}, 0, one("rFoot")}},
        {"jump-lunge", {{{feet, fl, 0, 0}, {feet, fl, 0.5, 0.5}}, {{QStringLiteral("pelvis"), 0.1}}, {}, feet, 0.1}},
    };
}

using Point = std::array<double, 3>;
using Pose = QHash<QString, Point>;
// A prop as the page gives it: centre, size and what it is.
struct Box {
    Point centre, size;
    QString kind;
};

double distance(const Point &a, const Point &b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }
double distance(const Point &p, const Box &b) {
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const double out = std::max(std::abs(p[i] - b.centre[i]) - b.size[i] / 2, 0.0);
        d2 += out * out;
    }
    return std::sqrt(d2);
}
bool inside(const Point &p, const Box &b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - b.centre[i]) >= b.size[i] / 2)
            return false;
    return true;
}

// A joint's centre rests on the floor within the reach of the body's thickest part (the head,
// 11 cm), and on a box's top the same way; it holds a bar or a table's edge within a hand's
// reach; it leans on a wall within the torso's.
constexpr double restBand = 0.1, gripReach = 0.07, leanReach = 0.13;

}  // namespace

Q_DECLARE_METATYPE(Motion)

class TestExerciseMotions : public QObject {
    Q_OBJECT
    QJSEngine js;
    QJSValue page;

    struct Frame {
        Pose joints;
        QList<Box> props;
    };
    Frame at(const QString &id, double u) {
        const QJSValue r = page.property(QStringLiteral("figure")).callWithInstance(page, {QJSValue(id), QJSValue(u)});
        Frame f;
        const QJSValue joints = r.property(QStringLiteral("joints"));
        QJSValueIterator it(joints);
        while (it.hasNext()) {
            it.next();
            const QJSValue v = it.value();
            f.joints.insert(it.name(), {v.property(0).toNumber(), v.property(1).toNumber(), v.property(2).toNumber()});
        }
        const QJSValue props = r.property(QStringLiteral("props"));
        for (int i = 0, n = props.property(QStringLiteral("length")).toInt(); i < n; ++i) {
            const QJSValue b = props.property(i);
            f.props.append({{b.property(0).toNumber(), b.property(1).toNumber(), b.property(2).toNumber()},
                            {b.property(3).toNumber(), b.property(4).toNumber(), b.property(5).toNumber()},
                            b.property(6).toString()});
        }
        return f;
    }

    static const Box *prop(const QList<Box> &props, const QString &kind) {
        for (const Box &b : props)
            if (b.kind == kind)
                return &b;
        return nullptr;
    }
    // How far `p` is from resting on `on`: 0 when it rests there.
    static double offSupport(const Point &p, const QString &on, const QList<Box> &props) {
        if (on == floorName)
            return p[1] < 0 ? -p[1] : std::max(p[1] - restBand, 0.0);
        const Box *b = prop(props, on);
        if (!b)
            return INFINITY;
        if (on == QLatin1String("box")) {
            const double top = b->centre[1] + b->size[1] / 2;
            const bool over = std::abs(p[0] - b->centre[0]) <= b->size[0] / 2 && std::abs(p[2] - b->centre[2]) <= b->size[2] / 2;
            return !over ? INFINITY : p[1] < top ? top - p[1] : std::max(p[1] - top - restBand, 0.0);
        }
        return std::max(distance(p, *b) - (on == QLatin1String("wall") ? leanReach : gripReach), 0.0);
    }
    static double supportTop(const QString &on, const QList<Box> &props) {
        if (on == floorName)
            return 0;
        const Box *b = prop(props, on);
        return b ? b->centre[1] + b->size[1] / 2 : NAN;
    }

    // Runs the page's script in `js` after just enough of a browser for it, showing `exercise`:
    // a 2D canvas that records the points it is given and a frame callback run by hand. Empty
    // when it ran, else what went wrong.
    static QString runPage(QJSEngine &js, const QString &exercise) {
        const QString &html = gym::Exercise3D::html();
        const qsizetype open = html.indexOf(QLatin1String("<script>")), close = html.indexOf(QLatin1String("</script>"));
        if (open < 0 || close < open)
            return QStringLiteral("the page has no script");
        const QString browser =
            QStringLiteral("var points = [], heads = [], nextFrame = null;"
                           "var context = { setTransform: function () {}, clearRect: function () {}, beginPath: function () {},"
                           "  closePath: function () {}, stroke: function () {}, fill: function () {},"
                           "  moveTo: function (x, y) { points.push(x, y); }, lineTo: function (x, y) { points.push(x, y); },"
                           "  arc: function (x, y, r) { heads.push([x, y, r]); } };"
                           "var window = { EXERCISE: %1, innerWidth: 390, innerHeight: 250, addEventListener: function () {} };"
                           "var document = { getElementById: function () { return { textContent: '', width: 0, height: 0,"
                           "  getContext: function (kind) { return kind === '2d' ? context : null; } }; } };"
                           "var performance = { now: function () { return 0; } };"
                           "function requestAnimationFrame(f) { nextFrame = f; }")
                .arg(gym::Exercise3D::literal(exercise));
        for (const QString &code : {browser, html.mid(open + 8, close - open - 8)}) {
            const QJSValue ran = js.evaluate(code);
            if (ran.isError())
                return ran.toString();
        }
        return QString();
    }

private slots:
    void initTestCase() {
        const QString failed = runPage(js, QString());
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        page = js.globalObject().property(QStringLiteral("window")).property(QStringLiteral("exercise3d"));
        QVERIFY(page.property(QStringLiteral("figure")).isCallable());
    }

    // Where WebGL is missing the page draws the same figure flat: every exercise's figure is
    // drawn with real numbers and its head in view, through the loop.
    void flatFigureIsDrawnInView() {
        for (const gym::Exercise &e : gym::GymLibrary::exercises()) {
            QJSEngine flat;
            const QString failed = runPage(flat, e.id);
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            const QJSValue drawn = flat.evaluate(QStringLiteral(
                "for (var t = 0; t < 6000; t += 250) nextFrame(t);"
                "[window.exercise3d.renderer, points.every(isFinite), heads.every(function (h) {"
                "  return isFinite(h[2]) && h[0] - h[2] >= 0 && h[0] + h[2] <= 390 && h[1] - h[2] >= 0 && h[1] + h[2] <= 250; }),"
                " heads.length]"));
            QVERIFY2(!drawn.isError(), qPrintable(drawn.toString()));
            QCOMPARE(drawn.property(0).toString(), QStringLiteral("canvas"));
            QVERIFY2(drawn.property(1).toBool(), qPrintable(e.id));
            QVERIFY2(drawn.property(2).toBool(), qPrintable(e.id));
            QCOMPARE(drawn.property(3).toInt(), 24);
        }
    }

    // A row for every exercise of the library, and none for anything else.
    void everyExerciseIsChecked() {
        QSet<QString> library;
        for (const gym::Exercise &e : gym::GymLibrary::exercises())
            library.insert(e.id);
        const QList<QString> checked = exercises().keys();
        QCOMPARE(QSet<QString>(checked.begin(), checked.end()), library);
    }

    void motionDoesItsExercise_data() {
        QTest::addColumn<Motion>("motion");
        const QMap<QString, Motion> all = exercises();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            QTest::newRow(qPrintable(it.key())) << it.value();
    }
    void motionDoesItsExercise() {
        QFETCH(Motion, motion);
        const QString id = QString::fromLatin1(QTest::currentDataTag());
        constexpr int samples = 96;
        QList<Frame> frames;
        for (int k = 0; k < samples; ++k)
            frames.append(at(id, double(k) / samples));
        QVERIFY(!frames.first().joints.isEmpty());
        const QList<Box> &props = frames.first().props;
        const auto phase = [&](int k) { return QString::number(double(k) / samples, 'f', 3); };

        QStringList faults;  // every fault of the exercise, so one run tells the whole story
        const auto fault = [&](const QString &what) {
            if (!faults.contains(what))
                faults << what;
        };
        const auto metres = [](double m) { return QString::number(m, 'f', 3) + QStringLiteral(" m"); };

        // What bears weight stays where it is, on what it rests on.
        QStringList resting;  // "joint@kind", left out of the props' insides below
        for (const Contact &c : motion.contacts) {
            for (const QString &joint : c.joints) {
                resting << joint + QLatin1Char('@') + c.on;
                QList<int> during;
                for (int k = 0; k < samples; ++k) {
                    const double u = double(k) / samples;
                    if (u >= c.from - 1e-9 && u <= c.to + 1e-9)
                        during << k;
                }
                if (c.to >= 1)
                    during << 0;  // the loop's end is its start
                double worstOff = 0, worstSlide = 0;
                int offAt = 0, slideFrom = 0, slideTo = 0;
                for (int a : during) {
                    const double off = offSupport(frames[a].joints.value(joint), c.on, props);
                    if (off > worstOff)
                        worstOff = off, offAt = a;
                    for (int b : during) {
                        const double moved = distance(frames[a].joints.value(joint), frames[b].joints.value(joint));
                        if (moved > worstSlide)
                            worstSlide = moved, slideFrom = a, slideTo = b;
                    }
                }
                if (worstOff > 1e-6)
                    fault(QStringLiteral("%1 is %2 off the %3 at %4").arg(joint, metres(worstOff), c.on, phase(offAt)));
                if (worstSlide > 0.02)
                    fault(QStringLiteral("%1 moves %2 on the %3 between %4 and %5")
                              .arg(joint, metres(worstSlide), c.on, phase(std::min(slideFrom, slideTo)), phase(std::max(slideFrom, slideTo))));
            }
        }

        // What the exercise moves, moves.
        for (const Travel &t : motion.travels) {
            double low = INFINITY, high = -INFINITY;
            for (const Frame &f : frames) {
                low = std::min(low, f.joints.value(t.joint)[1]);
                high = std::max(high, f.joints.value(t.joint)[1]);
            }
            if (high - low < t.metres)
                fault(QStringLiteral("%1 travels %2 up and down, not %3").arg(t.joint, metres(high - low), metres(t.metres)));
        }
        for (const Reach &r : motion.reaches) {
            const double top = supportTop(r.to, props);
            double nearest = INFINITY;
            for (const Frame &f : frames)
                nearest = std::min(nearest, std::abs(f.joints.value(r.joint)[1] - top));
            if (!(nearest <= r.metres))
                fault(QStringLiteral("%1 comes no nearer than %2 to the %3").arg(r.joint, metres(nearest), r.to));
        }
        if (!motion.airborne.isEmpty()) {
            // How far the lowest of them rises above where it rests.
            QList<double> lows;
            for (const Frame &f : frames) {
                double low = INFINITY;
                for (const QString &j : motion.airborne)
                    low = std::min(low, f.joints.value(j)[1]);
                lows << low;
            }
            const auto [grounded, flying] = std::minmax_element(lows.cbegin(), lows.cend());
            if (*flying - *grounded < motion.flight)
                fault(QStringLiteral("%1 leave the floor by %2").arg(motion.airborne.join(QLatin1Char('+')), metres(*flying - *grounded)));
        }
        for (const QString &joint : motion.clear)
            for (int k = 0; k < samples; ++k)
                if (frames[k].joints.value(joint)[1] <= restBand)
                    fault(QStringLiteral("%1 touches the floor").arg(joint));

        // Nothing goes through the floor or a prop but what rests on it.
        for (int k = 0; k < samples; ++k) {
            for (auto j = frames[k].joints.cbegin(); j != frames[k].joints.cend(); ++j) {
                if (j.value()[1] < 0)
                    fault(QStringLiteral("%1 goes under the floor").arg(j.key()));
                for (const Box &b : props)
                    if (!resting.contains(j.key() + QLatin1Char('@') + b.kind) && inside(j.value(), b))
                        fault(QStringLiteral("%1 goes into the %2").arg(j.key(), b.kind));
            }
        }

        // The loop is smooth: no step between neighbouring moments is a jump next to the steps
        // around it, round the end of the loop too.
        constexpr int fine = 192;
        QList<double> steps;
        Frame before = at(id, 0);
        for (int k = 1; k <= fine; ++k) {
            const Frame now = at(id, double(k % fine) / fine);
            double step = 0;
            for (auto j = now.joints.cbegin(); j != now.joints.cend(); ++j)
                step = std::max(step, distance(j.value(), before.joints.value(j.key())));
            steps << step;
            before = now;
        }
        for (int k = 0; k < fine; ++k) {
            const double around = std::max(steps[(k + fine - 1) % fine], steps[(k + 1) % fine]);
            if (steps[k] > 0.03 && steps[k] > 3 * around)
                fault(QStringLiteral("jumps %1 at %2").arg(metres(steps[k]), QString::number(double(k + 1) / fine, 'f', 3)));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

QTEST_GUILESS_MAIN(TestExerciseMotions)
#include "tst_exercisemotions.moc"
