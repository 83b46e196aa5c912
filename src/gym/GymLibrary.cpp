#include "gym/GymLibrary.h"

#include "kit/Theme.h"

#include <QHash>

namespace gym {

namespace {
QString s(const char *utf8) { return QString::fromUtf8(utf8); }
}  // namespace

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

QColor color(GymLevel level) { return kit::Theme::levelColor(int(level)); }

QString description(GymLevel level) {
    switch (level) {
    case GymLevel::starter: return s("New to training, or can't do 10 push-ups yet. No equipment needed.");
    case GymLevel::mid: return s("10+ clean push-ups. Some workouts use a pull-up bar.");
    case GymLevel::high: return s("20+ push-ups and 5+ pull-ups. Skills, explosive moves, pull-up bar.");
    }
    return {};
}

const QList<GymLevel> &allLevels() {
    static const QList<GymLevel> levels = {GymLevel::starter, GymLevel::mid, GymLevel::high};
    return levels;
}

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

QString Target::text() const {
    switch (kind) {
    case Kind::reps: return QString::number(value) + QStringLiteral(" reps");
    case Kind::seconds: return QString::number(value) + QStringLiteral(" sec");
    case Kind::max: return QStringLiteral("Max reps");
    }
    return {};
}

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

Exercise ex(const char *id, const char *name, L level, const char *icon, const char *muscles, const char *howTo) {
    return {s(id), s(name), level, s(icon), s(muscles), s(howTo)};
}

const QList<Exercise> &table() {
    static const QList<Exercise> rows = {
        ex("incline-pushup", "Incline Push-ups", L::starter, "figure.strengthtraining.functional", "Chest · triceps · shoulders",
           "Hands on a bed, couch or table edge. Body straight like a board, lower your chest to the edge, push back up. The lower the surface, the harder it gets."),
        ex("knee-pushup", "Knee Push-ups", L::starter, "figure.strengthtraining.functional", "Chest · triceps · shoulders",
           "Knees down, hands a bit wider than your shoulders, body in one line. Lower your chest, push up. 15 easy? Try full push-ups."),
        ex("squat", "Bodyweight Squats", L::starter, "figure.cross.training", "Quads · glutes",
           "Feet shoulder-width, toes slightly out. Sit back until your thighs are level, chest up, then stand. Keep your heels down."),
        ex("reverse-lunge", "Reverse Lunges", L::starter, "figure.step.training", "Quads · glutes · balance",
           "Stand tall and step one foot back. Lower until both knees bend to about 90°, then push through the front heel to stand up. Hold a wall if your balance wobbles."),
        ex("glute-bridge", "Glute Bridges", L::starter, "figure.pilates", "Glutes · hamstrings",
           "Lie on your back, knees bent, feet flat near your butt. Squeeze your glutes and lift your hips until your body is straight from knees to shoulders, then lower slowly."),
        ex("table-row", "Table Rows", L::starter, "figure.strengthtraining.traditional", "Back · biceps",
           "Lie under a sturdy table, grab the edge, body straight, knees bent. Pull your chest up to the table, lower slowly. Test that the table can hold you first!"),
        ex("superman", "Superman Hold", L::starter, "figure.core.training", "Lower back · glutes",
           "Lie face down, arms stretched forward. Lift your arms, chest and legs off the floor and hold. Keep your eyes on the floor."),
        ex("dead-bug", "Dead Bugs", L::starter, "figure.core.training", "Abs · core control",
           "On your back, arms up, knees over your hips. Lower back flat, stretch out one arm and the opposite leg, then switch. Go slow."),
        ex("wall-sit", "Wall Sit", L::starter, "figure.cooldown", "Quads",
           "Back flat against a wall, slide down until your knees are bent at 90°, like sitting on an invisible chair. Hold it. Higher is easier, lower is harder."),
        ex("jumping-jacks", "Jumping Jacks", L::starter, "figure.mixed.cardio", "Cardio · full body",
           "Jump your feet wide as your arms swing overhead, then back together. Stay light on your toes. Step instead if jumping hurts."),
        ex("high-knees", "High Knees", L::starter, "figure.run", "Cardio · hip flexors",
           "Run on the spot and drive each knee up to hip height. Pump your arms and stay on the balls of your feet. Slow it to a march if you need a breather."),
        ex("pushup", "Push-ups", L::mid, "figure.strengthtraining.functional", "Chest · triceps · shoulders",
           "Hands under your shoulders, body straight. Lower until your chest almost touches the floor, elbows at 45°, then push up."),
        ex("diamond-pushup", "Diamond Push-ups", L::mid, "figure.strengthtraining.functional", "Triceps · inner chest",
           "Thumbs and index fingers make a diamond under your chest. Elbows in as you lower and press up. Knees down to finish a set."),
        ex("pike-pushup", "Pike Push-ups", L::mid, "figure.gymnastics", "Shoulders · triceps",
           "Hips high in an upside-down V. Lower your head toward the floor between your hands, then push up. Feet on a step is harder."),
        ex("chair-dips", "Chair Dips", L::mid, "figure.strengthtraining.traditional", "Triceps · chest",
           "Hands on the edge of a stable chair behind you, legs out in front. Bend your elbows to lower your hips, then press back up. Make sure the chair can't slide away."),
        ex("inverted-row", "Inverted Rows", L::mid, "figure.strengthtraining.traditional", "Back · biceps",
           "Hang under a low bar or sturdy table, body straight. Pull your chest up to it, lower slowly. Bent knees make it easier."),
        ex("pullup-negative", "Pull-up Negatives", L::mid, "figure.strengthtraining.traditional", "Back · biceps",
           "Jump or step up so your chin is over the bar, then lower yourself as slowly as you can (3–5 seconds). This is how you learn your first pull-up."),
        ex("bulgarian", "Bulgarian Split Squats", L::mid, "figure.step.training", "Quads · glutes",
           "Back foot up on a chair or bed behind you. Lower until your front thigh is level, then drive up. Hold a wall for balance."),
        ex("jump-squat", "Jump Squats", L::mid, "figure.cross.training", "Legs · power · cardio",
           "Squat, then jump up high. Land softly on bent knees and go straight into the next one. Knees sore? Rise onto your toes instead."),
        ex("cossack", "Cossack Squats", L::mid, "figure.flexibility", "Legs · hips · mobility",
           "Feet very wide. Sit deep into one leg while the other stays straight, toes up. Go only as low as you can with your heel down."),
        ex("single-bridge", "Single-leg Glute Bridges", L::mid, "figure.pilates", "Glutes · hamstrings",
           "Lie on your back with one foot on the floor and the other leg straight up. Push through the heel and lift your hips, keeping them level, then lower slowly."),
        ex("hollow-hold", "Hollow Body Hold", L::mid, "figure.core.training", "Abs · full core",
           "Lower back on the floor, lift shoulders and legs, arms by your ears. Hold the banana shape. Bent knees make it easier."),
        ex("leg-raises", "Lying Leg Raises", L::mid, "figure.core.training", "Lower abs",
           "On your back, hands under your hips. Raise your straight legs to the ceiling, then lower slowly without touching the floor."),
        ex("mountain-climbers", "Mountain Climbers", L::mid, "figure.highintensity.intervaltraining", "Cardio · core · shoulders",
           "Start in a high plank. Drive one knee to your chest, then switch fast, like running in place. Keep your hips low."),
        ex("burpees", "Burpees", L::mid, "figure.highintensity.intervaltraining", "Full body · cardio",
           "Hands down, jump back to a plank, push-up. Feet in, leap up with your arms overhead. Step instead of jumping to make it easier."),
        ex("archer-pushup", "Archer Push-ups", L::high, "figure.strengthtraining.functional", "Chest · triceps · one-arm strength",
           "Hands very wide. Lower toward one hand, the other arm almost straight, push up and switch. A step toward one-arm push-ups."),
        ex("pseudo-planche", "Pseudo Planche Push-ups", L::high, "figure.strengthtraining.functional", "Shoulders · chest · straight-arm strength",
           "Hands by your hips, fingers back, shoulders past your hands. Keep that lean as you lower and press. More lean is harder."),
        ex("clap-pushup", "Clap Push-ups", L::high, "figure.strengthtraining.functional", "Chest · explosive power",
           "Lower into a push-up, then push up so hard your hands leave the floor. Clap once and land with soft elbows. Practise on a soft surface first."),
        ex("wall-handstand", "Wall Handstand Hold", L::high, "figure.gymnastics", "Shoulders · balance · core",
           "Hands a hand's length from a wall, kick up so your heels rest on it. Arms locked, body tight. Learn to cartwheel out first."),
        ex("pullup", "Pull-ups", L::high, "figure.strengthtraining.traditional", "Back · biceps",
           "Hang from the bar, palms away, hands shoulder-width. Pull your chin over the bar, then lower all the way. No swinging."),
        ex("chinup", "Chin-ups", L::high, "figure.strengthtraining.traditional", "Biceps · back",
           "Hang with your palms facing you, hands shoulder-width apart. Pull your chest toward the bar until your chin passes it, then lower slowly to straight arms."),
        ex("hanging-leg-raise", "Hanging Leg Raises", L::high, "figure.core.training", "Abs · grip",
           "Hang from the bar with straight arms. Raise your legs to hip height or higher without swinging, then lower them slowly. Bend your knees to make it easier."),
        ex("l-sit", "L-sit", L::high, "figure.gymnastics", "Core · hip flexors · triceps",
           "Hands on two chairs or the floor by your hips. Push down, lift off and hold your legs out straight, like an L. Tuck to ease it."),
        ex("pistol", "Pistol Squats", L::high, "figure.cross.training", "Legs · balance · mobility",
           "Stand on one leg, the other straight out in front. Sit all the way down and stand up. Hold a door frame until you can go free."),
        ex("shrimp", "Shrimp Squats", L::high, "figure.step.training", "Quads · glutes · balance",
           "On one leg, hold the other foot behind you. Lower until that knee softly touches down, then drive up. Start with a pillow."),
        ex("jump-lunge", "Jump Lunges", L::high, "figure.step.training", "Legs · power · cardio",
           "Start in a lunge, jump up and switch legs in the air. Land softly back in a lunge with the other leg in front. Do plain reverse lunges if your knees need a break."),
    };
    return rows;
}

WorkoutItem item(const char *exerciseID, int sets, Target target, int rest, const char *note = nullptr) {
    WorkoutItem i;
    i.id = QUuid::createUuid();
    i.exerciseID = s(exerciseID);
    i.sets = sets;
    i.target = target;
    i.rest = rest;
    if (note)
        i.note = s(note);
    return i;
}

Workout workoutRow(const char *id, const char *name, L level, WorkoutGoal goal, int minutes, int rounds,
                   const char *equipment, const char *summary, QList<WorkoutItem> items) {
    Workout w;
    w.id = s(id);
    w.name = s(name);
    w.level = level;
    w.goal = goal;
    w.minutes = minutes;
    w.rounds = rounds;
    if (equipment)
        w.equipment = s(equipment);
    w.summary = s(summary);
    w.items = std::move(items);
    return w;
}

QList<Workout> buildWorkouts() {
    using G = WorkoutGoal;
    const auto R = Target::reps;
    const auto S = Target::seconds;
    const Target M = Target::maxReps();
    return {
        workoutRow("st-full-a", "Starter Full Body A", L::starter, G::both, 25, 1, nullptr,
                   "Your first full-body session. Push, legs, pull and core.",
                   {item("incline-pushup", 3, R(10), 30), item("squat", 3, R(15), 30), item("table-row", 3, R(8), 30),
                    item("glute-bridge", 3, R(15), 30), item("dead-bug", 3, R(10), 30, "per side")}),
        workoutRow("st-full-b", "Starter Full Body B", L::starter, G::both, 25, 1, nullptr,
                   "Same muscles, different moves. Alternate A and B, 3× a week.",
                   {item("knee-pushup", 3, R(10), 30), item("reverse-lunge", 3, R(8), 30, "per leg"),
                    item("table-row", 3, R(10), 30), item("wall-sit", 3, S(30), 30), item("superman", 3, S(20), 30)}),
        workoutRow("st-burn", "Starter Fat Burn", L::starter, G::fatLoss, 15, 3, nullptr,
                   "Easy circuit to get your heart rate up. 3 rounds.",
                   {item("jumping-jacks", 1, S(40), 20), item("squat", 1, S(40), 20), item("high-knees", 1, S(30), 20),
                    item("incline-pushup", 1, S(30), 20), item("glute-bridge", 1, S(30), 30)}),
        workoutRow("mi-push", "Mid Push", L::mid, G::muscle, 35, 1, nullptr, "Chest, shoulders and triceps.",
                   {item("pushup", 4, R(12), 30), item("pike-pushup", 3, R(8), 30), item("diamond-pushup", 3, R(8), 30),
                    item("chair-dips", 3, R(12), 30), item("mountain-climbers", 2, S(30), 30)}),
        workoutRow("mi-pull", "Mid Pull + Core", L::mid, G::muscle, 35, 1, "Pull-up bar (or skip the negatives)",
                   "Back, biceps and abs. Working toward your first pull-up.",
                   {item("pullup-negative", 4, R(5), 30), item("inverted-row", 3, R(10), 30), item("superman", 3, S(30), 30),
                    item("hollow-hold", 3, S(30), 30), item("leg-raises", 3, R(12), 30)}),
        workoutRow("mi-legs", "Mid Legs", L::mid, G::both, 30, 1, nullptr, "Strong legs burn the most calories.",
                   {item("bulgarian", 3, R(10), 30, "per leg"), item("jump-squat", 3, R(12), 30),
                    item("cossack", 3, R(8), 30, "per side"), item("single-bridge", 3, R(12), 30, "per leg"),
                    item("wall-sit", 2, S(60), 30)}),
        workoutRow("mi-hiit", "Mid HIIT Burn", L::mid, G::fatLoss, 20, 4, nullptr, "Hard intervals. 4 rounds, short rest.",
                   {item("burpees", 1, S(30), 20), item("mountain-climbers", 1, S(40), 20), item("jump-squat", 1, S(30), 20),
                    item("high-knees", 1, S(40), 20), item("pushup", 1, S(30), 30)}),
        workoutRow("hi-push", "High Push", L::high, G::muscle, 40, 1, nullptr, "Heavy push work and handstand practice.",
                   {item("wall-handstand", 3, S(30), 30), item("archer-pushup", 4, R(6), 30, "per side"),
                    item("pseudo-planche", 3, R(8), 30), item("clap-pushup", 3, R(8), 30), item("diamond-pushup", 2, M, 30)}),
        workoutRow("hi-pull", "High Pull", L::high, G::muscle, 40, 1, "Pull-up bar", "Pull-up volume, hanging core and L-sit.",
                   {item("pullup", 5, M, 30), item("chinup", 3, R(8), 30), item("hanging-leg-raise", 3, R(10), 30),
                    item("l-sit", 4, S(15), 30)}),
        workoutRow("hi-legs", "High Legs", L::high, G::both, 35, 1, nullptr, "Single-leg strength and power.",
                   {item("pistol", 4, R(5), 30, "per leg"), item("shrimp", 3, R(5), 30, "per leg"),
                    item("jump-lunge", 3, R(20), 30), item("single-bridge", 3, R(15), 30, "per leg")}),
        workoutRow("hi-burn", "High Burn", L::high, G::fatLoss, 25, 5, nullptr, "Brutal conditioning. 5 rounds.",
                   {item("burpees", 1, S(40), 15), item("clap-pushup", 1, S(20), 15), item("jump-lunge", 1, S(40), 15),
                    item("mountain-climbers", 1, S(40), 30)}),
    };
}

const QHash<QString, int> &index() {
    static const QHash<QString, int> byId = [] {
        QHash<QString, int> h;
        const QList<Exercise> &rows = table();
        for (int i = 0; i < rows.size(); ++i)
            if (!h.contains(rows[i].id))  // the first row of an id wins
                h.insert(rows[i].id, i);
        return h;
    }();
    return byId;
}
}  // namespace

const QList<Exercise> &exercises() { return table(); }

const QList<Workout> &workouts() {
    static const QList<Workout> list = buildWorkouts();  // thread-safe first use
    return list;
}

const Exercise *byID(const QString &id) {
    const auto it = index().constFind(id);
    return it == index().constEnd() ? nullptr : &table()[*it];
}

QList<Exercise> exercises(GymLevel level) {
    QList<Exercise> out;
    for (const Exercise &e : table())
        if (e.level == level)
            out.append(e);
    return out;
}

QList<Workout> workouts(GymLevel level) {
    QList<Workout> out;
    for (const Workout &w : workouts())
        if (w.level == level)
            out.append(w);
    return out;
}

const Workout *workout(const QString &id) {
    for (const Workout &w : workouts())
        if (w.id == id)
            return &w;
    return nullptr;
}

Exercise resolve(const QString &exerciseID) {
    if (const Exercise *e = byID(exerciseID))
        return *e;
    return {exerciseID, exerciseID, GymLevel::starter, QStringLiteral("figure.walk"), QString(), QString()};
}

}  // namespace GymLibrary

}  // namespace gym
