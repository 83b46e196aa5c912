/*
 * Holds the built-in exercises and workouts as constant tables, with the wording for levels, goals
 * and targets. Each table is a function-local static, built at its first use and unchanged
 * afterwards, so the references and pointers handed out stay valid until the program's statics are
 * destroyed. Workouts refer to exercises by id alone; the link is made at lookup time through a
 * hash from id to row, and nothing checks it when the tables are built. Per-level queries filter
 * the same tables and return copies.
 */
#include "gym/GymLibrary.h"

#include "kit/Theme.h"

#include <QHash>

namespace gym {

using namespace Qt::StringLiterals;

// Inverse of rawValue for the three levels, so a word changed in one has to change in the other.
// "Starter" or an empty string gives nullopt, which lets a caller tell bad input from the starter
// level.
std::optional<GymLevel> levelFromRaw(const QString &raw) {
    if (raw == QLatin1String("starter"))
        return GymLevel::starter;
    if (raw == QLatin1String("mid"))
        return GymLevel::mid;
    if (raw == QLatin1String("high"))
        return GymLevel::high;
    return std::nullopt;
}

QString rawValue(GymLevel level) {
    switch (level) {
    case GymLevel::starter: return QStringLiteral("starter");
    case GymLevel::mid: return QStringLiteral("mid");
    case GymLevel::high: return QStringLiteral("high");
    }
    // Reached just for a number cast to GymLevel that names no level, such as GymLevel(3). With no
    // default case, compilers that check enum switches can point out a level added later without
    // its word.
    return {};
}

QString title(GymLevel level) {
    switch (level) {
    case GymLevel::starter: return QStringLiteral("Starter");
    case GymLevel::mid: return QStringLiteral("Mid");
    case GymLevel::high: return QStringLiteral("High");
    }
    return {};
}

QString code(GymLevel level) {
    switch (level) {
    case GymLevel::starter: return QStringLiteral("ST");
    case GymLevel::mid: return QStringLiteral("MI");
    case GymLevel::high: return QStringLiteral("HI");
    }
    return {};
}

// Passes the enumerator's position, 0 for starter up to 2 for high, so reordering GymLevel would
// change the colours as well as the ranks GymCatalog uses.
QColor color(GymLevel level) { return kit::Theme::levelColor(int(level)); }

QString description(GymLevel level) {
    switch (level) {
    case GymLevel::starter: return u"New to training, or can't do 10 push-ups yet. No equipment needed."_s;
    case GymLevel::mid: return u"10+ clean push-ups. Some workouts use a pull-up bar."_s;
    case GymLevel::high: return u"20+ push-ups and 5+ pull-ups. Skills, explosive moves, pull-up bar."_s;
    }
    return {};
}

const QList<GymLevel> &allLevels() {
    static const QList<GymLevel> levels = {GymLevel::starter, GymLevel::mid, GymLevel::high};
    return levels;
}

// GymCatalog sends this text along with the goal's position in the enum, so the enumerators' order
// matters outside this function too.
QString title(WorkoutGoal goal) {
    switch (goal) {
    case WorkoutGoal::muscle: return QStringLiteral("Muscle");
    case WorkoutGoal::fatLoss: return QStringLiteral("Fat loss");
    case WorkoutGoal::both: return QStringLiteral("Muscle + fat loss");
    }
    return {};
}

QString rawValue(WorkoutGoal goal) {
    switch (goal) {
    case WorkoutGoal::muscle: return QStringLiteral("muscle");
    case WorkoutGoal::fatLoss: return QStringLiteral("fatLoss");
    case WorkoutGoal::both: return QStringLiteral("both");
    }
    return {};
}

// The long form, which circuits show with no set count in front: Target::seconds(40) reads "40
// sec". For max the value is ignored.
QString Target::text() const {
    switch (kind) {
    case Kind::reps: return QString::number(value) + QStringLiteral(" reps");
    case Kind::seconds: return QString::number(value) + QStringLiteral(" sec");
    case Kind::max: return QStringLiteral("Max reps");
    }
    return {};
}

// The form that follows "3 × ". Reps come back as a bare "10" and itemDetail adds the unit for
// that kind alone, so a unit added here would show twice.
QString Target::shortText() const {
    switch (kind) {
    case Kind::reps: return QString::number(value);
    case Kind::seconds: return QString::number(value) + QLatin1Char('s');
    case Kind::max: return QStringLiteral("max");
    }
    return {};
}

namespace GymLibrary {

namespace {
using L = GymLevel;

// The braces fill Exercise by position, so this order has to match its field order. Five of the
// six are strings, and two of them swapped would still compile.
Exercise ex(QString id, QString name, L level, QString icon, QString muscles, QString howTo) {
    return {std::move(id), std::move(name), level, std::move(icon), std::move(muscles), std::move(howTo)};
}

// Built on first call and never altered, which is what lets index store row numbers and byID
// return addresses into it. Row order counts: within a level it is the order in which
// exercises(level) returns the rows. An id must stay in step with the workouts that name it. A
// level says where the exercise is listed, not which workouts may use it: the starter "wall-sit"
// is also part of the mid workout "mi-legs".
const QList<Exercise> &table() {
    static const QList<Exercise> rows = {
        ex(u"incline-pushup"_s, u"Incline Push-ups"_s, L::starter, u"figure.strengthtraining.functional"_s, u"Chest · triceps · shoulders"_s,
           u"Hands on a bed, couch or table edge. Body straight like a board, lower your chest to the edge, push back up. The lower the surface, the harder it gets."_s),
        ex(u"knee-pushup"_s, u"Knee Push-ups"_s, L::starter, u"figure.strengthtraining.functional"_s, u"Chest · triceps · shoulders"_s,
           u"Knees down, hands a bit wider than your shoulders, body in one line. Lower your chest, push up. 15 easy? Try full push-ups."_s),
        ex(u"squat"_s, u"Bodyweight Squats"_s, L::starter, u"figure.cross.training"_s, u"Quads · glutes"_s,
           u"Feet shoulder-width, toes slightly out. Sit back until your thighs are level, chest up, then stand. Keep your heels down."_s),
        ex(u"reverse-lunge"_s, u"Reverse Lunges"_s, L::starter, u"figure.step.training"_s, u"Quads · glutes · balance"_s,
           u"Stand tall and step one foot back. Lower until both knees bend to about 90°, then push through the front heel to stand up. Hold a wall if your balance wobbles."_s),
        ex(u"glute-bridge"_s, u"Glute Bridges"_s, L::starter, u"figure.pilates"_s, u"Glutes · hamstrings"_s,
           u"Lie on your back, knees bent, feet flat near your butt. Squeeze your glutes and lift your hips until your body is straight from knees to shoulders, then lower slowly."_s),
        ex(u"table-row"_s, u"Table Rows"_s, L::starter, u"figure.strengthtraining.traditional"_s, u"Back · biceps"_s,
           u"Lie under a sturdy table, grab the edge, body straight, knees bent. Pull your chest up to the table, lower slowly. Test that the table can hold you first!"_s),
        ex(u"superman"_s, u"Superman Hold"_s, L::starter, u"figure.core.training"_s, u"Lower back · glutes"_s,
           u"Lie face down, arms stretched forward. Lift your arms, chest and legs off the floor and hold. Keep your eyes on the floor."_s),
        ex(u"dead-bug"_s, u"Dead Bugs"_s, L::starter, u"figure.core.training"_s, u"Abs · core control"_s,
           u"On your back, arms up, knees over your hips. Lower back flat, stretch out one arm and the opposite leg, then switch. Go slow."_s),
        ex(u"wall-sit"_s, u"Wall Sit"_s, L::starter, u"figure.cooldown"_s, u"Quads"_s,
           u"Back flat against a wall, slide down until your knees are bent at 90°, like sitting on an invisible chair. Hold it. Higher is easier, lower is harder."_s),
        ex(u"jumping-jacks"_s, u"Jumping Jacks"_s, L::starter, u"figure.mixed.cardio"_s, u"Cardio · full body"_s,
           u"Jump your feet wide as your arms swing overhead, then back together. Stay light on your toes. Step instead if jumping hurts."_s),
        ex(u"high-knees"_s, u"High Knees"_s, L::starter, u"figure.run"_s, u"Cardio · hip flexors"_s,
           u"Run on the spot and drive each knee up to hip height. Pump your arms and stay on the balls of your feet. Slow it to a march if you need a breather."_s),
        ex(u"pushup"_s, u"Push-ups"_s, L::mid, u"figure.strengthtraining.functional"_s, u"Chest · triceps · shoulders"_s,
           u"Hands under your shoulders, body straight. Lower until your chest almost touches the floor, elbows at 45°, then push up."_s),
        ex(u"diamond-pushup"_s, u"Diamond Push-ups"_s, L::mid, u"figure.strengthtraining.functional"_s, u"Triceps · inner chest"_s,
           u"Thumbs and index fingers make a diamond under your chest. Elbows in as you lower and press up. Knees down to finish a set."_s),
        ex(u"pike-pushup"_s, u"Pike Push-ups"_s, L::mid, u"figure.gymnastics"_s, u"Shoulders · triceps"_s,
           u"Hips high in an upside-down V. Lower your head toward the floor between your hands, then push up. Feet on a step is harder."_s),
        ex(u"chair-dips"_s, u"Chair Dips"_s, L::mid, u"figure.strengthtraining.traditional"_s, u"Triceps · chest"_s,
           u"Hands on the edge of a stable chair behind you, legs out in front. Bend your elbows to lower your hips, then press back up. Make sure the chair can't slide away."_s),
        ex(u"inverted-row"_s, u"Inverted Rows"_s, L::mid, u"figure.strengthtraining.traditional"_s, u"Back · biceps"_s,
           u"Hang under a low bar or sturdy table, body straight. Pull your chest up to it, lower slowly. Bent knees make it easier."_s),
        ex(u"pullup-negative"_s, u"Pull-up Negatives"_s, L::mid, u"figure.strengthtraining.traditional"_s, u"Back · biceps"_s,
           u"Jump or step up so your chin is over the bar, then lower yourself as slowly as you can (3–5 seconds). This is how you learn your first pull-up."_s),
        ex(u"bulgarian"_s, u"Bulgarian Split Squats"_s, L::mid, u"figure.step.training"_s, u"Quads · glutes"_s,
           u"Back foot up on a chair or bed behind you. Lower until your front thigh is level, then drive up. Hold a wall for balance."_s),
        ex(u"jump-squat"_s, u"Jump Squats"_s, L::mid, u"figure.cross.training"_s, u"Legs · power · cardio"_s,
           u"Squat, then jump up high. Land softly on bent knees and go straight into the next one. Knees sore? Rise onto your toes instead."_s),
        ex(u"cossack"_s, u"Cossack Squats"_s, L::mid, u"figure.flexibility"_s, u"Legs · hips · mobility"_s,
           u"Feet very wide. Sit deep into one leg while the other stays straight, toes up. Go only as low as you can with your heel down."_s),
        ex(u"single-bridge"_s, u"Single-leg Glute Bridges"_s, L::mid, u"figure.pilates"_s, u"Glutes · hamstrings"_s,
           u"Lie on your back with one foot on the floor and the other leg straight up. Push through the heel and lift your hips, keeping them level, then lower slowly."_s),
        ex(u"hollow-hold"_s, u"Hollow Body Hold"_s, L::mid, u"figure.core.training"_s, u"Abs · full core"_s,
           u"Lower back on the floor, lift shoulders and legs, arms by your ears. Hold the banana shape. Bent knees make it easier."_s),
        ex(u"leg-raises"_s, u"Lying Leg Raises"_s, L::mid, u"figure.core.training"_s, u"Lower abs"_s,
           u"On your back, hands under your hips. Raise your straight legs to the ceiling, then lower slowly without touching the floor."_s),
        ex(u"mountain-climbers"_s, u"Mountain Climbers"_s, L::mid, u"figure.highintensity.intervaltraining"_s, u"Cardio · core · shoulders"_s,
           u"Start in a high plank. Drive one knee to your chest, then switch fast, like running in place. Keep your hips low."_s),
        ex(u"burpees"_s, u"Burpees"_s, L::mid, u"figure.highintensity.intervaltraining"_s, u"Full body · cardio"_s,
           u"Hands down, jump back to a plank, push-up. Feet in, leap up with your arms overhead. Step instead of jumping to make it easier."_s),
        ex(u"archer-pushup"_s, u"Archer Push-ups"_s, L::high, u"figure.strengthtraining.functional"_s, u"Chest · triceps · one-arm strength"_s,
           u"Hands very wide. Lower toward one hand, the other arm almost straight, push up and switch. A step toward one-arm push-ups."_s),
        ex(u"pseudo-planche"_s, u"Pseudo Planche Push-ups"_s, L::high, u"figure.strengthtraining.functional"_s, u"Shoulders · chest · straight-arm strength"_s,
           u"Hands by your hips, fingers back, shoulders past your hands. Keep that lean as you lower and press. More lean is harder."_s),
        ex(u"clap-pushup"_s, u"Clap Push-ups"_s, L::high, u"figure.strengthtraining.functional"_s, u"Chest · explosive power"_s,
           u"Lower into a push-up, then push up so hard your hands leave the floor. Clap once and land with soft elbows. Practise on a soft surface first."_s),
        ex(u"wall-handstand"_s, u"Wall Handstand Hold"_s, L::high, u"figure.gymnastics"_s, u"Shoulders · balance · core"_s,
           u"Hands a hand's length from a wall, kick up so your heels rest on it. Arms locked, body tight. Learn to cartwheel out first."_s),
        ex(u"pullup"_s, u"Pull-ups"_s, L::high, u"figure.strengthtraining.traditional"_s, u"Back · biceps"_s,
           u"Hang from the bar, palms away, hands shoulder-width. Pull your chin over the bar, then lower all the way. No swinging."_s),
        ex(u"chinup"_s, u"Chin-ups"_s, L::high, u"figure.strengthtraining.traditional"_s, u"Biceps · back"_s,
           u"Hang with your palms facing you, hands shoulder-width apart. Pull your chest toward the bar until your chin passes it, then lower slowly to straight arms."_s),
        ex(u"hanging-leg-raise"_s, u"Hanging Leg Raises"_s, L::high, u"figure.core.training"_s, u"Abs · grip"_s,
           u"Hang from the bar with straight arms. Raise your legs to hip height or higher without swinging, then lower them slowly. Bend your knees to make it easier."_s),
        ex(u"l-sit"_s, u"L-sit"_s, L::high, u"figure.gymnastics"_s, u"Core · hip flexors · triceps"_s,
           u"Hands on two chairs or the floor by your hips. Push down, lift off and hold your legs out straight, like an L. Tuck to ease it."_s),
        ex(u"pistol"_s, u"Pistol Squats"_s, L::high, u"figure.cross.training"_s, u"Legs · balance · mobility"_s,
           u"Stand on one leg, the other straight out in front. Sit all the way down and stand up. Hold a door frame until you can go free."_s),
        ex(u"shrimp"_s, u"Shrimp Squats"_s, L::high, u"figure.step.training"_s, u"Quads · glutes · balance"_s,
           u"On one leg, hold the other foot behind you. Lower until that knee softly touches down, then drive up. Start with a pillow."_s),
        ex(u"jump-lunge"_s, u"Jump Lunges"_s, L::high, u"figure.step.training"_s, u"Legs · power · cardio"_s,
           u"Start in a lunge, jump up and switch legs in the air. Land softly back in a lunge with the other leg in front. Do plain reverse lunges if your knees need a break."_s),
    };
    return rows;
}

// rest is in seconds, as itemDetail prints it with an "s". Without a note the optional stays empty
// and itemDetail leaves that part out, with no stray separator.
WorkoutItem item(QString exerciseID, int sets, Target target, int rest, std::optional<QString> note = {}) {
    WorkoutItem i;
    // A new id per entry, since the exercise id cannot tell entries apart: "superman" occurs in
    // both "st-full-b" and "mi-pull". It differs from run to run, so it is no use as a stored key.
    i.id = QUuid::createUuid();
    i.exerciseID = std::move(exerciseID);
    i.sets = sets;
    i.target = target;
    i.rest = rest;
    i.note = std::move(note);
    return i;
}

// Fields are filled by name, as the parameters come in a different order from the struct, with
// equipment ahead of summary. minutes and rounds are neighbouring ints: 25, 1 means 25 minutes and
// one round, and swapping them would compile and make the row a 25-round circuit.
Workout workoutRow(QString id, QString name, L level, WorkoutGoal goal, int minutes, int rounds,
                   std::optional<QString> equipment, QString summary, QList<WorkoutItem> items) {
    Workout w;
    w.id = std::move(id);
    w.name = std::move(name);
    w.level = level;
    w.goal = goal;
    w.minutes = minutes;
    w.rounds = rounds;
    w.equipment = std::move(equipment);
    w.summary = std::move(summary);
    w.items = std::move(items);
    return w;
}

// Rows come in two shapes. With rounds at 1 the work is in the sets, as in 3 × 10 push-ups; with
// rounds at 3 or more each item has one set, timed in seconds. itemDetail chooses its wording by
// rounds and drops the set count from 2 rounds up, so a circuit item with more than one set would
// not show them.
QList<Workout> buildWorkouts() {
    using G = WorkoutGoal;
    // R and S are pointers to the Target factories, so R(10) is ten reps and S(30) thirty seconds.
    // M is a finished value, since max takes no number.
    const auto R = Target::reps;
    const auto S = Target::seconds;
    const Target M = Target::maxReps();
    // minutes is typed in, not added up from sets and rests, so it needs a look whenever items
    // change. Circuit summaries also spell out the round count, "3 rounds" in "st-burn", and that
    // text does not follow the rounds argument. A misspelt exercise id compiles and shows up as a
    // row bearing the raw id.
    return {
        workoutRow(u"st-full-a"_s, u"Starter Full Body A"_s, L::starter, G::both, 25, 1, std::nullopt,
                   u"Your first full-body session. Push, legs, pull and core."_s,
                   {item(u"incline-pushup"_s, 3, R(10), 30), item(u"squat"_s, 3, R(15), 30), item(u"table-row"_s, 3, R(8), 30),
                    item(u"glute-bridge"_s, 3, R(15), 30), item(u"dead-bug"_s, 3, R(10), 30, u"per side"_s)}),
        workoutRow(u"st-full-b"_s, u"Starter Full Body B"_s, L::starter, G::both, 25, 1, std::nullopt,
                   u"Same muscles, different moves. Alternate A and B, 3× a week."_s,
                   {item(u"knee-pushup"_s, 3, R(10), 30), item(u"reverse-lunge"_s, 3, R(8), 30, u"per leg"_s),
                    item(u"table-row"_s, 3, R(10), 30), item(u"wall-sit"_s, 3, S(30), 30), item(u"superman"_s, 3, S(20), 30)}),
        workoutRow(u"st-burn"_s, u"Starter Fat Burn"_s, L::starter, G::fatLoss, 15, 3, std::nullopt,
                   u"Easy circuit to get your heart rate up. 3 rounds."_s,
                   {item(u"jumping-jacks"_s, 1, S(40), 20), item(u"squat"_s, 1, S(40), 20), item(u"high-knees"_s, 1, S(30), 20),
                    item(u"incline-pushup"_s, 1, S(30), 20), item(u"glute-bridge"_s, 1, S(30), 30)}),
        workoutRow(u"mi-push"_s, u"Mid Push"_s, L::mid, G::muscle, 35, 1, std::nullopt, u"Chest, shoulders and triceps."_s,
                   {item(u"pushup"_s, 4, R(12), 30), item(u"pike-pushup"_s, 3, R(8), 30), item(u"diamond-pushup"_s, 3, R(8), 30),
                    item(u"chair-dips"_s, 3, R(12), 30), item(u"mountain-climbers"_s, 2, S(30), 30)}),
        workoutRow(u"mi-pull"_s, u"Mid Pull + Core"_s, L::mid, G::muscle, 35, 1, u"Pull-up bar (or skip the negatives)"_s,
                   u"Back, biceps and abs. Working toward your first pull-up."_s,
                   {item(u"pullup-negative"_s, 4, R(5), 30), item(u"inverted-row"_s, 3, R(10), 30), item(u"superman"_s, 3, S(30), 30),
                    item(u"hollow-hold"_s, 3, S(30), 30), item(u"leg-raises"_s, 3, R(12), 30)}),
        workoutRow(u"mi-legs"_s, u"Mid Legs"_s, L::mid, G::both, 30, 1, std::nullopt, u"Strong legs burn the most calories."_s,
                   {item(u"bulgarian"_s, 3, R(10), 30, u"per leg"_s), item(u"jump-squat"_s, 3, R(12), 30),
                    item(u"cossack"_s, 3, R(8), 30, u"per side"_s), item(u"single-bridge"_s, 3, R(12), 30, u"per leg"_s),
                    item(u"wall-sit"_s, 2, S(60), 30)}),
        workoutRow(u"mi-hiit"_s, u"Mid HIIT Burn"_s, L::mid, G::fatLoss, 20, 4, std::nullopt, u"Hard intervals. 4 rounds, short rest."_s,
                   {item(u"burpees"_s, 1, S(30), 20), item(u"mountain-climbers"_s, 1, S(40), 20), item(u"jump-squat"_s, 1, S(30), 20),
                    item(u"high-knees"_s, 1, S(40), 20), item(u"pushup"_s, 1, S(30), 30)}),
        workoutRow(u"hi-push"_s, u"High Push"_s, L::high, G::muscle, 40, 1, std::nullopt, u"Heavy push work and handstand practice."_s,
                   {item(u"wall-handstand"_s, 3, S(30), 30), item(u"archer-pushup"_s, 4, R(6), 30, u"per side"_s),
                    item(u"pseudo-planche"_s, 3, R(8), 30), item(u"clap-pushup"_s, 3, R(8), 30), item(u"diamond-pushup"_s, 2, M, 30)}),
        workoutRow(u"hi-pull"_s, u"High Pull"_s, L::high, G::muscle, 40, 1, u"Pull-up bar"_s, u"Pull-up volume, hanging core and L-sit."_s,
                   {item(u"pullup"_s, 5, M, 30), item(u"chinup"_s, 3, R(8), 30), item(u"hanging-leg-raise"_s, 3, R(10), 30),
                    item(u"l-sit"_s, 4, S(15), 30)}),
        workoutRow(u"hi-legs"_s, u"High Legs"_s, L::high, G::both, 35, 1, std::nullopt, u"Single-leg strength and power."_s,
                   {item(u"pistol"_s, 4, R(5), 30, u"per leg"_s), item(u"shrimp"_s, 3, R(5), 30, u"per leg"_s),
                    item(u"jump-lunge"_s, 3, R(20), 30), item(u"single-bridge"_s, 3, R(15), 30, u"per leg"_s)}),
        workoutRow(u"hi-burn"_s, u"High Burn"_s, L::high, G::fatLoss, 25, 5, std::nullopt, u"Brutal conditioning. 5 rounds."_s,
                   {item(u"burpees"_s, 1, S(40), 15), item(u"clap-pushup"_s, 1, S(20), 15), item(u"jump-lunge"_s, 1, S(40), 15),
                    item(u"mountain-climbers"_s, 1, S(40), 30)}),
    };
}

// Maps an exercise id to its row number in table, so a lookup is a hash probe instead of a scan of
// 36 rows. "incline-pushup" maps to 0 and "squat" to 2. The numbers hold for good, because neither
// the hash nor the table changes once built.
const QHash<QString, int> &index() {
    static const QHash<QString, int> byId = [] {
        QHash<QString, int> h;
        const QList<Exercise> &rows = table();
        // QHash::insert replaces the value of a key already there, so without the contains test a
        // repeated id would point to its last row. A later duplicate would still appear in the
        // per-level lists, though byID could not reach it.
        for (int i = 0; i < rows.size(); ++i)
            if (!h.contains(rows[i].id))  // the first row of an id wins
                h.insert(rows[i].id, i);
        return h;
    }();
    return byId;
}
}  // namespace

const QList<Exercise> &exercises() { return table(); }

// The list must be built just once: a second build would give every item a new id, and the
// pointers from workout point into this one.
const QList<Workout> &workouts() {
    static const QList<Workout> list = buildWorkouts();  // thread-safe first use
    return list;
}

// The match is exact, so "Squat" finds nothing. The pointer refers to a row of the shared table,
// so the caller must not delete it.
const Exercise *byID(const QString &id) {
    const auto it = index().constFind(id);
    return it == index().constEnd() ? nullptr : &table()[*it];
}

// Walks the whole table and copies the matching rows in table order: 11 for starter, 14 for mid
// and 11 for high. Changing the result leaves the table alone.
QList<Exercise> exercises(GymLevel level) {
    QList<Exercise> out;
    for (const Exercise &e : table())
        if (e.level == level)
            out.append(e);
    return out;
}

// Gives 3 starter, 4 mid and 4 high rows. The copies keep their items' ids, so an item here
// matches the one reached through workout(id).
QList<Workout> workouts(GymLevel level) {
    QList<Workout> out;
    for (const Workout &w : workouts())
        if (w.level == level)
            out.append(w);
    return out;
}

// A linear scan over 11 rows, ending at the first match. The loop variable has to be a reference:
// with a copy, the address returned would be that of a local already gone. An unknown or empty id
// gives nullptr, which GymCatalog::workout turns into a default WorkoutInfo.
const Workout *workout(const QString &id) {
    for (const Workout &w : workouts())
        if (w.id == id)
            return &w;
    return nullptr;
}

Exercise resolve(const QString &exerciseID) {
    if (const Exercise *e = byID(exerciseID))
        return *e;
    // For an id such as "plank" both id and name read "plank". The level is starter, so
    // ExerciseInfo carries rank 0, and the two empty strings are muscles and howTo.
    return {exerciseID, exerciseID, GymLevel::starter, QStringLiteral("figure.walk"), QString(), QString()};
}

}  // namespace GymLibrary

}  // namespace gym
