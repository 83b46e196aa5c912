/*
 * Maps a screen's name to what it takes to bring that screen up for a shot: a QML file, a function
 * giving its starting properties, and where needed an action on the made page and a test that it
 * is ready. The functions in the unnamed namespace are such steps, shared by rows or too long to
 * sit in one. The properties come first, and any stored data they rely on is written while they
 * are made, so the page finds it when it loads. Several steps write under a user's id, so
 * DevSandbox has to be in place before any of them runs.
 */
#include "app/dev/DevScreens.h"

#include "app/dev/ProofSamples.h"
#include "app/dev/previews/accounts/Previews.h"
#include "app/dev/previews/gym/Previews.h"
#include "app/dev/previews/improvement/Previews.h"
#include "app/dev/previews/nutrition/Previews.h"
#include "app/dev/previews/problems/GoalPreviews.h"
#include "app/dev/previews/problems/RollPreviews.h"
#include "app/dev/previews/problems/SectionPreviews.h"
#include "app/dev/previews/problems/TabPreviews.h"
#include "app/dev/previews/profile/Previews.h"
#include "app/dev/previews/proof/Previews.h"
#include "app/dev/previews/scan/Previews.h"

#include "accounts/AuthService.h"
#include "goals/DailyMessages.h"
#include "lock/LockManager.h"
#include "platform/data/DocumentFile.h"
#include "platform/data/UserFolder.h"
#include "problems/ProblemStore.h"
#include "problems/WorkedMessages.h"

#include <QQmlEngine>

