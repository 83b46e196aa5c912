#include "platform/desktop/Haptics.h"
#include "platform/desktop/UrlOpener.h"
#include "support/PlatformRecorders.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

class TstDesktop : public QObject {
    Q_OBJECT

private slots:
    void hapticsReachTheEngine() {
        auto recorder = std::make_shared<RecordingHaptics>();
        Haptics::setEngine(recorder);
        Haptics::instance()->light();
        Haptics::instance()->rigid();
        Haptics::instance()->success();
        Haptics::instance()->warning();
        QCOMPARE(recorder->played, (QStringList{u"light"_qs, u"rigid"_qs, u"success"_qs, u"warning"_qs}));
        Haptics::setEngine(nullptr);
        Haptics::instance()->light();  // the desktop engine does nothing, and does not fail
        QCOMPARE(recorder->played.size(), 4);
        QCOMPARE(Haptics::create(nullptr, nullptr), Haptics::instance());
    }

    void urlOpenerUsesTheHandler() {
        auto recorder = std::make_shared<RecordingUrlHandler>();
        recorder->openableSchemes.insert(u"shortcuts"_qs);
        UrlOpener::setHandler(recorder);
        QVERIFY(UrlOpener::instance()->canOpen(QUrl(u"shortcuts://"_qs)));
        QVERIFY(!UrlOpener::instance()->canOpen(QUrl(u"mailto:x@example.com"_qs)));
        QVERIFY(UrlOpener::instance()->open(QUrl(u"shortcuts://create-shortcut"_qs)));
        QCOMPARE(recorder->opened, QList<QUrl>{QUrl(u"shortcuts://create-shortcut"_qs)});
        UrlOpener::setHandler(nullptr);
    }

    void desktopCanOpen() {
        // Web and file addresses always have a handler; a scheme no desktop knows has none.
        QVERIFY(UrlOpener::instance()->canOpen(QUrl(u"https://example.com"_qs)));
        QVERIFY(UrlOpener::instance()->canOpen(QUrl(u"file:///tmp"_qs)));
        QVERIFY(!UrlOpener::instance()->canOpen(QUrl(u"brimlow-no-such-scheme-xyz://x"_qs)));
        QVERIFY(!UrlOpener::instance()->canOpen(QUrl()));
    }

    // The desktop opener reads the exit status of xdg-open: a desktop where nothing can open
    // the address ("no method available", status 3) is reported, a good opening is not, and
    // the address reaches it as one argument.
    void desktopOpenReportsWhenNothingCouldOpen_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reported");
        QTest::newRow("no browser") << 3 << true;
        QTest::newRow("opened") << 0 << false;
    }
    void desktopOpenReportsWhenNothingCouldOpen() {
        QFETCH(int, status);
        QFETCH(bool, reported);
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        QFile fake(bin.filePath(u"xdg-open"_qs));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write(QStringLiteral("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"%1/args\"\nexit %2\n")
                       .arg(bin.path()).arg(status).toUtf8());
        fake.close();
        QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ':' + path);

        QSignalSpy failed(UrlOpener::instance(), &UrlOpener::openFailed);
        const QUrl url(u"https://example.com/a b?x=1&y=$(true)"_qs);
        QVERIFY(UrlOpener::instance()->open(url));
        QTRY_VERIFY(QFile::exists(bin.filePath(u"args"_qs)));
        if (reported) {
            QTRY_COMPARE(failed.count(), 1);
            QCOMPARE(failed.first().first().toUrl(), url);
        } else {
            // xdg-open has ended and its end been handled: the opener lets go of it then.
            QTRY_VERIFY(UrlOpener::instance()->findChildren<QProcess *>().isEmpty());
            QCOMPARE(failed.count(), 0);
        }
        QFile args(bin.filePath(u"args"_qs));
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(args.readAll()), u"1|"_qs + url.toString(QUrl::FullyEncoded));
        qputenv("PATH", path);
    }
};

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
