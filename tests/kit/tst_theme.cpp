// Palette, type scale, section colours, date texts and section initials.
#include "QmlSources.h"
#include "kit/Fmt.h"
#include "kit/Theme.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>
#include <limits>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>

// Checks the kit's colours and texts against fixed values, ICU's own output and the QML sources.
// The slots run in the order declared here. Only the bar appearance is state that one slot changes
// for those after it; the others pass in what they need, such as the current time, the locale and
// the index.
class TstTheme : public QObject {
    Q_OBJECT
private slots:
    // Runs before the other slots, so standard paths looked up by them point at Qt's test
    // locations and not at the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void chipColor_data();
    void chipColor();
    void chipColorFromQmlNumbers();
    void levelColorsAreChipsFourFiveSeven();
    void paletteValues();
    void configureAppearanceMakesBarsOpaque();
    void qmlTextSizesAreRolesOfTheScale();

    void initials_data();
    void initials();

    void relativeDay_data();
    void relativeDay();
    void shortTimeIsHoursAndMinutes();
    void shortTimeKeepsIcuTexts_data();
    void shortTimeKeepsIcuTexts();
    void dayHasNoYearOrTime_data();
    void dayHasNoYearOrTime();
};

// Ten colours repeat, and negative indexes wrap from the end: -1 and -11 both give colour 9, where
// C++'s own remainder would be -1. The extremes follow the same rule: the minimum ends in 8, so
// its remainder of -8 wraps to colour 2, and the maximum ends in 7 and gives colour 7.
void TstTheme::chipColor_data() {
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QString>("hex");
    QTest::newRow("0") << qint64(0) << "#3b82f6";
    QTest::newRow("7") << qint64(7) << "#dc2626";
    QTest::newRow("9") << qint64(9) << "#9333ea";
    QTest::newRow("10") << qint64(10) << "#3b82f6";
    QTest::newRow("-1") << qint64(-1) << "#9333ea";
    QTest::newRow("-10") << qint64(-10) << "#3b82f6";
    QTest::newRow("-11") << qint64(-11) << "#9333ea";
    QTest::newRow("1234567") << qint64(1234567) << "#dc2626";
    QTest::newRow("min") << std::numeric_limits<qint64>::min() << "#06b6d4";
    QTest::newRow("max") << std::numeric_limits<qint64>::max() << "#dc2626";
}

void TstTheme::chipColor() {
    QFETCH(qint64, index);
    QFETCH(QString, hex);
    QCOMPARE(kit::Theme::chipColor(index).name(), hex);
    QCOMPARE(kit::Theme::chipColor(index).alpha(), 255);
}

// Levels repeat in threes and wrap below zero too: 3 gives the colour of 0, and -1 that of 2.
void TstTheme::levelColorsAreChipsFourFiveSeven() {
    namespace T = kit::Theme;
    QCOMPARE(T::levelColor(0), T::chipColor(4));
    QCOMPARE(T::levelColor(1), T::chipColor(5));
    QCOMPARE(T::levelColor(2), T::chipColor(7));
    QCOMPARE(T::levelColor(3), T::chipColor(4));
    QCOMPARE(T::levelColor(-1), T::chipColor(7));
}

// QML hands numbers over as doubles. Fractions are cut off, so 3.7 is colour 3. Values beyond the
// 64-bit range act as its ends: 1e300 gives colour 7 like the maximum, -1e300 colour 2 like the
// minimum. NaN gives colour 0. Converting such values to an integer directly would be undefined in
// C++.
void TstTheme::chipColorFromQmlNumbers() {
    kit::ThemeObject face;
    QCOMPARE(face.chipColor(-11).name(), QStringLiteral("#9333ea"));
    QCOMPARE(face.chipColor(3.7).name(), QStringLiteral("#0d9488"));  // truncated, like an Int
    QCOMPARE(face.chipColor(1e300).name(), QStringLiteral("#dc2626"));
    QCOMPARE(face.chipColor(-1e300).name(), QStringLiteral("#06b6d4"));
    QCOMPARE(face.chipColor(std::numeric_limits<double>::quiet_NaN()).name(), QStringLiteral("#3b82f6"));
    QCOMPARE(face.chipColors().size(), 10);
}

