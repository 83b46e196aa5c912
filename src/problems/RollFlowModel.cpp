/*
 * Drives the roll screen as a small state machine: setup picks the first phase, the user's actions
 * move between the menu, the section chooser and a roll, and the spin's landing signal ends the
 * roll. The spin is obtained from the store and holds the reel and its position; the flow forwards
 * its signals and derives texts from it. The open count, the presence of a pick and the chooser
 * rows are copied from the document whenever the store reports a change. The store has to be set
 * before setup, which reads the pick and the spin to choose the phase.
 */
#include "problems/RollFlowModel.h"

#include "kit/Fmt.h"
#include "platform/desktop/Haptics.h"
#include "platform/text/Graphemes.h"
#include "problems/ProblemStore.h"

namespace problems {

// --- Sections of the chooser -------------------------------------------------------------

void RollSectionsModel::reset(const QList<ProblemSection> &sections) {
    // Kept for the comparison after the reset: a renamed or recoloured section rebuilds the rows
    // without a countChanged().
    const int before = count();
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(sections.size());
    for (const ProblemSection &s : sections)
        m_rows.append(Row{s.id, s.name, double(s.colorIndex), RollReel::openCount(s)});
    endResetModel();
    if (count() != before)
        emit countChanged();
}

QVariant RollSectionsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case SectionIdRole: return row.id.toString(QUuid::WithoutBraces);
    case NameRole: return platform::Graphemes::drawable(row.name);
    case InitialsRole: return kit::makeInitials(row.name);
    case ColorIndexRole: return double(row.colorIndex);
    case OpenCountRole: return row.open;
    case OpenTextRole: return RollFlowModel::openProblemsText(row.open);
    default: return {};
    }
}

QHash<int, QByteArray> RollSectionsModel::roleNames() const {
    return {{SectionIdRole, "sectionId"}, {NameRole, "name"}, {InitialsRole, "initials"},
            {ColorIndexRole, "colorIndex"}, {OpenCountRole, "openCount"}, {OpenTextRole, "openText"}};
}

// --- The flow ----------------------------------------------------------------------------

RollFlowModel::RollFlowModel(QObject *parent) : QObject(parent), m_sections(new RollSectionsModel(this)) {}

QString RollFlowModel::openProblemsText(int count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" open problem") : QStringLiteral(" open problems"));
}

void RollFlowModel::setStore(ProblemStore *store) {
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    // The lambdas below are connected with this object as their context, so this call drops them
    // too; otherwise the old spin could still move the phase.
    if (m_spin)
        disconnect(m_spin, nullptr, this, nullptr);
    m_store = store;
    m_spin = RollSpin::forStore(store);
    if (m_store)
        connect(m_store, &ProblemStore::changed, this, &RollFlowModel::refreshDocument);
    if (m_spin) {
        connect(m_spin, &RollSpin::indexChanged, this, &RollFlowModel::reelIndexChanged);
        connect(m_spin, &RollSpin::reelChanged, this, [this] {
            emit reelChanged();
            emit rollerHeaderChanged();
        });
        connect(m_spin, &RollSpin::stepped, this, [this](int, double seconds, double) { emit stepped(seconds); });
        connect(m_spin, &RollSpin::landed, this, [this] {
            // Only a flow that shows the spin lands with it.
            if (m_phase != Rolling)
                return;
            setPhase(Landed);
            if (!m_showConfetti) {
                m_showConfetti = true;
                emit showConfettiChanged();
            }
        });
    }
    // Refreshes the copied values before the signals below go out, so their handlers read the new
    // store's state. The phase is left as it is.
    refreshDocument();
    emit storeChanged();
    emit reelChanged();
    emit reelIndexChanged();
    emit rollerHeaderChanged();
}

void RollFlowModel::setShowIntro(bool on) {
    if (m_showIntro == on)
        return;
    m_showIntro = on;
    emit showIntroChanged();
}

void RollFlowModel::refreshDocument() {
    if (m_store) {
        const UserData &data = m_store->data();
        m_openCount = static_cast<int>(RollReel::candidates(data).size());
        m_hasPick = data.currentPick.has_value();
        m_sections->reset(data.sections);
    } else {
        m_openCount = 0;
        m_hasPick = false;
        m_sections->reset({});
    }
    emit documentChanged();
}

