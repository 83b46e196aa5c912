/*
 * Looks the problem up in the store's document by section id and problem id whenever a property is
 * read, so a deletion or an edit shows at the next read. The setters and the store's changed
 * signal both end in problemChanged, which makes bound views read again. The notes go another way:
 * they are copied in once, edited here and handed back on saving.
 */
#include "problems/ProblemDetailModel.h"

#include "kit/Fmt.h"
#include "platform/desktop/Haptics.h"
#include "platform/text/Graphemes.h"
#include "problems/ProblemStore.h"

namespace problems {

ProblemDetailModel::ProblemDetailModel(QObject *parent) : QObject(parent) {}

void ProblemDetailModel::setStore(ProblemStore *store) {
    if (m_store == store)
        return;
    // Without this the former store would go on raising problemChanged here. The QPointer is
    // already null if that store was destroyed.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &ProblemStore::changed, this, &ProblemDetailModel::problemChanged);
    emit storeChanged();
    emit problemChanged();
}

void ProblemDetailModel::setSectionID(const QString &id) {
    if (m_sectionText == id)
        return;
    // The text is kept as given for the getter and the equality test. Text that is no UUID parses
    // to a null id, which section() answers with null.
    m_sectionText = id;
    m_sectionID = QUuid::fromString(id.trimmed());
    emit idsChanged();
    emit problemChanged();
}

void ProblemDetailModel::setProblemID(const QString &id) {
    if (m_problemText == id)
        return;
    m_problemText = id;
    m_problemID = QUuid::fromString(id.trimmed());
    emit idsChanged();
    emit problemChanged();
}

void ProblemDetailModel::setFallbackText(const QString &text) {
    if (m_fallback == text)
        return;
    m_fallback = text;
    emit idsChanged();
    emit problemChanged();
}

// The result points into the store's own list, so it is used at once and not kept across a change
// of the store.
const ProblemSection *ProblemDetailModel::section() const {
    if (!m_store || m_sectionID.isNull())
        return nullptr;
    for (const ProblemSection &s : m_store->data().sections)
        if (s.id == m_sectionID)
            return &s;
    return nullptr;
}

const Problem *ProblemDetailModel::problem() const {
    const ProblemSection *s = section();
    if (!s || m_problemID.isNull())
        return nullptr;
    for (const Problem &p : s->problems)
        if (p.id == m_problemID)
            return &p;
    return nullptr;
}

// The section's chip and name go with the problem: a problem that is gone shows neither,
// also while its section still exists.
QString ProblemDetailModel::sectionName() const {
    const ProblemSection *s = section();
    return s && problem() ? platform::Graphemes::drawable(s->name) : QString();
}

QString ProblemDetailModel::initials() const { return kit::makeInitials(sectionName()); }

double ProblemDetailModel::colorIndex() const {
    const ProblemSection *s = section();
    return s ? static_cast<double>(s->colorIndex) : 0;
}

QString ProblemDetailModel::text() const {
    const Problem *p = problem();
    return p ? p->text : m_fallback;
}

QString ProblemDetailModel::workedText() const {
    const Problem *p = problem();
    if (!p || p->timesWorked < 1)
        return {};
    return QString::number(p->timesWorked) + QStringLiteral("× worked");
}

bool ProblemDetailModel::solved() const {
    const Problem *p = problem();
    return p && p->isSolved();
}

// Compares the problem id alone, so the section need not be found.
bool ProblemDetailModel::isToday() const {
    if (!m_store || m_problemID.isNull())
        return false;
    const auto &pick = m_store->data().currentPick;
    return pick && pick->problemID == m_problemID;
}

void ProblemDetailModel::setNotes(const QString &notes) {
    if (m_notes == notes)
        return;
    m_notes = notes;
    emit notesChanged();
}

// Later calls stop at the flag, so a plan being edited is not overwritten when the sheet appears
// again.
void ProblemDetailModel::appear() {
    if (m_loaded)
        return;
    const Problem *p = problem();
    m_notes = p ? p->notes.value_or(QString()) : QString();
    m_loaded = true;
    emit notesChanged();
}

void ProblemDetailModel::saveNotes() {
    if (!m_loaded || !m_store || !problem())
        return;
    m_store->updateNotes(m_notes, m_problemID, m_sectionID);
}

void ProblemDetailModel::toggleSolved() {
    const Problem *p = problem();
    if (!p || !m_store)
        return;
    // The new state is read from p before the store changes the document; p is not touched
    // afterwards.
    m_store->setSolved(!p->isSolved(), m_problemID, m_sectionID);
    platform::Haptics::instance()->success();
}

void ProblemDetailModel::done() {
    // Saving comes first, since a directly connected slot may close the sheet during the signal.
    saveNotes();
    emit dismissRequested();
}

}  // namespace problems
