// The built-in skill lessons: the lists, their order, the lookup, the raw texts and colours.
#include "improvement/SkillLibrary.h"
#include "kit/Theme.h"

#include <QSet>
#include <QtTest>

using namespace improvement;

namespace {

// "id:level" per skill, in list order.
QString outline(const QList<Skill> &skills) {
    // Ids and levels go into one string, so a single comparison covers content, order and level,
    // and a failure prints both lists in full.
    QStringList parts;
    for (const Skill &s : skills)
        parts << s.id + QLatin1Char(':') + rawValue(s.level);
    return parts.join(QLatin1Char(' '));
}

}  // namespace

// Checks constant data and pure functions, with no files, window or settings. The view tests rely
// on the same facts, such as the number of skills per level and the order of the hard ones, so a
// change to the lessons usually touches both.
class TestSkillLibrary : public QObject {
    Q_OBJECT

private slots:
    void listsInOrder() {
        QCOMPARE(outline(SkillLibrary::social()),
                 QStringLiteral("s-eye:basic s-hi:basic s-smalltalk:basic s-listen:basic s-voice:basic s-names:basic "
                                "s-flow:medium s-compliment:medium s-speakup:medium s-call:medium s-join:medium s-no:medium "
                                "s-disagree:hard s-speech:hard s-difficult:hard s-friends:hard s-story:hard s-lead:hard"));
        QCOMPARE(outline(SkillLibrary::defense()),
                 QStringLiteral("d-aware:basic d-avoid:basic d-talk:basic d-stance:basic d-help:basic "
                                "d-wrist:medium d-palm:medium d-space:medium d-collar:medium d-fall:medium "
                                "d-hugfront:hard d-hugback:hard d-choke:hard d-getup:hard d-ground:hard"));

        // Filled across both tracks, so an id used twice, even once in each track, makes the final
        // count too small.
        QSet<QString> ids;
        for (SkillTrack track : allTracks()) {
            // The prefix shows the track in the id itself, and marks of both tracks are stored
            // side by side by id.
            const QString prefix = track == SkillTrack::Social ? QStringLiteral("s-") : QStringLiteral("d-");
            for (const Skill &s : SkillLibrary::skills(track)) {
                ids.insert(s.id);
                QCOMPARE(s.track, track);
                QVERIFY2(s.id.startsWith(prefix), qPrintable(s.id));
                QVERIFY2(!s.title.isEmpty() && !s.why.isEmpty() && !s.action.isEmpty(), qPrintable(s.id));
                // The skill page is tested for three step numbers, so a lesson with more or fewer
                // steps would break that test as well.
                QCOMPARE(s.steps.size(), 3);
                for (const QString &step : s.steps)
                    QVERIFY2(!step.trimmed().isEmpty(), qPrintable(s.id));
            }
        }
        // 18 social and 15 defense skills, all with different ids.
        QCOMPARE(ids.size(), 33);
    }

    void givenTextsVerbatim() {
        const Skill *eye = SkillLibrary::find(QStringLiteral("s-eye"));
        QVERIFY(eye);
        QCOMPARE(eye->title, QStringLiteral("Eye contact"));
        // Index 1 is the second step. The escape is an en dash, not a hyphen, and the text has to
        // match to the character.
        QCOMPARE(eye->steps.at(1), QStringLiteral("Hold it 3\u20135 seconds, look away naturally, then come back."));
        QCOMPARE(SkillLibrary::find(QStringLiteral("d-help"))->action,
                 QStringLiteral("Make sure you know how to call 112 fast (also Emergency SOS on your iPhone)."));
        QCOMPARE(SkillLibrary::find(QStringLiteral("d-fall"))->title, QStringLiteral("Fall safely (breakfall)"));
        // Both hug lessons share this sentence word for word, so an edit to one of them must be
        // made to the other.
        const QString hug = QStringLiteral("Practice slowly and gently with a friend, 5 times.");
        QCOMPARE(SkillLibrary::find(QStringLiteral("d-hugfront"))->action, hug);
        QCOMPARE(SkillLibrary::find(QStringLiteral("d-hugback"))->action, hug);
        QCOMPARE(SkillLibrary::find(QStringLiteral("d-ground"))->why,
                 QStringLiteral("If someone is on top of you, the bridge-and-roll gets them off."));
    }