namespace app {

namespace {
// Holds plain pointers to services that belong to whoever filled in the context, so they must
// outlive the page that gets them. Their headers are included above because Qt needs the full
// class to store such a pointer in a QVariant as a QObject that QML can use.
QVariantMap appObjects(const DevScreenContext &c) {
    // The keys are the names of properties on the page, matched as text when it is loaded:
    // renaming one in QML means renaming it here, and the compiler won't notice a mismatch.
    return {{QStringLiteral("auth"), QVariant::fromValue(c.objects.auth)},
            {QStringLiteral("lock"), QVariant::fromValue(c.objects.lock)}};
}
// For pages that start without anything from outside, such as the gallery. The context goes
// unused, but the parameter stays so that the function fits the same column as the others.
QVariantMap none(const DevScreenContext &) { return {}; }
// The shell of a returning user with nothing to pop up: onboarded, today's message seen.
QVariantMap shell(const DevScreenContext &c) {
    // The id ties the stored state to the user handed to the page below: the onboarded mark is
    // made under it, so a different id in the `user` map would show a user who has not been
    // onboarded.
    const QString id = QStringLiteral("local-screenshot");
    // The store is a temporary, gone at the end of this statement. The page never sees this
    // object, only what it left behind under the id.
    problems::ProblemStore(id).markOnboarded();
    // Takes no user, unlike the mark above: it counts for whoever is shown next, not just for this
    // id.
    goals::DailyMessages::markShown();
    // Starts from the same two services as the app's window and adds the user, which the rows for
    // Main.qml leave out. That way the tab view opens directly, without a sign-in before it.
    QVariantMap props = appObjects(c);
    props.insert(QStringLiteral("user"), QVariantMap{{QStringLiteral("id"), id},
                                                     {QStringLiteral("email"), QStringLiteral("sam@example.com")},
                                                     {QStringLiteral("isCloud"), false}});
    return props;
}
// The same shell started on the Improvement tab, this week's €15 already saved: the tab's
// first build shows the savings goal's answer.
QVariantMap shellWithSavings(const DevScreenContext &c) {
    // Runs first because it marks the user onboarded and settles the id; the savings are then
    // added to that same user's data.
    QVariantMap props = shell(c);
    // Reads the id back out of the properties rather than spelling it again, so the goal can't end
    // up with another user than the one the page shows. A missing key anywhere on the way would
    // give an empty id, not an error, so the names `user` and `id` must stay as shell() writes
    // them.
    problems::ProblemStore store(props.value(QStringLiteral("user")).toMap().value(QStringLiteral("id")).toString());
    // The goal has to exist before the check-in on the next line, which names no goal of its own
    // and answers for the one set here: 15 a week, in euros.
    store.setSavingsGoal(QStringLiteral("Bike"), 15, goals::GoalPeriod::Week, QStringLiteral("€"), 300);
    // Answers yes for the current period. As the goal is weekly, that is this week, and the card
    // opens on its answer instead of its question. The store ends with this function, before the
    // page exists, so here too the page depends on what was stored.
    store.checkInSavings(true);
    return props;
}
// The shell with tab `tab` opened after it started: the page is made between frames, and the
// shot waits for it.
std::function<void(QObject *)> openTab(int tab) {
    // Returns the action instead of doing it, as no page exists while the table is built; `tab` is
    // captured by value because the action runs long after this call has returned. Setting a
    // property by name doesn't fail loudly: if the page had no `tab`, Qt would just attach a
    // dynamic property of that name to the object and no tab would open. The matching tabFilled()
    // would then never come true.
    return [tab](QObject *shell) { shell->setProperty("tab", tab); };
}
// The other half of openTab(), to be given the same number: a row that opens tab 2 waits for tab
// 2. It is a question to be asked again and again, so it changes nothing and answers no for as
// long as the page is not there or not complete.
std::function<bool(QObject *)> tabFilled(int tab) {
    return [tab](QObject *shell) {
        // Looks through all descendants for an object name, so tab 2 is found as `page2`. The
        // search follows QObject parents, not the visual tree. Before the page is made the result
        // is null, which the next line turns into no; a page without a `filled` property also
        // reads as no, since an invalid QVariant converts to false.
        const QObject *page = shell->findChild<QObject *>(QStringLiteral("page%1").arg(tab));
        return page && page->property("filled").toBool();
    };
}
// The window as it starts after the problems file was found damaged with no copy to fall
// back on: the alert that says so, over the first screen.
QVariantMap damagedStore(const DevScreenContext &c) {
    // The same id as in shell(), but here its problems file is replaced by a broken one. Each
    // function prepares what its own screen needs and doesn't rely on another having run.
    const QString id = QStringLiteral("local-screenshot");
    // Only used to learn where the file lives. Id, file name and prefix must be the ones
    // ProblemStore itself reads, or the store would look elsewhere and find no damage.
    const platform::DocumentFile file(id, QStringLiteral("data.json"), QStringLiteral("problems."));
    // The text stops inside an open array within an open object, so no JSON parser can accept it.
    // An empty or absent file would not do, as that may simply mean a new user.
    platform::writeFileAtomic(file.filePath(), "{\"sections\": [");
    // Made for the effect of opening it: this is where the damaged file is met. It has to come
    // after the write above and before the window is made, so that the alert is already due when
    // the window starts. The variable is not used again.
    problems::ProblemStore store(id);
    // No `user` is passed, so the window starts as it does for the `root` row, and the alert is
    // the only difference between the two shots.
    return appObjects(c);
}
// Takes the first message by its place in the list, so reordering the messages changes this shot.
// value(0) gives an empty text for an empty list, where at(0) would be out of range.
QVariantMap longMessage(const DevScreenContext &) {
    return {{QStringLiteral("message"), goals::DailyMessages::all().value(0)}};
}
// The celebration with the worked-day message that takes the most lines (the longest of
// those), to see that the tallest one fits.
void tallestCelebration(QObject *view) {
    // Starts empty, with no line breaks and no length, so any message that isn't empty replaces
    // it. With no messages at all it stays empty.
    QString tallest;
    // Compares line breaks first and length only between equals. Given messages of 2, 3 and 3
    // breaks with 80, 60 and 90 characters, the second wins over the first on breaks, then the
    // third over the second on length. Of two that are equal in both, the earlier one stays. Only
    // breaks written in the text count, not the lines that wrapping adds; the length stands in for
    // those.
    for (const QString &m : problems::WorkedMessages::all())
        if (m.count(QLatin1Char('\n')) > tallest.count(QLatin1Char('\n'))
            || (m.count(QLatin1Char('\n')) == tallest.count(QLatin1Char('\n')) && m.size() > tallest.size()))
            tallest = m;
    // The third argument replaces the message that the plain `celebration` row gets by leaving it
    // out, so both rows show the same state with different texts.
    proof::ProofSamples::show(view, proof::ProofSamples::State::Celebration, tallest);
}
// A named function because six rows start from this sheet and differ only in what is done to it
// afterwards. The owner passed along is the context's, as in the other previews that take one.
QVariantMap proofSheet(const DevScreenContext &c) { return proof::Previews::sheet(c.objects.lock, c.owner); }
// The counterpart with long content, for the two rows whose names end in `-long`; they pair with
// `proof-sheet` and `proof-checking`, so each state can be compared at both lengths.
QVariantMap longProofSheet(const DevScreenContext &c) { return proof::Previews::longSheet(c.objects.lock, c.owner); }
using ProofState = proof::ProofSamples::State;
// Makes the step that puts an open sheet into `state`. The sheet is loaded by proofSheet() or
// longProofSheet() first and changed afterwards, so these states are reached on a live page and
// not through its starting properties. The return type is deduced, so this and the helpers below
// must stay defined above the table that uses them.
auto proofSample(ProofState state) {
    return [state](QObject *view) { proof::ProofSamples::show(view, state); };
}
using gym::Previews::Player;
// Gives the player's starting properties for `state`. It ignores the context, so nothing made here
// hangs on the context's owner. Every row but `gym-player-ready` also needs playTo() with the same
// state: this one chooses what the player is loaded with, the other moves it on.
auto playerAt(Player state) {
    return [state](const DevScreenContext &) { return gym::Previews::player(state); };
}
// Acts on the loaded player, so it goes in the column after the properties. A row naming one state
// here and another in playerAt() would compile and show a mix of the two.
auto playTo(Player state) {
    return [state](QObject *view) { gym::Previews::playTo(view, state); };
}
// The Improvement tab as the shell shows it, with the sample user's problems store for the
// goal cards.
QVariantMap improvementTab(const DevScreenContext &c) {
    // Makes the properties that the tab's own preview needs; the store for the goal cards is added
    // to them below, since it comes from another module.
    QVariantMap props = improvement::Previews::tab(c.owner);
    // On the heap and with a parent, unlike the stores in shell() and damagedStore(): those only
    // leave data behind, while this one is used by the page as long as it is shown. It is deleted
    // with the context's owner, which therefore has to outlive the page. The user is the preview's
    // sample user, so the goal cards belong to the same person as the rest of the tab.
    auto *store = new problems::ProblemStore(improvement::Previews::sampleUser, c.owner);
    // Says outright that the object belongs to C++. Otherwise the QML engine could come to treat
    // an object it is handed as its own and collect it, while the parent still means to delete it.
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    // Stored as a plain QObject pointer. QML finds the properties and methods through the object's
    // own meta-object, so the base type loses nothing.
    props.insert(QStringLiteral("problems"), QVariant::fromValue<QObject *>(store));
    return props;
}
}  // namespace

// One line per screen. A file whose root is a Window is shot as it is; any other item is
// placed in a window of the requested size.
const std::vector<DevScreen> &devScreens() {
    // Built on the first call and kept until the process ends. A row reads: name, QML file,
    // starting properties, then optionally an action on the made page and a test to wait for;
    // `shell-gym` uses all five, and `roll-landed` leaves the fourth empty with `{}` to give only
    // the fifth. Building the table runs none of these functions, so listing the names writes no
    // data. Names must be unique, as the first match is taken. The delays and sizes in the remarks
    // beside rows are not part of the table: they have to be given on the command line.
    static const std::vector<DevScreen> screens = {
        {"root", "qrc:/Brimlow/App/Main.qml", appObjects},  // the window as the app starts
        {"store-problem", "qrc:/Brimlow/App/Main.qml", damagedStore},
        {"gallery", "qrc:/Brimlow/Dev/Gallery.qml", none},
        {"shell", "qrc:/Brimlow/App/MainTabView.qml", shell},
        {"shell-gym", "qrc:/Brimlow/App/MainTabView.qml", shell, openTab(1), tabFilled(1)},
        {"shell-improvement", "qrc:/Brimlow/App/MainTabView.qml", shellWithSavings, openTab(2), tabFilled(2)},
        {"shell-profile", "qrc:/Brimlow/App/MainTabView.qml", shell, openTab(3), tabFilled(3)},
        {"message", "qrc:/Brimlow/Goals/DailyMessageView.qml", longMessage},  // shoot with --delay 3000
        {"signin", "qrc:/Brimlow/Accounts/AuthView.qml", [](const DevScreenContext &c) { return accounts::Previews::signIn(c.objects.auth, c.objects.lock, c.owner, accounts::Previews::Plain); }},
        {"signin-login", "qrc:/Brimlow/Accounts/AuthView.qml", [](const DevScreenContext &c) { return accounts::Previews::signIn(c.objects.auth, c.objects.lock, c.owner, accounts::Previews::Login | accounts::Previews::WithError); }},
        {"signin-cloud", "qrc:/Brimlow/Accounts/AuthView.qml", [](const DevScreenContext &c) { return accounts::Previews::signIn(c.objects.auth, c.objects.lock, c.owner, accounts::Previews::Cloud); }},
        {"reset", "qrc:/Brimlow/Accounts/ResetPasswordView.qml", [](const DevScreenContext &c) { return accounts::Previews::reset(c.objects.auth, c.owner, accounts::Previews::Plain); }},
        {"reset-code", "qrc:/Brimlow/Accounts/ResetPasswordView.qml", [](const DevScreenContext &c) { return accounts::Previews::reset(c.objects.auth, c.owner, accounts::Previews::CodeStep); }},
        {"reset-cloud", "qrc:/Brimlow/Accounts/ResetPasswordView.qml", [](const DevScreenContext &c) { return accounts::Previews::reset(c.objects.auth, c.owner, accounts::Previews::Cloud); }},
        {"proof-sheet", "qrc:/Brimlow/Proof/ProofView.qml", proofSheet},
        {"proof-checking", "qrc:/Brimlow/Proof/ProofView.qml", proofSheet, proofSample(ProofState::Checking)},
        {"proof-sheet-long", "qrc:/Brimlow/Proof/ProofView.qml", longProofSheet},
        {"proof-checking-long", "qrc:/Brimlow/Proof/ProofView.qml", longProofSheet, proofSample(ProofState::Checking)},
        {"proof-rejected", "qrc:/Brimlow/Proof/ProofView.qml", proofSheet, proofSample(ProofState::Rejected)},
        {"proof-error", "qrc:/Brimlow/Proof/ProofView.qml", proofSheet, proofSample(ProofState::Error)},
        {"celebration", "qrc:/Brimlow/Proof/ProofView.qml", proofSheet, proofSample(ProofState::Celebration)},
        {"celebration-tallest", "qrc:/Brimlow/Proof/ProofView.qml", proofSheet, tallestCelebration},
        {"milestone", "qrc:/Brimlow/Proof/MilestoneView.qml", [](const DevScreenContext &) { return proof::Previews::milestone(14); }},
        {"proof-log", "qrc:/Brimlow/Proof/ProofLogView.qml", [](const DevScreenContext &c) { return proof::Previews::log(c.owner); }},
        {"proof-detail", "qrc:/Brimlow/Proof/ProofDetailView.qml", [](const DevScreenContext &c) { return proof::Previews::detail(c.owner); }},
        {"starter", "qrc:/Brimlow/Problems/StarterProblemsView.qml", [](const DevScreenContext &c) { return problems::RollPreviews::starter(c.owner); }},
        {"roll-intro", "qrc:/Brimlow/Problems/RollFlowView.qml", [](const DevScreenContext &c) { return problems::RollPreviews::roll(c.objects.lock, c.owner, problems::RollPreviews::Roll::Intro); }},
        {"roll-menu", "qrc:/Brimlow/Problems/RollFlowView.qml", [](const DevScreenContext &c) { return problems::RollPreviews::roll(c.objects.lock, c.owner, problems::RollPreviews::Roll::Menu); }},
        {"roll-sections", "qrc:/Brimlow/Problems/RollFlowView.qml", [](const DevScreenContext &c) { return problems::RollPreviews::roll(c.objects.lock, c.owner, problems::RollPreviews::Roll::Sections); }},
        {"roll-empty", "qrc:/Brimlow/Problems/RollFlowView.qml", [](const DevScreenContext &c) { return problems::RollPreviews::roll(c.objects.lock, c.owner, problems::RollPreviews::Roll::Empty); }},
        {"roll-spinning", "qrc:/Brimlow/Problems/RollFlowView.qml", [](const DevScreenContext &c) { return problems::RollPreviews::roll(c.objects.lock, c.owner, problems::RollPreviews::Roll::Spinning); }},
        {"roll-landed", "qrc:/Brimlow/Problems/RollFlowView.qml", [](const DevScreenContext &c) { return problems::RollPreviews::roll(c.objects.lock, c.owner, problems::RollPreviews::Roll::Landed); }, {}, problems::RollPreviews::landedAtRest},
        {"problems-tab", "qrc:/Brimlow/Problems/TacklewiseView.qml", [](const DevScreenContext &c) { return problems::TabPreviews::tab(c.objects.lock, c.owner, problems::TabPreviews::Tab::Open); }},
        {"problems-empty", "qrc:/Brimlow/Problems/TacklewiseView.qml", [](const DevScreenContext &c) { return problems::TabPreviews::tab(c.objects.lock, c.owner, problems::TabPreviews::Tab::Empty); }},
        {"problems-new-section", "qrc:/Brimlow/Problems/TacklewiseView.qml", [](const DevScreenContext &c) { return problems::TabPreviews::tab(c.objects.lock, c.owner, problems::TabPreviews::Tab::NewSection); }},
        {"problems-sheet", "qrc:/Brimlow/Problems/TacklewiseView.qml", [](const DevScreenContext &c) { return problems::TabPreviews::tab(c.objects.lock, c.owner, problems::TabPreviews::Tab::ProblemSheet); }},
        {"section", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::Open); }},
        {"section-solved", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::Solved); }},
        {"section-empty", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::Empty); }},
        {"section-dictating", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::Dictating); }},
        {"section-rename", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::Rename); }},
        {"section-edit", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::Edit); }},
        {"section-delete", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::Delete); }},
        {"section-microphone", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::Microphone); }},
        {"problem-detail", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::Sheet); }},  // shoot with --delay 600
        {"section-long", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::LongText); }},
        {"problem-detail-long", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::SheetLongText); }},  // shoot with --delay 600
        {"problem-detail-gone", "qrc:/Brimlow/Problems/SectionDetailView.qml", [](const DevScreenContext &c) { return problems::SectionPreviews::section(c.owner, problems::SectionPreviews::Section::SheetGone); }},  // shoot with --delay 600
        {"hero-picked", "qrc:/Brimlow/Problems/TacklewiseView.qml", [](const DevScreenContext &c) { return problems::TabPreviews::tab(c.objects.lock, c.owner, problems::TabPreviews::Tab::Picked); }},
        {"hero-picked-locked", "qrc:/Brimlow/Problems/TacklewiseView.qml", [](const DevScreenContext &c) { return problems::TabPreviews::tab(c.objects.lock, c.owner, problems::TabPreviews::Tab::PickedLocked); }},
        {"hero-locked", "qrc:/Brimlow/Problems/TacklewiseView.qml", [](const DevScreenContext &c) { return problems::TabPreviews::tab(c.objects.lock, c.owner, problems::TabPreviews::Tab::Locked); }},
        {"hero-bypass", "qrc:/Brimlow/Problems/TacklewiseView.qml", [](const DevScreenContext &c) { return problems::TabPreviews::tab(c.objects.lock, c.owner, problems::TabPreviews::Tab::Bypass); }},
        {"hero-worked", "qrc:/Brimlow/Problems/TacklewiseView.qml", [](const DevScreenContext &c) { return problems::TabPreviews::tab(c.objects.lock, c.owner, problems::TabPreviews::Tab::Worked); }},
        {"savings-card", "qrc:/Brimlow/Dev/GoalCardPreview.qml", [](const DevScreenContext &c) { return problems::GoalPreviews::savingsCard(c.owner, problems::GoalPreviews::Savings::Question); }},
        {"savings-card-empty", "qrc:/Brimlow/Dev/GoalCardPreview.qml", [](const DevScreenContext &c) { return problems::GoalPreviews::savingsCard(c.owner, problems::GoalPreviews::Savings::Empty); }},
        {"savings-card-saved", "qrc:/Brimlow/Dev/GoalCardPreview.qml", [](const DevScreenContext &c) { return problems::GoalPreviews::savingsCard(c.owner, problems::GoalPreviews::Savings::Saved); }},
        {"savings-card-monthly", "qrc:/Brimlow/Dev/GoalCardPreview.qml", [](const DevScreenContext &c) { return problems::GoalPreviews::savingsCard(c.owner, problems::GoalPreviews::Savings::Monthly); }},
        {"savings-editor", "qrc:/Brimlow/Dev/GoalCardPreview.qml", [](const DevScreenContext &c) { return problems::GoalPreviews::savingsEditor(c.owner); }},  // shoot with --delay 600
        {"personal-goals", "qrc:/Brimlow/Dev/GoalCardPreview.qml", [](const DevScreenContext &c) { return problems::GoalPreviews::personalGoals(c.owner, false); }},
        {"personal-goals-new", "qrc:/Brimlow/Dev/GoalCardPreview.qml", [](const DevScreenContext &c) { return problems::GoalPreviews::newGoalSheet(c.owner); }},  // shoot with --delay 600
        {"personal-goals-empty", "qrc:/Brimlow/Dev/GoalCardPreview.qml", [](const DevScreenContext &c) { return problems::GoalPreviews::personalGoals(c.owner, true); }},
        {"profile", "qrc:/Brimlow/Profile/ProfileView.qml", [](const DevScreenContext &c) { return profile::Previews::profile(c.owner, profile::Previews::Profile::Free); }},  // --size 390x1700 shows it whole
        {"profile-strong-on", "qrc:/Brimlow/Profile/ProfileView.qml", [](const DevScreenContext &c) { return profile::Previews::profile(c.owner, profile::Previews::Profile::StrongOn); }},
        {"profile-shortcuts", "qrc:/Brimlow/Profile/ProfileView.qml", [](const DevScreenContext &c) { return profile::Previews::profile(c.owner, profile::Previews::Profile::Shortcuts); }},
        {"profile-locked", "qrc:/Brimlow/Profile/ProfileView.qml", [](const DevScreenContext &c) { return profile::Previews::profile(c.owner, profile::Previews::Profile::Locked); }},
        {"profile-access", "qrc:/Brimlow/Profile/ProfileView.qml", [](const DevScreenContext &c) { return profile::Previews::profile(c.owner, profile::Previews::Profile::AwaitingAccess); }},
        {"profile-enable-alert", "qrc:/Brimlow/Profile/ProfileView.qml", [](const DevScreenContext &c) { return profile::Previews::profile(c.owner, profile::Previews::Profile::EnableAlert); }},
        {"profile-logout", "qrc:/Brimlow/Profile/ProfileView.qml", [](const DevScreenContext &c) { return profile::Previews::profile(c.owner, profile::Previews::Profile::Logout); }},
        {"refresh-card", "qrc:/Brimlow/Profile/ProfileView.qml", [](const DevScreenContext &c) { return profile::Previews::profile(c.owner, profile::Previews::Profile::RefreshSoon); }},
        {"shortcuts-setup", "qrc:/Brimlow/Profile/ShortcutsSetupSheet.qml", none},
        {"allow-picker", "qrc:/Brimlow/Profile/AllowPickerSheet.qml", [](const DevScreenContext &c) { return profile::Previews::allowPicker(c.owner); }},
        {"gym", "qrc:/Brimlow/Gym/HomeGymView.qml", [](const DevScreenContext &c) { return gym::Previews::tab(c.owner); }},  // --size 390x2200 shows it whole
        {"gym-workout", "qrc:/Brimlow/Gym/HomeGymView.qml", [](const DevScreenContext &c) { return gym::Previews::tab(c.owner, {}, QStringLiteral("mi-pull")); }},  // shoot with --delay 800
        {"gym-exercise", "qrc:/Brimlow/Gym/HomeGymView.qml", [](const DevScreenContext &c) { return gym::Previews::tab(c.owner, QStringLiteral("pullup")); }},  // shoot with --delay 800; under X the card shows the page
        {"gym-card", "qrc:/Brimlow/Gym/Exercise3DCard.qml", [](const DevScreenContext &) { return gym::Previews::card(QStringLiteral("squat")); }},  // shoot under X with --delay 3000
        {"gym-player-ready", "qrc:/Brimlow/Gym/WorkoutPlayerView.qml", playerAt(Player::Ready)},
        {"gym-player-work", "qrc:/Brimlow/Gym/WorkoutPlayerView.qml", playerAt(Player::Work), playTo(Player::Work)},
        {"gym-player-timed", "qrc:/Brimlow/Gym/WorkoutPlayerView.qml", playerAt(Player::WorkTimed), playTo(Player::WorkTimed)},
        {"gym-player-rest", "qrc:/Brimlow/Gym/WorkoutPlayerView.qml", playerAt(Player::Rest), playTo(Player::Rest)},
        {"gym-player-done", "qrc:/Brimlow/Gym/WorkoutPlayerView.qml", playerAt(Player::Done), playTo(Player::Done)},  // shoot with --delay 600
        {"coming-soon", "qrc:/Brimlow/Improvement/ComingSoonView.qml", [](const DevScreenContext &) { return QVariantMap{{QStringLiteral("icon"), QStringLiteral("bubble.left.and.bubble.right.fill")}, {QStringLiteral("title"), QStringLiteral("Talk to AI")}, {QStringLiteral("message"), QStringLiteral("Your own AI coach for any problem: school, gym, food, confidence. It's almost ready. Coming soon in an update.")}}; }},
        {"improvement", "qrc:/Brimlow/App/ImprovementTab.qml", improvementTab},  // --size 390x1500 shows it whole
        {"skill-track-social", "qrc:/Brimlow/Improvement/SkillTrackView.qml", [](const DevScreenContext &c) { return improvement::Previews::track(c.owner, QStringLiteral("social")); }},
        {"skill-track-defense", "qrc:/Brimlow/Improvement/SkillTrackView.qml", [](const DevScreenContext &c) { return improvement::Previews::track(c.owner, QStringLiteral("defense")); }},
        {"skill-done", "qrc:/Brimlow/Improvement/SkillDetailView.qml", [](const DevScreenContext &c) { return improvement::Previews::skill(c.owner, QStringLiteral("s-eye"), true); }},
        {"skill-not-done", "qrc:/Brimlow/Improvement/SkillDetailView.qml", [](const DevScreenContext &c) { return improvement::Previews::skill(c.owner, QStringLiteral("d-wrist"), false); }},
        {"diet-guide", "qrc:/Brimlow/Improvement/DietGuideView.qml", [](const DevScreenContext &) { return improvement::Previews::dietGuide({}); }},  // --size 390x2200 shows it whole
        {"diet-guide-plan", "qrc:/Brimlow/Improvement/DietGuideView.qml", [](const DevScreenContext &) { return improvement::Previews::dietGuide(QStringLiteral("lose")); }},
        {"nutrition-card-empty", "qrc:/Brimlow/Dev/NutritionPreview.qml", [](const DevScreenContext &c) { return nutrition::Previews::preview(c.owner, QStringLiteral("card"), nutrition::Previews::Log::Empty, false); }},
        {"nutrition-card", "qrc:/Brimlow/Dev/NutritionPreview.qml", [](const DevScreenContext &c) { return nutrition::Previews::preview(c.owner, QStringLiteral("card"), nutrition::Previews::Log::Day, true); }},
        {"calculator-empty", "qrc:/Brimlow/Nutrition/NutritionCalculatorView.qml", [](const DevScreenContext &) { return nutrition::Previews::calculator(nutrition::Previews::Calculator::Empty); }},
        {"calculator-metric", "qrc:/Brimlow/Nutrition/NutritionCalculatorView.qml", [](const DevScreenContext &) { return nutrition::Previews::calculator(nutrition::Previews::Calculator::Metric); }},
        {"calculator-imperial-teen", "qrc:/Brimlow/Nutrition/NutritionCalculatorView.qml", [](const DevScreenContext &) { return nutrition::Previews::calculator(nutrition::Previews::Calculator::ImperialTeen); }},
        {"tracker-no-plan", "qrc:/Brimlow/Nutrition/TrackerView.qml", [](const DevScreenContext &c) { return nutrition::Previews::tracker(c.owner, nutrition::Previews::Log::Empty, false); }},
        {"tracker", "qrc:/Brimlow/Nutrition/TrackerView.qml", [](const DevScreenContext &c) { return nutrition::Previews::tracker(c.owner, nutrition::Previews::Log::DayAndWeek, true); }},  // --size 390x2100 shows it whole
        {"custom-food", "qrc:/Brimlow/Dev/NutritionPreview.qml", [](const DevScreenContext &c) { return nutrition::Previews::preview(c.owner, QStringLiteral("custom"), nutrition::Previews::Log::Day, true); }},
        {"scan-pick-label", "qrc:/Brimlow/Dev/FoodScanPreview.qml", [](const DevScreenContext &c) { return scan::Previews::sheet(c.owner, QStringLiteral("label"), QStringLiteral("pick")); }},
        {"scan-pick-food", "qrc:/Brimlow/Dev/FoodScanPreview.qml", [](const DevScreenContext &c) { return scan::Previews::sheet(c.owner, QStringLiteral("food"), QStringLiteral("pick")); }},
        {"scan-working", "qrc:/Brimlow/Dev/FoodScanPreview.qml", [](const DevScreenContext &c) { return scan::Previews::sheet(c.owner, QStringLiteral("food"), QStringLiteral("working")); }},
        {"scan-failed", "qrc:/Brimlow/Dev/FoodScanPreview.qml", [](const DevScreenContext &c) { return scan::Previews::sheet(c.owner, QStringLiteral("label"), QStringLiteral("failed")); }},
        {"scan-offline", "qrc:/Brimlow/Dev/FoodScanPreview.qml", [](const DevScreenContext &c) { return scan::Previews::sheet(c.owner, QStringLiteral("label"), QStringLiteral("offline")); }},
        {"scan-label", "qrc:/Brimlow/Dev/FoodScanPreview.qml", [](const DevScreenContext &c) { return scan::Previews::sheet(c.owner, QStringLiteral("label"), QStringLiteral("label")); }},
        {"scan-label-serving", "qrc:/Brimlow/Dev/FoodScanPreview.qml", [](const DevScreenContext &c) { return scan::Previews::sheet(c.owner, QStringLiteral("label"), QStringLiteral("labelServing")); }},
        {"scan-food", "qrc:/Brimlow/Dev/FoodScanPreview.qml", [](const DevScreenContext &c) { return scan::Previews::sheet(c.owner, QStringLiteral("food"), QStringLiteral("food")); }},
        {"scan-food-empty", "qrc:/Brimlow/Dev/FoodScanPreview.qml", [](const DevScreenContext &c) { return scan::Previews::sheet(c.owner, QStringLiteral("food"), QStringLiteral("foodEmpty")); }},
        {"scan-add-food", "qrc:/Brimlow/Dev/FoodScanPreview.qml", [](const DevScreenContext &c) { return scan::Previews::sheet(c.owner, QStringLiteral("food"), QStringLiteral("addFood")); }},
    };
    // Hands out the one table by reference. It is const and never grows, so pointers to its rows
    // stay valid for the rest of the run.
    return screens;
}

// Matches the whole name with case, so `shell` finds that row and not `shell-gym`, and `Shell`
// finds none. It walks the rows in order, which is plenty for a lookup made by name from a command
// line.
const DevScreen *findDevScreen(const QString &name) {
    // Bound by reference because the address of the row is returned: with a copy, the pointer
    // would dangle as soon as the loop moved on.
    for (const DevScreen &s : devScreens())
        if (name == QLatin1String(s.name))
            return &s;
    // Null means that no screen has this name, so the caller has to test the result before using
    // it.
    return nullptr;
}

}  // namespace app
