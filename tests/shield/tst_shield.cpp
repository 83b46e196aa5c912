// The Wardplate extension as the system sees it: loaded from the app's plug-ins folder, its
// four answers, the shield drawn from them, and the host's refusal of bundles it must not load.
#include "platform/plist/PropertyList.h"
#include "platform/shield/host/ShieldExtensionHost.h"
#include "platform/shield/host/ShieldRenderer.h"
#include "platform/shield/host/ShieldViewer.h"

#include <ManagedSettingsUI/ManagedSettingsUI.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace managedsettingsui;
using namespace managedsettingsui::host;

namespace {

// Drives the built extension through the real host. ShieldExtensionHost looks in a plug-ins
// folder, checks the bundle, loads it and offers a data source, whose configurations are compared
// field by field and then laid out and drawn. Each test makes its own host and has to see load()
// succeed before it uses the data source. The refusal tests build faulty bundles in a temporary
// folder, several around the real plug-in. The symbol lookup is shared between tests and is reset
// around each one. The folder comes from a compile definition, so the plug-in must be built before
// these tests run.
const QString kBuiltPlugIns = QStringLiteral(BRIMLOW_BUILT_PLUGINS_DIR);

struct Answers {
    ShieldConfiguration application, applicationInCategory, webDomain, webDomainInCategory;
    QList<ShieldConfiguration> all() const {
        return {application, applicationInCategory, webDomain, webDomainInCategory};
    }
};

// The seed only changes the tokens; names and identifiers stay the same. Two calls with different
// seeds therefore show whether an answer depends on the token or on an earlier call. The results
// are listed in the order of the fields of Answers.
Answers askAll(ShieldConfigurationDataSource &source, const QByteArray &seed) {
    const ActivityCategory category{ActivityCategoryToken{seed + "-cat"}, QStringLiteral("Social")};
    const Application app{ApplicationToken{seed + "-app"}, QStringLiteral("com.example.chat"), QStringLiteral("Chat")};
    const WebDomain web{WebDomainToken{seed + "-web"}, QStringLiteral("example.com")};
    return {source.configuration(app), source.configuration(app, category), source.configuration(web),
            source.configuration(web, category)};
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    // QVERIFY2 returns from this helper only, which is why it returns void; the calling test is
    // marked as failed but runs on.
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

// Fills in the three values in one pass, so a percent sign inside one of them is not taken for
// another placeholder. The extension point is %3 although it comes before %2 in the text. An empty
// principal leaves an empty string element, not a missing key.
QByteArray infoPlist(const QString &executable, const QString &principal,
                     const QString &point = QString::fromLatin1(kShieldConfigurationExtensionPoint)) {
    return QStringLiteral(
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>CFBundleExecutable</key><string>%1</string>"
               "<key>CFBundleIdentifier</key><string>app.test.shield</string>"
               "<key>NSExtension</key><dict>"
               "<key>NSExtensionPointIdentifier</key><string>%3</string>"
               "<key>NSExtensionPrincipalClass</key><string>%2</string>"
               "</dict></dict></plist>")
        .arg(executable, principal, point)
        .toUtf8();
}

// Compares each channel by itself and leaves alpha out.
bool closeTo(const QColor &a, const QColor &b, int tolerance) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

class TestShield : public QObject {
    Q_OBJECT

private slots:
    // An empty lookup brings the built-in symbols back. The setting is global, and cleanup() also
    // runs after a failed check, so a lookup set by one test cannot reach the next.
    void init() { SystemImage::setLookup({}); }
    void cleanup() { SystemImage::setLookup({}); }

    void loadsFromTheAppsPlugInsFolder() {
        ShieldExtensionHost host(kBuiltPlugIns);
        QVERIFY2(host.load(), qPrintable(host.errorString()));
        QVERIFY(host.dataSource());
        QCOMPARE(host.principalClass(), QStringLiteral("ShieldConfigurationExtension"));
        // The name the host reports is compared above; this one comes from the loaded object
        // itself, so the two have to agree.
        QCOMPARE(QString::fromLatin1(host.dataSource()->metaObject()->className()),
                 QStringLiteral("ShieldConfigurationExtension"));
        QVERIFY(host.bundlePath().endsWith(QStringLiteral("/PlugIns/Wardplate.appex")));
        QVERIFY2(host.bundleIdentifier().endsWith(QStringLiteral(".shield")), qPrintable(host.bundleIdentifier()));
        // ".shield" is seven characters long, so something has to stand before it.
        QVERIFY(host.bundleIdentifier().size() > 7);

        // Signed for Family Controls and the app's own group.
        QFile file(host.bundlePath() + QStringLiteral("/Wardplate.entitlements"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString error;
        // A failed parse becomes an empty map, so the comparisons below fail without reading a
        // missing value.
        const QVariantMap entitlements = platform::PropertyList::parse(file.readAll(), &error).value_or(QVariant()).toMap();
        QCOMPARE(entitlements.value(QStringLiteral("com.apple.developer.family-controls")), QVariant(true));
        // The whole list is compared, so an additional group would fail as well as a missing one.
        QCOMPARE(entitlements.value(QStringLiteral("com.apple.security.application-groups")).toList(),
                 QVariantList{QStringLiteral(BRIMLOW_APP_GROUP_ID)});
    }

    // Checks one answer in full and then holds the other seven to it with ==, so the exact values
    // are written down only once.
    void fourAnswersAreIdenticalAndExact() {
        ShieldExtensionHost host(kBuiltPlugIns);
        QVERIFY2(host.load(), qPrintable(host.errorString()));
        const Answers answers = askAll(*host.dataSource(), "first");
        const ShieldConfiguration &c = answers.application;

        QCOMPARE(c.backgroundBlurStyle, std::optional(BlurStyle::systemUltraThinMaterialDark));
        QVERIFY(c.backgroundColor);
        // rgb() reports full opacity whatever the colour's alpha is, so alpha has its own checks
        // below.
        QCOMPARE(c.backgroundColor->rgb(), qRgb(14, 17, 23));
        QCOMPARE(c.backgroundColor->redF(), 14 / 255.0f);
        // QColor keeps channels in 16 bits, so 0.97 is stored as the nearest step, 63569 / 65535,
        // and cannot be compared exactly.
        QVERIFY(qAbs(c.backgroundColor->alphaF() - 0.97f) < 1e-4f);  // not fully opaque
        QVERIFY(c.backgroundColor->alpha() < 255);

        const QColor white = QColor::fromRgbF(1, 1, 1, 1);
        const QColor accent = QColor::fromRgbF(112 / 255.0f, 144 / 255.0f, 1, 1);
        QCOMPARE(c.title, std::optional(ShieldConfiguration::Label{QStringLiteral("Locked. Tacklewise."), white}));
        QCOMPARE(c.subtitle->text,
                 QStringLiteral("Open Steadfell, roll today's problem and show proof to unlock your apps."));
        QCOMPARE(c.subtitle->color, QColor::fromRgbF(154 / 255.0f, 164 / 255.0f, 181 / 255.0f, 1));
        QCOMPARE(c.subtitle->color.rgba(), qRgba(154, 164, 181, 255));
        QCOMPARE(c.primaryButtonLabel, std::optional(ShieldConfiguration::Label{QStringLiteral("OK, I'll do it"), white}));
        QCOMPARE(c.primaryButtonBackgroundColor, std::optional(accent));
        // The same colour again in whole 8-bit channels, the form in which it reaches the screen.
        QCOMPARE(c.primaryButtonBackgroundColor->rgba(), qRgba(112, 144, 255, 255));
        QVERIFY(!c.secondaryButtonLabel);  // one button only

        QVERIFY(c.icon);
        QCOMPARE(c.icon->name(), QStringLiteral("lock.fill"));
        QCOMPARE(c.icon->tintColor(), std::optional(accent));
        QCOMPARE(c.icon->renderingMode(), SystemImage::RenderingMode::alwaysOriginal);
        // Red is passed as the tint of the surrounding view; with alwaysOriginal the symbol has to
        // keep its own colour.
        QCOMPARE(c.icon->effectiveColor(Qt::red), accent);  // the view's tint does not reach it

        // Category variants ignore the category, web domains look like apps, and nothing is
        // remembered between calls.
        for (const ShieldConfiguration &other : answers.all())
            QVERIFY(other == c);
        for (const ShieldConfiguration &other : askAll(*host.dataSource(), "second").all())
            QVERIFY(other == c);
    }

    void noIconWhenTheSymbolIsMissing() {
        ShieldExtensionHost host(kBuiltPlugIns);
        QVERIFY2(host.load(), qPrintable(host.errorString()));
        // An empty application will do, as the answer does not depend on which one is asked about.
        const ShieldConfiguration withIcon = host.dataSource()->configuration(Application{});
        QVERIFY(withIcon.icon);

        // This lookup knows no symbol at all. The host stays loaded, so the extension has to ask
        // again at each call and not keep an icon from before.
        SystemImage::setLookup([](const QString &) { return std::nullopt; });
        // Taken by value, because the icon is filled in below.
        for (ShieldConfiguration c : askAll(*host.dataSource(), "x").all()) {
            QVERIFY(!c.icon);
            // With the icon put back, a single == covers all the other fields, including any added
            // later.
            c.icon = withIcon.icon;
            QVERIFY(c == withIcon);  // every other field unchanged
        }
        // The built-in symbol set knows only what it maps.
        SystemImage::setLookup({});
        // Both a known and an unknown name are tried, so a lookup that always or never finds
        // something would fail.
        QVERIFY(!SystemImage::named(QStringLiteral("no.such.symbol")));
        QVERIFY(SystemImage::named(QStringLiteral("lock.fill")));
    }

    void drawsTheShield() {
        ShieldExtensionHost host(kBuiltPlugIns);
        QVERIFY2(host.load(), qPrintable(host.errorString()));
        const ShieldConfiguration config = host.dataSource()->configuration(WebDomain{});
        // RGB32 has no alpha, so the pixels read below are the finished colours.
        const QImage image = renderShield(config).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(390, 844));
        // Laid out at the size of the picture, so the rectangles can be used directly as pixel
        // positions.
        const ShieldLayout layout = layoutShield(config, QSizeF(390, 844));
        QVERIFY(layout.secondaryButton.isEmpty());

        // Backdrop: nearly the backdrop colour, yet the blurred screen shows through a little.
        QVERIFY(closeTo(image.pixelColor(4, 4), QColor(14, 17, 23), 6));
        // With alpha 0.97, three hundredths of the backdrop come through: a red of 114 behind 14
        // gives 0.97 x 14 + 0.03 x 114 = 17, inside the tolerance of 6.
        QVERIFY(closeTo(image.pixelColor(4, 420), QColor(14, 17, 23), 6));
        // Collects distinct colours from 100 points of the middle column, at y 0, 3 and so on to
        // 297; a single flat colour would leave one entry.
        QSet<QRgb> backdrop;
        for (int y = 0; y < 300; y += 3)
            backdrop.insert(image.pixel(195, y));
        QVERIFY(backdrop.size() > 1);

        // Accent button, left of its label.
        const QPoint buttonEdge = layout.primaryButton.toRect().topLeft() + QPoint(12, 26);
        // Compared exactly, since the button is opaque. The point lies 12 pixels in and 26 down,
        // so it avoids the corner and the label.
        QCOMPARE(image.pixelColor(buttonEdge).rgb(), qRgb(112, 144, 255));
        QVERIFY(layout.primaryButton.bottom() < 844 - 34);

        // Icon drawn in the accent colour, white title text above the grey subtitle.
        const auto count = [&image](const QRectF &rect, const QColor &colour) {
            // Adds one for each pixel close to the colour. The blended edges of letters fall
            // outside the tolerance of 3, so only fully covered pixels count, and the minimums
            // below are set low for that reason.
            int n = 0;
            for (int y = int(rect.top()); y < int(rect.bottom()); ++y)
                for (int x = int(rect.left()); x < int(rect.right()); ++x)
                    n += closeTo(image.pixelColor(x, y), colour, 3);
            return n;
        };
        QVERIFY(count(layout.icon, QColor(112, 144, 255)) > 500);
        QVERIFY(count(layout.title, Qt::white) > 50);
        QVERIFY(count(layout.subtitle, QColor(154, 164, 181)) > 50);
        QVERIFY(layout.icon.bottom() < layout.title.top());
        // Title and subtitle may touch, but the icon above must end before the title begins.
        QVERIFY(layout.title.bottom() <= layout.subtitle.top());
    }

    void refusesBundlesItMustNotLoad_data() {
        // The setup word selects the branch that builds the bundle; the expected text is only a
        // part of the host's message, so the rest of the wording can change.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no plug-ins folder") << "none" << "No plug-ins folder";
        QTest::newRow("only another extension point") << "other-point" << "No shield-configuration extension";
        QTest::newRow("executable path climbs out") << "climb" << "names no executable";
        QTest::newRow("executable symlinked outside") << "symlink" << "leads outside its bundle";
        QTest::newRow("executable missing") << "missing" << "is missing";
        QTest::newRow("not a plugin") << "text" << "not a plugin";
        QTest::newRow("principal class differs") << "principal" << "differs from the principal class";
        QTest::newRow("Info.plist damaged") << "damaged" << "not a property list";
        QTest::newRow("no principal class") << "no-principal" << "no principal class";
    }

    void refusesBundlesItMustNotLoad() {
        QFETCH(QString, setup);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString plugIns = dir.filePath(QStringLiteral("PlugIns"));
        const QString bundle = plugIns + QStringLiteral("/Evil.appex");
        // A plug-in that loads in its own place. Where a setup uses it, the refusal can only come
        // from the one thing that was changed around it.
        const QString realPlugin = kBuiltPlugIns + QStringLiteral("/Wardplate.appex/Wardplate");
        // Without this the plug-ins folder itself does not exist, as only mkpath() creates it.
        if (setup != u"none")
            QVERIFY(QDir().mkpath(bundle));
        const QString principal = QStringLiteral("ShieldConfigurationExtension");
        if (setup == u"other-point") {
            // Executable and principal class are right here, so only the extension point can be
            // the reason.
            QVERIFY(QFile::copy(realPlugin, bundle + QStringLiteral("/Wardplate")));
            writeFile(bundle + QStringLiteral("/Info.plist"),
                      infoPlist(QStringLiteral("Wardplate"), principal, QStringLiteral("com.example.other")));
        } else if (setup == u"climb") {
            writeFile(bundle + QStringLiteral("/Info.plist"), infoPlist(QStringLiteral("../Wardplate"), principal));
            // Placed exactly where "../Wardplate" leads from the bundle. If the path were followed
            // there would be a plug-in to load, so the refusal has to come from the name.
            QVERIFY(QFile::copy(realPlugin, plugIns + QStringLiteral("/Wardplate")));
        } else if (setup == u"symlink") {
            // The name in Info.plist is harmless and the target is a working plug-in; what counts
            // is where the link ends.
            QVERIFY(QFile::link(realPlugin, bundle + QStringLiteral("/Wardplate")));
            writeFile(bundle + QStringLiteral("/Info.plist"), infoPlist(QStringLiteral("Wardplate"), principal));
        } else if (setup == u"missing") {
            writeFile(bundle + QStringLiteral("/Info.plist"), infoPlist(QStringLiteral("Wardplate"), principal));
        } else if (setup == u"text") {
            // The file exists, so the check for a missing executable passes and the failure comes
            // from trying it as a plug-in.
            writeFile(bundle + QStringLiteral("/Wardplate"), "#!/bin/sh\necho hello\n");
            writeFile(bundle + QStringLiteral("/Info.plist"), infoPlist(QStringLiteral("Wardplate"), principal));
        } else if (setup == u"principal") {
            QVERIFY(QFile::copy(realPlugin, bundle + QStringLiteral("/Wardplate")));
            // The class the file names and the class in the plug-in both exist as text but differ,
            // which can only be noticed by comparing them.
            writeFile(bundle + QStringLiteral("/Info.plist"), infoPlist(QStringLiteral("Wardplate"), QStringLiteral("Other")));
        } else if (setup == u"damaged") {
            // The key has no value and the plist element is never closed.
            writeFile(bundle + QStringLiteral("/Info.plist"), "<plist><dict><key>a</key></dict>");
        } else if (setup == u"no-principal") {
            // No executable is written either, so the expected message also fixes the order: the
            // principal class is checked before the executable is looked for.
            writeFile(bundle + QStringLiteral("/Info.plist"), infoPlist(QStringLiteral("Wardplate"), QString()));
        }
        ShieldExtensionHost host(plugIns);
        QVERIFY(!host.load());
        // A failed load must not leave a data source behind that a caller could use.
        QVERIFY(!host.dataSource());
        QVERIFY2(host.errorString().contains(expected), qPrintable(host.errorString()));
    }

    void readsPropertyLists_data() {
        QTest::addColumn<QByteArray>("xml");
        // An invalid QVariant stands for refusal, so readsPropertyLists() can compare its validity
        // with whether a value was returned.
        QTest::addColumn<QVariant>("expected");  // invalid: refused
        // Covers nesting and the types that come out: integers as qint64, reals as double, and
        // data as decoded bytes, where "aGk=" becomes "hi". The empty dict has to stay a map.
        QTest::newRow("nested")
            << QByteArray("<plist><dict><key>a</key><array><integer>3</integer><true/><real>0.5</real>"
                          "<data>aGk=</data></array><key>b</key><dict/></dict></plist>")
            << QVariant(QVariantMap{{QStringLiteral("a"), QVariantList{qint64(3), true, 0.5, QByteArray("hi")}},
                                    {QStringLiteral("b"), QVariantMap{}}});
        QTest::newRow("not a plist") << QByteArray("<html/>") << QVariant();
        QTest::newRow("key without value") << QByteArray("<plist><dict><key>a</key></dict></plist>") << QVariant();
        QTest::newRow("bad integer") << QByteArray("<plist><integer>x</integer></plist>") << QVariant();
        QTest::newRow("unknown element") << QByteArray("<plist><set/></plist>") << QVariant();
        // No input at all is an error, not an empty value.
        QTest::newRow("empty") << QByteArray() << QVariant();
    }

    void readsPropertyLists() {
        QFETCH(QByteArray, xml);
        QFETCH(QVariant, expected);
        QString error;
        const std::optional<QVariant> value = platform::PropertyList::parse(xml, &error);
        // Success and refusal are compared first, so the branches below only look at the value or
        // at the error text.
        QCOMPARE(value.has_value(), expected.isValid());
        if (value)
            QCOMPARE(*value, expected);
        else
            QVERIFY(!error.isEmpty());
    }

    void viewerScreenshotsTheShield() {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("shield.png"));
        // Passes a kind, the option and its file; 0 is the exit code for success.
        QCOMPARE(runShieldViewer({QStringLiteral("webdomain-category"), QStringLiteral("--screenshot"), out}), 0);
        QImage shot(out);
        // If the file was not written, the image is null and its size fails here, before any pixel
        // is read.
        QCOMPARE(shot.size(), QSize(390, 844));
        QVERIFY(closeTo(shot.pixelColor(4, 4), QColor(14, 17, 23), 6));
    }

    void viewerRefusesBadArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown kind") << QStringList{QStringLiteral("category")};
        QTest::newRow("two kinds") << QStringList{QStringLiteral("application"), QStringLiteral("webdomain")};
        QTest::newRow("screenshot without file") << QStringList{QStringLiteral("--screenshot")};
        // The viewer takes the name of a kind and nothing else; a path to a bundle is an unknown
        // kind like any other.
        QTest::newRow("a path instead of a kind") << QStringList{QStringLiteral("/tmp/Evil.appex")};
    }

    void viewerRefusesBadArguments() {
        QFETCH(QStringList, arguments);
        // Bad arguments have an exit code of their own, 2, and the call has to return at once
        // instead of opening a window and waiting.
        QCOMPARE(runShieldViewer(arguments), 2);
    }
};

QTEST_MAIN(TestShield)
#include "tst_shield.moc"