void TstTheme::paletteValues() {
    using namespace kit::Theme;
    const QList<QPair<QColor, QString>> expected = {
        {bg(), "#0e1117"},   {card(), "#161a22"},    {card2(), "#1c212b"}, {line(), "#272d39"},
        {text(), "#e8ecf4"}, {muted(), "#9aa4b5"},   {accent(), "#7090ff"}, {accent2(), "#7b5cff"},
        {good(), "#34d399"}, {bad(), "#f87171"},     {warn(), "#fbbf24"},  {aqua(), "#22d3ee"},
        {gradientStart(), "#7090ff"}, {gradientEnd(), "#7b5cff"},
    };
    for (const auto &[color, hex] : expected)
        QCOMPARE(color.name(), hex);
}

// configureAppearance takes no object, yet an existing ThemeObject reports the change, so the
// setting is shared by the whole process. The first check therefore needs that no earlier slot has
// called it.
void TstTheme::configureAppearanceMakesBarsOpaque() {
    kit::ThemeObject face;
    // Watches an object made before the call: bindings on it must be told once that the bar
    // colours changed.
    QSignalSpy changed(&face, &kit::ThemeObject::appearanceChanged);
    QVERIFY(!face.barsOpaque());
    kit::Theme::configureAppearance();
    QCOMPARE(changed.count(), 1);
    QVERIFY(face.barsOpaque());
    QCOMPARE(face.tabBarBackground(), kit::Theme::bg());
    QCOMPARE(face.navBarBackground(), kit::Theme::bg());
    QCOMPARE(face.tabBarShadow(), kit::Theme::line());
    QCOMPARE(face.navBarShadow(), kit::Theme::line());
    QCOMPARE(face.navBarTitle(), kit::Theme::text());
}

// Names are split at spaces, hyphens and ampersands. Two or more words give the first character of
// the first two, a single word its first two characters, and "?" stands for a name that is blank.
// "Character" means what a reader sees as one, however many code points it has.
void TstTheme::initials_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one word") << "Health" << "HE";
    QTest::newRow("hyphen") << "self-care" << "SC";
    QTest::newRow("ampersand") << "Friends & Family" << "FF";
    QTest::newRow("spaces around") << "  school  " << "SC";
    QTest::newRow("three words") << "a b c" << "AB";
    QTest::newRow("one letter") << "x" << "X";
    QTest::newRow("empty") << "" << "?";
    QTest::newRow("spaces only") << "    " << "?";
    QTest::newRow("no-break spaces only") << QStringLiteral("\u00a0\u2003") << "?";
    // No word is left after splitting, so the trimmed name itself supplies the two characters.
    QTest::newRow("separators only") << "--" << "--";
    // A tab is trimmed at the ends but does not split words, so "ab\tcd" is one word and gives AB.
    // A newline is not even trimmed: it counts as the first character.
    QTest::newRow("leading tab") << "\tmoney" << "MO";
    QTest::newRow("tab is no separator") << "ab\tcd" << "AB";
    QTest::newRow("newline kept") << "\nx" << "\nX";
    // The joiners keep three emoji together as one character. Cutting by QChar would split a
    // surrogate pair.
    QTest::newRow("emoji family is one character")
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 Home")
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467H");
    // Two regional indicators form one flag, so flag and x are the two characters of a single
    // word.
    QTest::newRow("flag then word") << QStringLiteral("\U0001F1F3\U0001F1F1x") << QStringLiteral("\U0001F1F3\U0001F1F1X");
    QTest::newRow("combining accent") << QStringLiteral("e\u0301cole") << QStringLiteral("E\u0301C");
    // The accent joins the hyphen into one character that is no longer a plain hyphen, so nothing
    // is split and the first two characters are kept.
    QTest::newRow("hyphen with accent is a letter") << QStringLiteral("-\u0301ab") << QStringLiteral("-\u0301A");
    // Two characters are taken before upper-casing, so the result can be longer than two: ß
    // becomes SS, then X follows.
    QTest::newRow("sharp s upper-cases to two") << QStringLiteral("\u00dfx") << "SSX";
    // Upper-casing ignores the locale; Turkish rules would give a dotted capital I.
    QTest::newRow("no locale i") << "istanbul" << "IS";
}

void TstTheme::initials() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(kit::makeInitials(name), expected);
}