    void lookup_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("found");
        // Means something just for ids that are found; the 0 in the other rows is a filler that
        // lookup() doesn't read.
        QTest::addColumn<int>("track");
        QTest::newRow("social") << "s-eye" << true << int(SkillTrack::Social);
        QTest::newRow("defense") << "d-help" << true << int(SkillTrack::Defense);
        QTest::newRow("last of defense") << "d-ground" << true << int(SkillTrack::Defense);
        QTest::newRow("unknown") << "x-unknown" << false << 0;
        // Ids are matched with their case, so a differently written id counts as unknown.
        QTest::newRow("case differs") << "S-EYE" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void lookup() {
        QFETCH(QString, id);
        QFETCH(bool, found);
        QFETCH(int, track);
        const Skill *s = SkillLibrary::find(id);
        // An unknown id gives a null pointer, which callers have to check before using the skill.
        QCOMPARE(s != nullptr, found);
        if (s) {
            QCOMPARE(s->id, id);
            QCOMPARE(int(s->track), track);
        }
    }

    void rawTexts_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("level");  // -1: none
        QTest::newRow("basic") << "basic" << int(SkillLevel::Basic);
        QTest::newRow("medium") << "medium" << int(SkillLevel::Medium);
        QTest::newRow("hard") << "hard" << int(SkillLevel::Hard);
        QTest::newRow("capital") << "Basic" << -1;
        // Raw texts are matched exactly: a leading blank is not trimmed away, and the display
        // title "Hard" in the next row is no raw text either.
        QTest::newRow("blank") << " basic" << -1;
        QTest::newRow("title") << "Hard" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void rawTexts() {
        QFETCH(QString, raw);
        QFETCH(int, level);
        const std::optional<SkillLevel> parsed = levelFromRaw(raw);
        // Folds "no level" into -1, a value no level has, so one comparison serves valid and
        // invalid rows alike.
        QCOMPARE(parsed ? int(*parsed) : -1, level);
        if (parsed)
            QCOMPARE(rawValue(*parsed), raw);
    }

    void titlesAndColours() {
        // The colours are compared by position in the theme's chip list, so reordering that list
        // changes tracks and levels too.
        const QList<QColor> &chips = kit::Theme::chipColors();
        QCOMPARE(title(SkillTrack::Social), QStringLiteral("Social skills"));
        QCOMPARE(title(SkillTrack::Defense), QStringLiteral("Self-defense"));
        QCOMPARE(color(SkillTrack::Social), chips.at(2));
        QCOMPARE(color(SkillTrack::Defense), chips.at(7));
        QCOMPARE(trackFromRaw(QStringLiteral("defense")), std::optional<SkillTrack>(SkillTrack::Defense));
        QCOMPARE(trackFromRaw(QStringLiteral("Defense")), std::nullopt);

        const QStringList titles{QStringLiteral("Basic"), QStringLiteral("Medium"), QStringLiteral("Hard")};
        // Places in the chip list for basic, medium and hard. They are not consecutive, and hard
        // shares 7 with the defense track.
        const int positions[] = {4, 5, 7};
        for (int i = 0; i < 3; ++i) {
            // Depends on allLevels() running from basic to hard, so this loop checks that order
            // along with the titles.
            QCOMPARE(title(allLevels().at(i)), titles.at(i));
            QCOMPARE(color(allLevels().at(i)), chips.at(positions[i]));
        }
    }
};

// No application object is created, so a test added here can't use an event loop or anything else
// that needs one.
QTEST_APPLESS_MAIN(TestSkillLibrary)
#include "tst_skilllibrary.moc"
