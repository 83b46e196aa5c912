/*
 * Turns the day's pick, proof and lock state into the texts and icons of a card, and its taps into
 * signals to open other screens. Each setter, and each pick or proof signal of the store, leads to
 * reevaluate, which gathers a fresh set of inputs and passes it to heroTexts, a function of those
 * inputs alone. The result replaces the held texts, and textsChanged goes out, only when something
 * differs.
 */
#include "problems/HeroCardModel.h"

#include "kit/Fmt.h"
#include "lockrules/LockLogic.h"
#include "platform/desktop/Haptics.h"
#include "platform/text/Graphemes.h"
#include "platform/time/Clock.h"
#include "problems/ProblemStore.h"

namespace problems {

namespace {

// The first condition that holds wins, so the bypass hides both the lock and the next date. The
// date is dereferenced only after the check that there is one.
QString lockLineFor(const HeroInputs &in) {
    if (in.bypass)
        return QStringLiteral("Admin bypass — never locks");
    if (in.locked)
        return QStringLiteral("Locked until you show proof");
    if (!in.nextLock)
        return QStringLiteral("Done for today");
    return kit::Fmt::relativeDay(*in.nextLock, in.now);
}

}  // namespace

HeroTexts heroTexts(const HeroInputs &in) {
    HeroTexts t;
    // A pick outranks the proof: with a pick, a proof today and no lock the state is Picked, not
    // Worked. Without a pick, a proof outranks the bypass, so Bypassed needs a day with no proof
    // yet.
    if (in.pick)
        t.state = in.locked ? HeroTexts::PickedLocked : HeroTexts::Picked;
    else if (in.locked)
        t.state = HeroTexts::Locked;
    else if (in.proofToday)
        t.state = HeroTexts::Worked;
    else
        t.state = in.bypass ? HeroTexts::Bypassed : HeroTexts::Open;

    t.lockLine = lockLineFor(in);
    const QString roll = QStringLiteral("dice.fill");
    switch (t.state) {
    case HeroTexts::PickedLocked:
        t.title = QStringLiteral("Today's problem");
        t.subtitle = QStringLiteral("Go work it. Then show proof to unlock your apps.");
        break;
    case HeroTexts::Picked:
        t.title = QStringLiteral("Today's problem");
        t.subtitle = QStringLiteral("Go work it, then show proof to log it.");
        break;
    case HeroTexts::Locked:
        t.title = QStringLiteral("🔒 Apps locked");
        t.subtitle = QStringLiteral("Pick a section and roll today's problem. Prove you worked it to unlock everything.");
        break;
    case HeroTexts::Bypassed:
        t.title = QStringLiteral("Tacklewise");
        t.subtitle = QStringLiteral("Admin bypass is on — your apps never lock.");
        break;
    case HeroTexts::Open:
        t.title = QStringLiteral("Tacklewise");
        t.subtitle = QStringLiteral("Get today's problem done before ") + in.lockTimeText
                     + QStringLiteral(", or your apps lock.");
        break;
    case HeroTexts::Worked:
        t.title = QStringLiteral("Problem worked ✅");
        t.subtitle = QStringLiteral("You're unlocked. Want a bonus round?");
        break;
    }

    // Each branch fills only its own row's fields. The rest keep their defaults, so leftovers of
    // the other row can neither show nor upset the comparison in reevaluate.
    if (in.pick) {
        t.primaryLabel = QStringLiteral("Show proof");
        t.primaryIcon = QStringLiteral("camera.fill");
        t.pickRow = true;
        t.chipText = kit::makeInitials(in.pick->sectionName);
        t.chipColor = in.pick->sectionColor;
        t.smallText = platform::Graphemes::drawable(in.pick->sectionName) + QStringLiteral(" · tap for how to fix it");
        t.bigText = in.pick->problemText;
    } else {
        t.primaryLabel = t.state == HeroTexts::Worked ? QStringLiteral("Roll a bonus problem")
                                                      : QStringLiteral("Roll a problem");
        t.primaryIcon = roll;
        // With no pick, locked gives the padlock and "Status"; otherwise the row reads "Next lock"
        // above the lock line, which may also say "Done for today" or name the bypass.
        t.rowIcon = in.locked ? QStringLiteral("lock.fill") : QStringLiteral("clock.fill");
        t.smallText = in.locked ? QStringLiteral("Status") : QStringLiteral("Next lock");
        t.bigText = t.lockLine;
    }
    return t;
}

HeroCardModel::HeroCardModel(QObject *parent) : QObject(parent) {
    // Fills the texts before the first property is read; with no store yet, the day counts as
    // having no pick and no proof.
    reevaluate();
}

void HeroCardModel::setStore(ProblemStore *store) {
    if (m_store == store)
        return;
    // Cuts every connection from the old store to this card, so its later changes no longer
    // trigger a reevaluation here.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store) {
        connect(store, &ProblemStore::pickChanged, this, &HeroCardModel::reevaluate);
        connect(store, &ProblemStore::proofsChanged, this, &HeroCardModel::reevaluate);
    }
    emit storeChanged();
    reevaluate();
}

void HeroCardModel::setLocked(bool on) {
    if (m_locked == on)
        return;
    m_locked = on;
    // Sent before the texts are worked out again, so a direct handler of lockedChanged still sees
    // the old ones; textsChanged tells when the new ones are in place. The other setters keep the
    // same order.
    emit lockedChanged();
    reevaluate();
}

void HeroCardModel::setBypass(bool on) {
    if (m_bypass == on)
        return;
    m_bypass = on;
    emit bypassChanged();
    reevaluate();
}

void HeroCardModel::setLockTimeText(const QString &text) {
    if (m_lockTimeText == text)
        return;
    m_lockTimeText = text;
    emit lockTimeTextChanged();
    reevaluate();
}

void HeroCardModel::reevaluate() {
    HeroInputs in;
    // Read once, so the next lock date and its wording relative to today rest on the same instant.
    in.now = platform::Clock::now();
    // The QPointer turns null when the store is destroyed, and the inputs then keep their
    // defaults.
    if (m_store) {
        in.pick = m_store->data().currentPick;
        in.proofToday = m_store->todaysProof().has_value();
    }
    in.locked = m_locked;
    in.bypass = m_bypass;
    in.lockTimeText = m_lockTimeText;
    in.nextLock = lockrules::LockLogic::nextLockDate(in.now);
    HeroTexts t = heroTexts(in);
    // Repeated calls are cheap for the bindings: the one signal serves all the text properties, so
    // it is held back when every field is equal.
    if (t == m_texts)
        return;
    m_texts = std::move(t);
    emit textsChanged();
}

void HeroCardModel::primaryAction() {
    platform::Haptics::instance()->light();
    if (m_store && m_store->data().currentPick)
        emit openProof();
    else
        emit openRoll();
}

void HeroCardModel::rowAction() {
    // Goes by the row as last shown, whereas primaryAction asks the store itself.
    if (m_texts.pickRow)
        emit openTips();
    else
        emit openSettings();
}

}  // namespace problems