// Today and tomorrow go by calendar day in the zone of now, not by hours elapsed: 23:59 to 00:30
// is only 31 minutes but already Tomorrow. Other days show their weekday, and yesterday has no
// word of its own, so the 13th is Sunday.
void TstTheme::relativeDay_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("expected");
    const QTimeZone ams("Europe/Amsterdam");
    auto at = [&](int d, int h, int m) { return QDateTime(QDate(2026, 12, d), QTime(h, m), ams); };
    // 14 December 2026 is a Monday.
    QTest::newRow("later today") << at(14, 9, 0) << at(14, 17, 0) << "Today 5:00\u202fPM";
    QTest::newRow("earlier today") << at(14, 18, 0) << at(14, 0, 5) << "Today 12:05\u202fAM";
    QTest::newRow("just before midnight, same day") << at(14, 23, 59) << at(14, 23, 59) << "Today 11:59\u202fPM";
    QTest::newRow("00:30 tomorrow") << at(14, 23, 59) << at(15, 0, 30) << "Tomorrow 12:30\u202fAM";
    QTest::newRow("after midnight it is today") << at(15, 0, 1) << at(15, 0, 30) << "Today 12:30\u202fAM";
    QTest::newRow("day after tomorrow") << at(14, 12, 0) << at(16, 17, 0) << "Wednesday 5:00\u202fPM";
    QTest::newRow("yesterday") << at(14, 12, 0) << at(13, 17, 0) << "Sunday 5:00\u202fPM";
    // Amsterdam is an hour ahead of UTC in December, so 23:30 UTC on the 14th is 00:30 on the
    // 15th. Taking the day from the UTC date would give Today.
    QTest::newRow("utc input, local day") << at(14, 12, 0)
        << QDateTime(QDate(2026, 12, 14), QTime(23, 30), QTimeZone::utc()) << "Tomorrow 12:30\u202fAM";
}

void TstTheme::relativeDay() {
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, date);
    QFETCH(QString, expected);
    // The time and the locale are passed in, so the result does not depend on the machine's clock
    // or settings.
    QString got = kit::Fmt::relativeDay(date, now, QLocale(QLocale::English, QLocale::UnitedStates));
    // Whether the marker is preceded by a narrow or a plain space depends on the locale data.
    got.replace(QChar(0x202f), QChar(' '));
    expected.replace(QChar(0x202f), QChar(' '));
    QCOMPARE(got, expected);

    // The two day words stay English in any locale tried here. Comparing both sides as booleans
    // also checks that German uses them on no other row.
    const QString german = kit::Fmt::relativeDay(date, now, QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(german.startsWith(QStringLiteral("Today ")), expected.startsWith(QStringLiteral("Today ")));
    QCOMPARE(german.startsWith(QStringLiteral("Tomorrow ")), expected.startsWith(QStringLiteral("Tomorrow ")));
}

// The seconds, 12 and 42, are set so that a format showing them would fail. The last case also
// shows that the weekday and its punctuation come from the locale: German puts a comma after
// Mittwoch, while US English above has none.
void TstTheme::shortTimeIsHoursAndMinutes() {
    const QTimeZone ams("Europe/Amsterdam");
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 0, 12), ams);
    const QDateTime later(QDate(2026, 12, 14), QTime(17, 5, 42), ams);
    // The C locale's own short format would show seconds.
    QCOMPARE(kit::Fmt::relativeDay(later, now, QLocale::c()), QStringLiteral("Today 17:05"));
    QCOMPARE(kit::Fmt::relativeDay(later, now, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("Today 17:05"));
    QCOMPARE(kit::Fmt::relativeDay(later.addDays(1), now, QLocale(QLocale::German, QLocale::Germany)),
             QStringLiteral("Tomorrow 17:05"));
    QCOMPARE(kit::Fmt::relativeDay(later.addDays(2), now, QLocale(QLocale::German, QLocale::Germany)),
             QStringLiteral("Mittwoch, 17:05"));
}

void TstTheme::shortTimeKeepsIcuTexts_data() {
    QTest::addColumn<QLocale>("locale");
    for (const char *name : {"C", "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "ko_KR", "zh_CN", "zh_TW", "ar_EG",
                             "fa_IR", "hi_IN", "bn_BD"})
        QTest::newRow(name) << QLocale(QString::fromLatin1(name));
}

