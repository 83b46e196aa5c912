/*
 * Supplies the fixed palette, picks section and level colours by index, and keeps the one bar
 * appearance that the QML faces read. Each ThemeObject is listed from construction to destruction;
 * configureAppearance() rewrites the shared appearance and then signals the listed faces, whose
 * getters fetch the new values. The type scale's sizes are read from the enum's meta-object.
 */
#include "kit/Theme.h"

#include <QMetaEnum>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::Theme {
namespace {

QColor rgb(int r, int g, int b) { return QColor::fromRgb(r, g, b); }

BarAppearance &bars() {
    static BarAppearance a;
    return a;
}

// Live QML faces, told when the bar look changes. Main thread only.
QList<ThemeObject *> &faces() {
    static QList<ThemeObject *> list;
    return list;
}

}  // namespace

QColor bg() { return rgb(14, 17, 23); }
QColor card() { return rgb(22, 26, 34); }
QColor card2() { return rgb(28, 33, 43); }
QColor line() { return rgb(39, 45, 57); }
QColor text() { return rgb(232, 236, 244); }
QColor muted() { return rgb(154, 164, 181); }
QColor accent() { return rgb(112, 144, 255); }
QColor accent2() { return rgb(123, 92, 255); }
QColor good() { return rgb(52, 211, 153); }
QColor bad() { return rgb(248, 113, 113); }
QColor warn() { return rgb(251, 191, 36); }
QColor aqua() { return rgb(34, 211, 238); }
QColor orange() { return rgb(255, 159, 10); }
QColor gradientStart() { return accent(); }
QColor gradientEnd() { return accent2(); }

// The order counts, because levelColor() picks by position, and chipIndex() relies on exactly ten
// entries.
const QList<QColor> &chipColors() {
    static const QList<QColor> colors = {
        rgb(59, 130, 246), rgb(99, 102, 241), rgb(6, 182, 212), rgb(13, 148, 136),
        rgb(101, 163, 13), rgb(217, 119, 6),  rgb(234, 88, 12), rgb(220, 38, 38),
        rgb(225, 29, 72),  rgb(147, 51, 234),
    };
    return colors;
}

int chipIndex(qint64 index) {
    // The remainder truncates toward zero, so it never overflows, not even for INT64_MIN.
    const qint64 r = index % 10;
    // An index of -3 leaves -3 and becomes 7; 12 leaves 2 and stays 2.
    return int((r + 10) % 10);
}

QColor chipColor(qint64 index) { return chipColors().at(chipIndex(index)); }

QColor levelColor(int rank) {
    static constexpr int positions[3] = {4, 5, 7};
    // Rank 4 gives 1 and so position 5; rank -1 gives 2 and so position 7.
    return chipColor(positions[((rank % 3) + 3) % 3]);
}

void configureAppearance() {
    BarAppearance &a = bars();
    a.opaque = true;
    a.tabBackground = bg();
    a.tabShadow = line();
    a.navBackground = bg();
    a.navShadow = line();
    a.navTitle = text();
    // Signalled only after the last field is set, because bindings may read the shared appearance
    // at once.
    for (ThemeObject *face : faces())
        emit face->appearanceChanged();
}

BarAppearance barAppearance() { return bars(); }

const QList<int> &textSizes() {
    static const QList<int> sizes = [] {
        const QMetaEnum scale = QMetaEnum::fromType<ThemeObject::TextSize>();
        QList<int> out;
        for (int i = 0; i < scale.keyCount(); ++i)
            out.append(scale.value(i));
        // Keys come in the order of declaration; sorting keeps the smallest first wherever a role
        // is added.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return sizes;
}

}  // namespace kit::Theme

namespace kit {

ThemeObject::ThemeObject(QObject *parent) : QObject(parent) { Theme::faces().append(this); }

// Without this, configureAppearance() would signal a destroyed face.
ThemeObject::~ThemeObject() { Theme::faces().removeAll(this); }

ThemeObject *ThemeObject::create(QQmlEngine *, QJSEngine *) { return new ThemeObject; }

QColor ThemeObject::chipColor(double index) const {
    // Converting NaN to an integer is undefined, so it takes the first chip.
    if (std::isnan(index))
        return Theme::chipColor(0);
    // Beyond 2^63 a double cannot name a distinct integer; clamp to the ends of the range.
    if (index >= 9.2233720368547758e18)
        return Theme::chipColor(std::numeric_limits<qint64>::max());
    // The smallest qint64 ends in 8, so its remainder of -8 gives chip 2.
    if (index <= -9.2233720368547758e18)
        return Theme::chipColor(std::numeric_limits<qint64>::min());
    // An index of -1.5 is cut to -1 and gives chip 9.
    return Theme::chipColor(qint64(std::trunc(index)));
}


}  // namespace kit
