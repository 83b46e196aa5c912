// Where the lock settings live and how they are stored.
#include "lockrules/LockTestEnv.h"
#include "support/ScopedConfig.h"

#include <QTest>

using namespace lockrules;

// Checks which group folder holds the lock settings and in what form values are kept there. The
// group is worked out from the configured id and the bundle id, and the open store follows the
// configuration as it changes, so tests that swap the configuration do it through a scoped object.
// The storage tests share one settings file and clear the lock keys themselves, as there is no
// init() to do it. Unreadable values must come back as an empty selection instead of an error.
class TstLockStorage : public QObject {
    Q_OBJECT
    std::unique_ptr<locktest::IsolatedHome> home;

private slots:
    void initTestCase() { home = locktest::setUpProcess(); }

    // The list is in order of preference: the configured id, then "group." plus the bundle id. The
    // extension endings are cut off first, so an extension and its app arrive at the same group
    // and share settings.
    void candidateIds_data() {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("bundleId");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("derived") << "" << "app.brimlow" << QStringList{"group.app.brimlow"};
        QTest::newRow("shield extension") << "" << "app.brimlow.shield" << QStringList{"group.app.brimlow"};
        QTest::newRow("monitor extension") << "" << "app.brimlow.monitor" << QStringList{"group.app.brimlow"};
        QTest::newRow("shield then monitor suffix") << "" << "app.brimlow.shield.monitor" << QStringList{"group.app.brimlow"};
        QTest::newRow("configured first") << "group.custom" << "app.brimlow" << QStringList{"group.custom", "group.app.brimlow"};
        // An id that comes from both sources is listed once.
        QTest::newRow("configured equals derived") << "group.app.brimlow" << "app.brimlow" << QStringList{"group.app.brimlow"};
        // The configured id is taken exactly as written, blanks included, and an empty bundle id
        // adds no candidate.
        QTest::newRow("configured not trimmed") << " g " << "" << QStringList{" g "};
        QTest::newRow("nothing") << "" << "" << QStringList{};
    }
    void candidateIds() {
        QFETCH(QString, configured);
        QFETCH(QString, bundleId);
        QFETCH(QStringList, ids);
        QCOMPARE(AppGroup::candidateIds(configured, bundleId), ids);
    }

    // The store follows the configured id, and back.
    void configuredGroupFolder() {
        const QString derived = AppGroup::defaults().filePath();
        platform::AppConfig config = platform::Config::get();
        config.appGroupId = QStringLiteral("group.custom");
        {
            // The inner block ends the custom configuration before the last comparison, which
            // expects the store to be back at its first path.
            testsupport::ScopedConfig scoped(config);
            QVERIFY(AppGroup::defaults().filePath().endsWith(QStringLiteral("/brimlow-groups/group.custom/settings.json")));
        }
        QCOMPARE(AppGroup::defaults().filePath(), derived);
    }

    // A configured id that cannot name a folder falls through to the derived group.
    void unusableConfiguredGroup() {
        platform::AppConfig config = platform::Config::get();
        // As a part of a path, ".." means the parent folder, so settings.json would land beside
        // the group folders instead of inside one.
        config.appGroupId = QStringLiteral("..");
        testsupport::ScopedConfig scoped(config);
        QVERIFY(AppGroup::defaults().filePath().endsWith(QStringLiteral("/brimlow-groups/group.app.brimlow/settings.json")));
    }

    void datesAndSelection() {
        locktest::clearLockSettings();
        const QDateTime t = locktest::local("2026-03-10 17:00:00");
        LockSettings::setEnabledAt(t);
        QCOMPARE(LockSettings::enabledAt(), t);
        // Setting no date must remove the key itself, not store an empty value under it.
        LockSettings::setEnabledAt(std::nullopt);
        QVERIFY(!AppGroup::defaults().contains(LockSettings::enabledAtKey));

        QCOMPARE(LockSettings::allowedSelection(), ActivitySelection{});
        const ActivitySelection chosen{{"org.gnome.Calculator.desktop", "somtoday.desktop"}, {"education"}, {}};
        LockSettings::setAllowedSelection(chosen);
        QCOMPARE(LockSettings::allowedSelection(), chosen);
        // The selection is kept as one byte array, so reading it back means parsing it.
        QCOMPARE(AppGroup::defaults().value(LockSettings::allowedSelectionKey).metaType().id(), QMetaType::QByteArray);

        // In turn: bytes that are not JSON, JSON that is not an object, and an object whose list
        // holds a number where a text belongs. One bad element discards the whole selection.
        for (const QByteArray &bad : {QByteArray("\x01\x02garbage"), QByteArray("[]"),
                                      QByteArray(R"({"applicationTokens": [3]})")}) {
            AppGroup::defaults().setValue(LockSettings::allowedSelectionKey, bad);
            QCOMPARE(LockSettings::allowedSelection(), ActivitySelection{});
        }
        // Here the type is wrong, not the content: text where bytes are expected.
        AppGroup::defaults().setValue(LockSettings::allowedSelectionKey, QStringLiteral("not data"));
        QCOMPARE(LockSettings::allowedSelection(), ActivitySelection{});
    }

    // Another process writing the group's file is seen at the next read.
    void writesOfAnotherWriterAreSeen() {
        locktest::clearLockSettings();
        // A second store object on the same path plays the other process. The flag is then read
        // through the app group's own store, which must not answer from what it loaded earlier.
        platform::SettingsStore other(AppGroup::defaults().filePath());
        other.setValue(LockSettings::strongKey, true);
        QVERIFY(LockSettings::flag(LockSettings::strongKey));
    }
};

QTEST_GUILESS_MAIN(TstLockStorage)
#include "tst_lockstorage.moc"