void RollFlowModel::setPhase(Phase phase) {
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged();
    // The header text depends on the phase as well as on the spin.
    emit rollerHeaderChanged();
}

QString RollFlowModel::rollAllSubtitle() const {
    return openProblemsText(m_openCount) + QStringLiteral(" from every section");
}

// The Empty phase has two causes, a pick already made or nothing open to roll, and the stored pick
// tells which one to explain.
QString RollFlowModel::emptyTitle() const {
    return m_hasPick ? QStringLiteral("You already have today's problem") : QStringLiteral("No open problems here");
}

QString RollFlowModel::emptyText() const {
    return m_hasPick ? QStringLiteral("Show proof for it first, then you can roll again.")
                     : QStringLiteral("Add problems to a section first (type or speak them), then roll.");
}

int RollFlowModel::reelIndex() const { return m_spin ? m_spin->index() : 0; }
int RollFlowModel::reelLength() const { return m_spin ? m_spin->length() : 0; }

ReelEntry RollFlowModel::entry() const {
    const int i = reelIndex();
    // With an empty reel, index 0 is already out of range, so the default entry is returned.
    if (!m_spin || i < 0 || i >= m_spin->length())
        return {};
    const RollCandidate &c = m_spin->reel()[i];
    return {true, c.problem.text, c.section.name, kit::makeInitials(c.section.name), double(c.section.colorIndex)};
}

QString RollFlowModel::landedText() const {
    // The last entry of the reel is taken as the result, whatever the current index is.
    return m_spin && !m_spin->reel().isEmpty() ? m_spin->reel().last().problem.text : QString();
}

QString RollFlowModel::rollerHeader() const {
    if (m_phase == Landed)
        return QStringLiteral("TODAY'S PROBLEM");
    // Without a section name the header reads "ROLLING ALL SECTIONS…"; a section named "Health"
    // gives "ROLLING HEALTH…".
    const std::optional<QString> name = m_spin ? m_spin->sectionName() : std::nullopt;
    return QStringLiteral("ROLLING ") + (name ? name->toUpper() : QStringLiteral("ALL SECTIONS")) + QChar(0x2026);
}

void RollFlowModel::setUp() {
    // Setup runs once, so a repeated call cannot throw the user back from a later phase.
    if (m_started)
        return;
    m_started = true;
    // A running spin comes first, so a screen opened in the middle of a roll joins it instead of
    // showing the intro or the menu.
    if (m_spin && m_spin->running()) {
        setPhase(Rolling);
    } else if (m_showIntro) {
        setPhase(Intro);
        platform::Haptics::instance()->warning();
    } else {
        setPhase(m_hasPick ? Empty : Menu);
    }
    // The first phase shows without a transition; the view reads it once set up.
}

void RollFlowModel::takeChallenge() {
    if (m_phase == Intro)
        setPhase(Menu);
}

void RollFlowModel::openChooser() {
    // The chooser stays closed while no section has an open problem.
    if (m_phase != Menu || m_openCount == 0)
        return;
    platform::Haptics::instance()->light();
    setPhase(ChooseSection);
}

void RollFlowModel::back() {
    if (m_phase == ChooseSection)
        setPhase(Menu);
}

// A roll starts only from the menu or the section chooser.
void RollFlowModel::rollAll() {
    if (m_phase != Menu && m_phase != ChooseSection)
        return;
    platform::Haptics::instance()->light();
    roll(std::nullopt);
}

void RollFlowModel::rollSection(const QString &sectionID) {
    const QUuid id(sectionID);
    // A text that is not a UUID parses to a null id and is refused before the haptic plays.
    if ((m_phase != Menu && m_phase != ChooseSection) || id.isNull())
        return;
    platform::Haptics::instance()->light();
    roll(id);
}

// Passing nullopt rolls over all sections. The phase follows the spin's answer, and an ignored
// roll leaves the screen where it was.
void RollFlowModel::roll(const std::optional<QUuid> &sectionID) {
    if (!m_spin)
        return;
    switch (m_spin->roll(sectionID)) {
    case RollSpin::Outcome::Ignored:
        break;
    case RollSpin::Outcome::Empty:
        setPhase(Empty);
        break;
    case RollSpin::Outcome::Rolling:
        setPhase(Rolling);
        break;
    }
}

}  // namespace problems
