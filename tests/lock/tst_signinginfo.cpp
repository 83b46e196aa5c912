// Facts read from the signing profile: the Family Controls entitlement and the expiry.
#include "lock/SigningInfo.h"

#include <QFile>
#include <QTest>

using namespace lock;

namespace {

// The body goes in unescaped between the tags of the top-level dictionary, so a row can also
// supply broken or unexpected XML on purpose.
QByteArray plist(const QByteArray &dictBody) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" \"http://example.invalid/plist.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" + dictBody + "</dict>\n</plist>\n";
}

// The signature envelope: binary bytes around the payload.
QByteArray enveloped(const QByteArray &payload, const QByteArray &after = {}) {
    // The lengths are given explicitly because the bytes contain a zero. Without the 11, the array
    // would end before the \x00 and lose its last two bytes.
    return QByteArray("\x30\x82\x25\x12\x06\x09\x2a\x86\x48\x00\xff", 11) + payload
        + QByteArray("\xa0\x82\x0d\x00\x01", 5) + after;
}

// Besides the entitlement and the expiry it holds an integer, a real and data, so one profile also
// serves the test of value types. The line break inside the base64 text has to be skipped when it
// is decoded.
const QByteArray entitled = "<key>Entitlements</key><dict>"
                            "<key>com.apple.developer.family-controls</key><true/>"
                            "<key>com.apple.security.application-groups</key><array><string>group.app.brimlow</string></array>"
                            "</dict>\n"
                            "<key>ExpirationDate</key><date>2026-12-21T18:00:00Z</date>\n"
                            "<key>TimeToLive</key><integer>7</integer>\n"
                            "<key>DeveloperCertificates</key><array><data>AAEC\nAwQ=</data></array>\n"
                            "<key>Ratio</key><real>0.5</real>\n";

}  // namespace

// Follows the path from raw bytes to facts: profileFromBytes() cuts out and parses the payload,
// giving nothing on failure, and factsOf() turns the result into the two facts. Later tests read
// from the running program's own location and from the profile that the build made.
class TstSigningInfo : public QObject {
    Q_OBJECT

private slots:
    void facts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("family");
        QTest::addColumn<QDateTime>("expires");  // invalid: absent
        const QDateTime expiry(QDate(2026, 12, 21), QTime(18, 0), Qt::UTC);
        QTest::newRow("entitled, enveloped") << enveloped(plist(entitled)) << true << expiry;
        // The presence of the key decides, not its value, so <false/> gives the same result as
        // <true/>.
        QTest::newRow("entitlement false still counts")
            << enveloped(plist("<key>Entitlements</key><dict><key>com.apple.developer.family-controls</key><false/></dict>"))
            << true << QDateTime();
        QTest::newRow("no entitlement") << plist("<key>Entitlements</key><dict><key>other</key><string>x</string></dict>")
                                        << false << QDateTime();
        // The name occurs in the bytes, but as an array entry and not as a key, so searching the
        // text for it would give the wrong answer here.
        QTest::newRow("entitlements not a dictionary")
            << plist("<key>Entitlements</key><array><string>com.apple.developer.family-controls</string></array>") << false << QDateTime();
        // The characters are those of a valid date, but the element is a string. An expiry is
        // accepted from a <date> element.
        QTest::newRow("expiry as text") << plist("<key>ExpirationDate</key><string>2026-12-21T18:00:00Z</string>") << false << QDateTime();
        // The first </plist> after <?xml ends the payload; what follows is ignored.
        QTest::newRow("later </plist> ignored") << enveloped(plist(entitled), "junk</plist>more") << true << expiry;
        QTest::newRow("no <?xml") << QByteArray("<plist><dict></dict></plist>") << false << QDateTime();
        QTest::newRow("no </plist>") << QByteArray("<?xml version=\"1.0\"?><plist><dict>") << false << QDateTime();
        // A key without a value makes the whole profile unreadable, so this row gives no facts at
        // all.
        QTest::newRow("malformed") << enveloped(plist("<key>Entitlements</key><dict><key>a</key></dict>")) << false << QDateTime();
        QTest::newRow("unknown element") << plist("<key>Entitlements</key><set/>") << false << QDateTime();
        QTest::newRow("top level not a dictionary")
            << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>") << false << QDateTime();
        QTest::newRow("empty") << QByteArray() << false << QDateTime();
    }
    void facts() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, family);
        QFETCH(QDateTime, expires);
        // The result goes on unchecked, so factsOf() must also accept a missing profile and then
        // report no entitlement and no expiry.
        const SigningInfo::Facts f = SigningInfo::factsOf(SigningInfo::profileFromBytes(bytes));
        QCOMPARE(f.hasFamilyControls, family);
        // A missing expiry becomes an invalid QDateTime, which equals the invalid one that the
        // rows use for "absent".
        QCOMPARE(f.expirationDate.value_or(QDateTime()), expires);
    }

    void valuesKeepTheirTypes() {
        const auto profile = SigningInfo::profileFromBytes(enveloped(plist(entitled)));
        QVERIFY(profile);
        // The integer arrives as a 64-bit number and not as text, so callers can rely on the type
        // of the element.
        QCOMPARE(profile->value(QStringLiteral("TimeToLive")).metaType().id(), QMetaType::LongLong);
        QCOMPARE(profile->value(QStringLiteral("Ratio")).toDouble(), 0.5);
        QCOMPARE(profile->value(QStringLiteral("DeveloperCertificates")).toList().value(0).toByteArray(),
                 QByteArray("\x00\x01\x02\x03\x04", 5));
    }

    // No profile beside this test program.
    void noProfile() {
        // Checks the precondition first: with a profile at that path, the two expectations below
        // would depend on its contents.
        QVERIFY(!QFile::exists(SigningInfo::profilePath()));
        QVERIFY(!SigningInfo::hasFamilyControls());
        QVERIFY(!SigningInfo::expirationDate());
    }

    // The build writes one beside the app, entitled and expiring a week ahead.
    void builtProfile() {
        // The path is a macro that has to be defined when this test is compiled.
        QFile file(QStringLiteral(BRIMLOW_BUILT_PROFILE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const SigningInfo::Facts f = SigningInfo::factsOf(SigningInfo::profileFromBytes(file.readAll()));
        QVERIFY(f.hasFamilyControls);
        QVERIFY(f.expirationDate);
        // The division drops part days. Exactly a week is 604800 seconds and gives 7, but one
        // minute later 604740 seconds give 6, so a range is accepted and not just 7.
        const qint64 days = QDateTime::currentDateTimeUtc().secsTo(*f.expirationDate) / 86400;
        QVERIFY2(days >= 0 && days <= 7, qPrintable(QString::number(days)));
    }
};

// Nothing here opens a window, so a core application is enough and the test can run without a
// display.
QTEST_GUILESS_MAIN(TstSigningInfo)
#include "tst_signinginfo.moc"