// The expected text is made here with ICU directly, so the test follows whatever locale data the
// installed ICU has instead of listing texts.
void TstTheme::shortTimeKeepsIcuTexts() {
    // Every text is ICU's, from a formatter made on a worker and used here.
    QFETCH(QLocale, locale);
    // Called before the first shortTime for this locale, so that the formatter prepared in advance
    // is the one put to use.
    kit::Fmt::prepareShortTime(locale);
    std::unique_ptr<icu::DateFormat> icuFormat(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icu::Locale(locale.name().toLatin1().constData())));
    QVERIFY(icuFormat);
    // The formatter takes ownership of the zone, so it is not deleted here. It is set to the
    // system zone, the same one the dates below are built in; otherwise the two texts could differ
    // by the offset.
    icuFormat->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(QTimeZone::systemTimeZoneId().constData())));
    const QTimeZone here = QTimeZone::systemTimeZone();
    // The times cover both midnight and noon, where 12-hour clocks write 12, one-digit hours and
    // minutes, and the last minute before each half of the day ends.
    for (const QTime time : {QTime(0, 0), QTime(0, 7), QTime(9, 5), QTime(11, 59), QTime(12, 0), QTime(12, 30),
                             QTime(13, 7), QTime(23, 59)}) {
        const QDateTime date(QDate(2026, 3, 29), time, here);  // a change to summer time that morning
        icu::UnicodeString expected;
        // UDate is a count of milliseconds since the epoch held in a double, so Qt's value
        // converts directly.
        icuFormat->format(UDate(date.toMSecsSinceEpoch()), expected);
        QCOMPARE(kit::Fmt::shortTime(date, locale),
                 QString(reinterpret_cast<const QChar *>(expected.getBuffer()), expected.length()));
    }
}

// Order, commas and abbreviations follow the locale, down to German's full stops and Dutch's lack
// of them.
void TstTheme::dayHasNoYearOrTime_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "Sat, Mar 7";
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "Sat, 7 Mar";
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "Sa., 7. März";
    QTest::newRow("nl_NL") << QLocale(QLocale::Dutch, QLocale::Netherlands) << "za 7 mrt";
}

void TstTheme::dayHasNoYearOrTime() {
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    const QDateTime date(QDate(2020, 3, 7), QTime(21, 45), QTimeZone("Europe/Amsterdam"));
    const QString text = kit::Fmt::day(date, locale);
    QCOMPARE(text, expected);
    // The day is the 7th, so "20" could only come from a year, in four digits or two. A colon
    // would give away a time.
    QVERIFY(!text.contains(QStringLiteral("2020")) && !text.contains(QStringLiteral("20")));
    QVERIFY(!text.contains(QLatin1Char(':')));
}

// Scans the QML text itself, so a wrong size is found even in an item that no test creates.
// Offending lines are gathered and reported together.
void TstTheme::qmlTextSizesAreRolesOfTheScale() {
    // The fonts made ahead of time are the scale's sizes: a size written as a number, or a
    // role the scale does not have, would be laid out with a font made on the spot.
    static const QRegularExpression sizeLine(QStringLiteral(R"(\b(?:pixelSize|fontSize)\s*[:=]\s*([^;}\n]*))"));
    // A number that is the size itself, or a branch of a choice between sizes.
    static const QRegularExpression number(QStringLiteral(R"((?:^|[?:])\s*[\d.]+\s*(?=$|:))"));
    // Only names with a capital after "Theme." count as roles, since enum keys begin with one;
    // lower-case members of Theme are passed over.
    static const QRegularExpression role(QStringLiteral(R"(\bTheme\.([A-Z]\w*))"));
    const QMetaEnum scale = QMetaEnum::fromType<kit::ThemeObject::TextSize>();
    QStringList wrong;
    int roles = 0;
    for (const QmlSource &source : qmlSources()) {
        for (const auto &line : sizeLine.globalMatch(source.text)) {
            // Drops a trailing comment first, so that a number or role mentioned in it is not
            // taken for the size.
            const QString value = line.captured(1).section(QStringLiteral("//"), 0, 0).trimmed();
            // "14" and "small ? 12 : Theme.Body" are both caught, but the 2 in "Theme.Body * 2" is
            // not, as it follows neither the start, "?" nor ":".
            if (number.match(value).hasMatch())
                wrong << source.path + QStringLiteral(": ") + line.captured(0);
            for (const auto &m : role.globalMatch(value)) {
                ++roles;
                // keyToValue gives -1 for a name the enum lacks.
                if (scale.keyToValue(m.captured(1).toLatin1().constData()) < 0)
                    wrong << source.path + QStringLiteral(": ") + line.captured(0);
            }
        }
    }
    // If the pattern or the source lookup stopped matching, the list of wrong sizes would be empty
    // and the test would pass without checking anything.
    QVERIFY(roles > 100);  // the scan itself works
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("Text sizes outside the scale:\n") + wrong.join(QLatin1Char('\n'))));
}

// QColor and the date texts work without a GUI application, so this test needs no display.
QTEST_GUILESS_MAIN(TstTheme)
#include "tst_theme.moc"
