// The app's start-up in its order, as the app runs it on a fresh home: the data folder is
// claimed, no font comes in once the window exists (each would make every text lay out
// anew), and the first screen lays out only text sizes whose fonts were made in advance. The
// lock that claims the folder is the user's alone.
#include "app/AppStartup.h"
#include "app/SingleInstance.h"
#include "kit/Symbols.h"
#include "platform/data/UserFolder.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

namespace {

struct Size {
    int pixelSize;
    int weight;
    bool icon;
    bool operator==(const Size &) const = default;
};

// Every text of the screen on show, with its pixel size, weight and whether it is a symbol.
void collectTexts(QQuickItem *item, QList<Size> *sizes, QStringList *where) {
    if (!item->isVisible())
        return;
    const QMetaObject *meta = item->metaObject();
    if (meta->inherits(&QQuickItem::staticMetaObject) && meta->indexOfProperty("font") >= 0
        && meta->indexOfProperty("text") >= 0) {
        const QFont font = item->property("font").value<QFont>();
        const Size size{font.pixelSize(), font.weight(), font.families().contains(kit::symbolFontFamily())};
        if (!sizes->contains(size)) {
            sizes->append(size);
            *where << QStringLiteral("%1px weight %2%3 (\"%4\")")
                          .arg(size.pixelSize).arg(size.weight).arg(size.icon ? QStringLiteral(" icon") : QString())
                          .arg(item->property("text").toString().left(30));
        }
    }
    for (QQuickItem *child : item->childItems())
        collectTexts(child, sizes, where);
}

}  // namespace

class TstStartupOrder : public QObject {
    Q_OBJECT

private slots:
    void startsInOrder() {
        QList<int> windowsAtFontChange;
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this,
                [&] { windowsAtFontChange << int(QGuiApplication::topLevelWindows().size()); });

        // As most sessions run: files readable by all unless created otherwise.
        const mode_t sessionMask = 022;
        ::umask(sessionMask);

        app::AppStart start;
        QVERIFY(start.open());
        QTRY_VERIFY_WITH_TIMEOUT(start.window(), 30000);  // made once the keyring has answered
        QQuickWindow *window = start.window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        QVERIFY(!kit::symbolFontFamily().isEmpty());
        QCOMPARE(windowsAtFontChange, QList<int>(windowsAtFontChange.size(), 0));

        app::SingleInstance second(platform::applicationSupportDir());
        QVERIFY(!second.claim());
        // The lock is the user's alone, like every file of the app, and the mask is left as it was.
        struct stat lock {};
        QCOMPARE(::stat(QFile::encodeName(platform::applicationSupportDir() + QStringLiteral("/running.lock")).constData(), &lock), 0);
        QCOMPARE(lock.st_mode & 0777, mode_t(0600));
        QCOMPARE(::umask(sessionMask), sessionMask);

        QList<Size> shown;
        QStringList where;
        collectTexts(window->contentItem(), &shown, &where);
        QVERIFY(!shown.isEmpty());
        QStringList late;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const Size &s = shown[i];
            const bool made = std::any_of(app::firstScreenFonts().begin(), app::firstScreenFonts().end(),
                                          [&](const kit::FontSize &f) {
                                              return Size{f.pixelSize, int(f.weight), f.icon} == s;
                                          });
            if (!made)
                late << where[i];
        }
        QVERIFY2(late.isEmpty(), qPrintable(QStringLiteral("the first screen's sizes miss: ") + late.join(QStringLiteral("; "))));
    }
};

int main(int argc, char **argv) {
    // A fresh home of its own, before anything asks for a path.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    for (const auto &[var, sub] : {std::pair{"HOME", ""}, {"XDG_DATA_HOME", "/.local/share"},
                                   {"XDG_CONFIG_HOME", "/.config"}, {"XDG_CACHE_HOME", "/.cache"},
                                   {"XDG_STATE_HOME", "/.local/state"}})
        qputenv(var, QFile::encodeName(home.path() + QLatin1String(sub)));
    // As the app starts: the process prepared, then the application.
    app::prepareProcess();
    QGuiApplication app(argc, argv);
    TstStartupOrder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startuporder.moc"
