#include "platform/Haptics.h"
#include "platform/UrlOpener.h"

#include <QTest>

using namespace platform;

class TstDesktop : public QObject {
    Q_OBJECT

private slots:
    void hapticsReachTheEngine() {
        auto recorder = std::make_shared<RecordingHaptics>();
        Haptics::setEngineForTesting(recorder);
        Haptics::instance()->light();
        Haptics::instance()->rigid();
        Haptics::instance()->success();
        Haptics::instance()->warning();
        QCOMPARE(recorder->played, (QStringList{u"light"_qs, u"rigid"_qs, u"success"_qs, u"warning"_qs}));
        Haptics::setEngineForTesting(nullptr);
        Haptics::instance()->light();  // the desktop engine does nothing, and does not fail
        QCOMPARE(recorder->played.size(), 4);
        QCOMPARE(Haptics::create(nullptr, nullptr), Haptics::instance());
    }

    void urlOpenerUsesTheHandler() {
        auto recorder = std::make_shared<RecordingUrlHandler>();
        recorder->openableSchemes.insert(u"shortcuts"_qs);
        UrlOpener::setHandlerForTesting(recorder);
        QVERIFY(UrlOpener::instance()->canOpen(QUrl(u"shortcuts://"_qs)));
        QVERIFY(!UrlOpener::instance()->canOpen(QUrl(u"mailto:x@example.com"_qs)));
        QVERIFY(UrlOpener::instance()->open(QUrl(u"shortcuts://create-shortcut"_qs)));
        QCOMPARE(recorder->opened, QList<QUrl>{QUrl(u"shortcuts://create-shortcut"_qs)});
        UrlOpener::setHandlerForTesting(nullptr);
    }

    void desktopCanOpen() {
        // Web and file addresses always have a handler; a scheme no desktop knows has none.
        QVERIFY(UrlOpener::instance()->canOpen(QUrl(u"https://example.com"_qs)));
        QVERIFY(UrlOpener::instance()->canOpen(QUrl(u"file:///tmp"_qs)));
        QVERIFY(!UrlOpener::instance()->canOpen(QUrl(u"brimlow-no-such-scheme-xyz://x"_qs)));
        QVERIFY(!UrlOpener::instance()->canOpen(QUrl()));
    }
};

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
