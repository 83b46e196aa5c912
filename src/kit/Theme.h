#pragma once
// The app's dark palette, the section colours, the type scale and the look of the bars. All
// colours are fixed sRGB values; there is no light variant.
#include <QColor>
#include <QList>
#include <QObject>
#include <QList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace kit::Theme {

QColor bg();
QColor card();
QColor card2();
QColor line();
QColor text();
QColor muted();
QColor accent();
QColor accent2();
QColor good();
QColor bad();
QColor warn();
QColor aqua();    // ring and halo of the press feedback
QColor orange();  // the platform's standard orange (flame of the streak badge)

// Gradient stops, drawn from the top-leading to the bottom-trailing corner.
QColor gradientStart();
QColor gradientEnd();

const QList<QColor> &chipColors();
int chipIndex(qint64 index);       // total: every integer maps into 0 ... 9
QColor chipColor(qint64 index);
// One colour rule for every three-step level (gym levels, skill levels): the first, second and
// third level take chip positions 4, 5 and 7. Any other rank is taken modulo three.
QColor levelColor(int rank);

// What our own tab and navigation bars read. Opaque Theme.bg with a Theme.line hairline
// once configureAppearance() has run; before that the bars are see-through.
struct BarAppearance {
    bool opaque = false;
    QColor tabBackground = Qt::transparent;
    QColor tabShadow = QColor(255, 255, 255, 40);
    QColor navBackground = Qt::transparent;
    QColor navShadow = QColor(255, 255, 255, 40);
    QColor navTitle = Qt::white;
};
// Safe to call before the application object exists; call once, first thing at start-up.
void configureAppearance();
BarAppearance barAppearance();

// Every pixel size of the type scale (ThemeObject::TextSize), smallest first.
const QList<int> &textSizes();

}  // namespace kit::Theme

namespace kit {

// QML face of the palette: the singleton `Theme` of Brimlow.Kit.
class ThemeObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(QColor bg READ bg CONSTANT)
    Q_PROPERTY(QColor card READ card CONSTANT)
    Q_PROPERTY(QColor card2 READ card2 CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accent2 READ accent2 CONSTANT)
    Q_PROPERTY(QColor good READ good CONSTANT)
    Q_PROPERTY(QColor bad READ bad CONSTANT)
    Q_PROPERTY(QColor warn READ warn CONSTANT)
    Q_PROPERTY(QColor aqua READ aqua CONSTANT)
    Q_PROPERTY(QColor orange READ orange CONSTANT)
    Q_PROPERTY(QColor gradientStart READ gradientStart CONSTANT)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd CONSTANT)
    Q_PROPERTY(QList<QColor> chipColors READ chipColors CONSTANT)
    Q_PROPERTY(bool barsOpaque READ barsOpaque NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tabBarBackground READ tabBarBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tabBarShadow READ tabBarShadow NOTIFY appearanceChanged)
    Q_PROPERTY(QColor navBarBackground READ navBarBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor navBarShadow READ navBarShadow NOTIFY appearanceChanged)
    Q_PROPERTY(QColor navBarTitle READ navBarTitle NOTIFY appearanceChanged)
public:
    // The type scale: every size the screens' text is set in, one named role each. The roles
    // take the platform's text style names where the size is one of them (Caption2 ... Body,
    // Title3, Title2, Title); "Large" names the step above a role, "Small" the step below. A
    // role's value is its pixel size: QML writes `font.pixelSize: Theme.Caption`, and the
    // fonts made ahead of time are made for these sizes.
    enum TextSize {
        Micro = 9,
        Tiny = 10,
        Caption2 = 11,
        Caption = 12,
        Footnote = 13,
        LargeFootnote = 14,
        Subheadline = 15,
        Callout = 16,
        Body = 17,  // the application font's own size
        Headline = 18,
        LargeHeadline = 19,
        Title3 = 20,
        LargeTitle3 = 21,
        Title2 = 22,
        LargeTitle2 = 24,
        SmallTitle = 26,
        Title = 28,
        LargeTitle = 30,
        Display = 40,
        LargeDisplay = 52,
        HugeDisplay = 64,
    };
    Q_ENUM(TextSize)

    explicit ThemeObject(QObject *parent = nullptr);
    ~ThemeObject() override;
    static ThemeObject *create(QQmlEngine *, QJSEngine *);

    // QML numbers arrive as doubles; out-of-range values are clamped before the lookup.
    Q_INVOKABLE QColor chipColor(double index) const;
    Q_INVOKABLE QColor levelColor(int rank) const { return Theme::levelColor(rank); }

    QColor bg() const { return Theme::bg(); }
    QColor card() const { return Theme::card(); }
    QColor card2() const { return Theme::card2(); }
    QColor line() const { return Theme::line(); }
    QColor text() const { return Theme::text(); }
    QColor muted() const { return Theme::muted(); }
    QColor accent() const { return Theme::accent(); }
    QColor accent2() const { return Theme::accent2(); }
    QColor good() const { return Theme::good(); }
    QColor bad() const { return Theme::bad(); }
    QColor warn() const { return Theme::warn(); }
    QColor aqua() const { return Theme::aqua(); }
    QColor orange() const { return Theme::orange(); }
    QColor gradientStart() const { return Theme::gradientStart(); }
    QColor gradientEnd() const { return Theme::gradientEnd(); }
    QList<QColor> chipColors() const { return Theme::chipColors(); }
    bool barsOpaque() const { return Theme::barAppearance().opaque; }
    QColor tabBarBackground() const { return Theme::barAppearance().tabBackground; }
    QColor tabBarShadow() const { return Theme::barAppearance().tabShadow; }
    QColor navBarBackground() const { return Theme::barAppearance().navBackground; }
    QColor navBarShadow() const { return Theme::barAppearance().navShadow; }
    QColor navBarTitle() const { return Theme::barAppearance().navTitle; }

signals:
    void appearanceChanged();
};

}  // namespace kit
