/*
 * Holds the user's whole document in memory and writes it back as it changes. A mutator edits
 * m_data and calls commit(), which first raises the signals of the touched parts and then saves to
 * the file and the keychain copy. The constructor fills m_data from a read begun earlier on a
 * worker thread if the file still matches it, otherwise through the file's own load, whose
 * callbacks can merge data in later. Deletions are noted so that such a merge does not bring them
 * back. Proof media are separate files, which the document refers to by name.
 */
#include "problems/ProblemStore.h"

#include <QJsonArray>
#include <QJsonObject>

#include "goals/SavingsReminder.h"
#include "platform/data/UserFolder.h"
#include "platform/text/UserText.h"
#include "platform/time/Calendar.h"
#include "platform/time/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <malloc.h>
#include <mutex>
#include <thread>

namespace problems {

using platform::Timestamp;
namespace UserText = platform::UserText;

namespace {

// Line breaks a text field may hold; each one ends a problem.
bool isLineBreak(QChar c) {
    // A CR LF pair counts as two breaks; addProblems drops the empty piece between them.
    switch (c.unicode()) {
    case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

Problem newProblem(const QString &text) {
    Problem p;
    p.id = QUuid::createUuid();
    p.text = text;
    p.createdAt = Timestamp::now();
    return p;
}

const QString dataFileName = QStringLiteral("data.json");
const QString mirrorWord = QStringLiteral("problems.");

// What a file looked like when it was read: a later look that differs means it changed.
struct FileStamp {
    // A missing file keeps -1, which tells it from an empty file of size 0. Two missing files
    // compare equal, so the constructor also asks for a size of at least 0.
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path) {
    const QFileInfo info(path);
    return info.exists() ? FileStamp{info.size(), info.lastModified()} : FileStamp{};
}

struct EarlyRead {
    FileStamp stamp;
    std::optional<UserData> document;  // absent when the file was missing or did not decode
};

// The path names the file whose read the future will deliver. Both change together and only under
// the mutex.
struct Preload {
    std::mutex mutex;
    QString path;
    std::future<EarlyRead> result;
    // Joined before another read starts and at exit, so no read outlives the app.
    std::thread worker;
    // Destroying a std::thread that is still joinable ends the program, hence the join.
    ~Preload() {
        if (worker.joinable())
            worker.join();
    }
};

Preload &preloadSlot() {
    static Preload slot;
    return slot;
}

// The early read of `path`, once; absent when none was started for it.
std::optional<EarlyRead> takePreload(const QString &path) {
    Preload &slot = preloadSlot();
    // The future is moved out under the lock but waited for after it, so get() may block this
    // caller without holding the mutex. A second call for the same path finds the path cleared and
    // gets nothing.
    std::future<EarlyRead> result;
    {
        std::lock_guard lock(slot.mutex);
        if (slot.path != path || !slot.result.valid())
            return std::nullopt;
        result = std::move(slot.result);
        slot.path.clear();
    }
    return result.get();
}

}  // namespace

// Useful only before the store of the same user is built, as the constructor collects the result
// by its path. A call for another path replaces a result nobody collected.
void ProblemStore::preload(const QString &userID) {
    const QString path = platform::DocumentFile(userID, dataFileName, mirrorWord).filePath();
    if (path.isEmpty())
        return;
    Preload &slot = preloadSlot();
    std::lock_guard lock(slot.mutex);
    if (slot.path == path && slot.result.valid())
        return;  // already on its way
    slot.path = path;
    std::promise<EarlyRead> promise;
    slot.result = promise.get_future();
    // Assigning to a thread that is still joinable would end the program. Waiting here with the
    // mutex held cannot deadlock, because the worker does not take it.
    if (slot.worker.joinable())
        slot.worker.join();
    slot.worker = std::thread([path, promise = std::move(promise)]() mutable {
        EarlyRead early;
        // The stamp is taken before the bytes are read. A write that falls between the two then
        // makes the stamp differ from the one the constructor takes, and the early read is
        // dropped.
        early.stamp = stampOf(path);
        if (const std::optional<QByteArray> bytes = platform::readFile(path))
            early.document = UserData::decode(*bytes);
        promise.set_value(std::move(early));
        // The parse tree was made and freed here, megabytes the app's other threads will not
        // reuse: hand them back, after the store has its data.
        malloc_trim(0);
    });
}

ProblemStore::ProblemStore(const QString &userID, QObject *parent)
    : goals::GoalBook(parent), m_userID(userID),
      m_file(userID, dataFileName, mirrorWord) {
    if (!m_file.folder().isEmpty()) {
        platform::ensurePrivateDir(proofsFolder());  // a failure shows later as failed writes
        removeStaleMediaTemporaries();
    }
    // An early read stands for the file only while the file is as it was then; anything else
    // (a damaged file to set aside, the keychain copy) takes the usual road.
    std::optional<EarlyRead> early = takePreload(m_file.filePath());
    // Every condition must hold, or the file is loaded again below. A file of 2048 bytes at the
    // early read and 2100 now fails the stamp comparison, for example, and one that did not decode
    // has no document to use.
    if (early && early->document && early->stamp.size >= 0 && early->stamp == stampOf(m_file.filePath())
        && !m_file.copy().markStoredNow() && !QFileInfo::exists(m_file.keptPath())) {
        m_file.removeStaleTemporaries();
        m_data = std::move(*early->document);
        // Notifies without saving, since the data has just come from the file.
        notify(All);
        return;
    }
    const auto decode = [](const QByteArray &bytes) { return UserData::decode(bytes); };
    // A keychain copy the keyring answers for later joins what was done meanwhile: records by
    // their ids, what was done meanwhile kept.
    const auto lateCopy = [this](std::optional<UserData> &&copy) {
        if (!copy) {
            save();  // the copy is written from what the store holds
            return;
        }
        mergeCopy(m_data, std::move(*copy), m_file.copy().mergeNote());
        commit(All);
        emit copyRestored();
    };
    // The file, readable again, joins what was done while it was not, as a copy would (what
    // was deleted meanwhile stays deleted).
    const auto fileBack = [this](UserData &&file, const QJsonObject &meanwhile) {
        mergeCopy(m_data, std::move(file), meanwhile);
        commit(All);
    };
    // When nothing could be loaded, m_data keeps its defaults and no signal is raised. The
    // callbacks capture this, which is also handed over with them.
    if (std::optional<UserData> loaded = m_file.load<UserData>(decode, decode, {this, lateCopy, fileBack})) {
        m_data = std::move(*loaded);
        notify(All);
    }
}

namespace {
const QString deletedKey = QStringLiteral("deleted");
const QString savingsDeletedKey = QStringLiteral("savingsDeleted");

// mergeCopy compares ids as plain text, so this spelling has to equal the one KeychainCopy::noteId
// writes. A difference in letter case alone would let deleted records return.
QString idText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}
}  // namespace

// First strips from the copy what the note lists as deleted, then joins the rest into mine. If the
// copy has problems 1 and 2 in a section and 2 is in the note, only 1 reaches the merge. Single
// values favour mine: the pick and the savings goal are taken only where mine has none, and
// onboarded holds if either side has it.
void ProblemStore::mergeCopy(UserData &mine, UserData &&copy, const QJsonObject &note) {
    using platform::DocumentFile;
    const QJsonArray deleted = note.value(deletedKey).toArray();
    const auto gone = [&](const QUuid &id) { return deleted.contains(idText(id)); };
    copy.sections.removeIf([&](const ProblemSection &s) { return gone(s.id); });
    copy.goals.removeIf([&](const PersonalGoal &g) { return gone(g.id); });
    for (ProblemSection &section : copy.sections) {
        section.problems.removeIf([&](const Problem &p) { return gone(p.id); });
        const auto same = std::find_if(mine.sections.begin(), mine.sections.end(),
                                       [&](const ProblemSection &s) { return s.id == section.id; });
        // A section both sides hold has its problems merged here, one level down, because the
        // merge of the sections below goes by section id and does not look inside them.
        if (same != mine.sections.end())
            DocumentFile::mergeById(same->problems, std::move(section.problems), [](const Problem &p) { return p.id; });
    }
    DocumentFile::mergeById(mine.sections, std::move(copy.sections), [](const ProblemSection &s) { return s.id; });
    if (!mine.currentPick && copy.currentPick && !gone(copy.currentPick->sectionID) && !gone(copy.currentPick->problemID))
        mine.currentPick = copy.currentPick;
    DocumentFile::mergeById(mine.proofs, std::move(copy.proofs), [](const ProofEntry &p) { return p.id; });
    mine.onboarded = mine.onboarded || copy.onboarded;
    // A missing savings goal can mean never made or deleted meanwhile; the mark in the note tells
    // the two apart.
    if (!mine.savings && !note.value(savingsDeletedKey).toBool())
        mine.savings = std::move(copy.savings);
    DocumentFile::mergeById(mine.goals, std::move(copy.goals), [](const PersonalGoal &g) { return g.id; });
}

// Called only after a removal that really took something out, so the note lists no ids that were
// not there.
void ProblemStore::noteDeleted(const QUuid &id) {
    m_file.noteChange([&](QJsonObject &note) { platform::KeychainCopy::noteId(note, deletedKey, id); });
}

void ProblemStore::noteSavingsDeleted(bool deletedNow) {
    m_file.noteChange([&](QJsonObject &note) {
        if (deletedNow)
            note.insert(savingsDeletedKey, true);
        else
            note.remove(savingsDeletedKey);
    });
}

void ProblemStore::removeStaleMediaTemporaries() const {
    // A proof file is named "<UUID>.<extension>"; a write or copy cut short leaves
    // "<UUID>.<extension>.XXXXXX" or "qt_temp.XXXXXX".
    platform::removeStaleTemporaries(proofsFolder(), [](QStringView stem) {
        if (stem == u"qt_temp")
            return true;
        // The UUID text is 36 characters long, so the first dot must stand at index 36 with no
        // other after it. A stem of UUID plus ".mov" matches; a bare UUID gives -1 for the dot and
        // is left alone.
        const qsizetype dot = stem.indexOf(u'.');
        return dot == 36 && platform::parseUuid(stem.left(dot).toString()).has_value()
            && stem.indexOf(u'.', dot + 1) < 0;
    });
}

// Empty when the document has no folder; callers must test for that before building a path.
QString ProblemStore::proofsFolder() const {
    return m_file.folder().isEmpty() ? QString() : m_file.folder() + QStringLiteral("/proofs");
}

// parts is a set of bits, one for each specific signal. The general changed() comes last and goes
// out whatever the bits are, so a listener such as the detail model needs only that one.
void ProblemStore::notify(int parts) {
    if (parts & Sections)
        emit sectionsChanged();
    if (parts & Pick)
        emit pickChanged();
    if (parts & Proofs)
        emit proofsChanged();
    if (parts & Onboarded)
        emit onboardedChanged();
    if (parts & Savings)
        emit savingsChanged();
    if (parts & Goals)
        emit goalsChanged();
    emit changed();
}

// Listeners run before the write, so they see the new data while the file still holds the old. A
// slot that changes the store again runs its own commit inside this one, and the outer save then
// encodes the newest state.
void ProblemStore::commit(int parts) {
    notify(parts);
    save();
}

void ProblemStore::save() {
    QString error;
    const std::optional<QByteArray> bytes = m_data.encode(&error);
    // Without bytes neither the file nor the copy is touched, so both keep the last document that
    // could be encoded.
    if (!bytes) {
        // The change stays in memory; the next successful save writes it. The user is told.
        m_file.reportUnsaved(error);
        std::fprintf(stdout, "Save failed: %s\n", qPrintable(error));
        std::fflush(stdout);
        return;
    }
    if (!m_file.write(*bytes, &error)) {
        // Told by the file itself; the keychain copy still follows the document, so that a
        // file that cannot be written (a folder in its place) loses nothing the copy can keep.
        std::fprintf(stdout, "Save failed: %s\n", qPrintable(error));
        std::fflush(stdout);
    }
    m_file.copy().mirror(*bytes);
}

// The pointer is good only until the list of sections grows or shrinks, as either may move its
// elements.
ProblemSection *ProblemStore::section(const QUuid &id) {
    for (ProblemSection &s : m_data.sections) {
        if (s.id == id)
            return &s;
    }
    return nullptr;
}

// --- Sections and problems ---------------------------------------------------------------

ProblemSection ProblemStore::addSection(const QString &name) {
    // Trimmed before the cut so that leading blanks do not use up the limit, and again after it
    // because the cut may fall just behind a blank. renameSection and addGoal do the same.
    const QString trimmed = UserText::bounded(name.trimmed(), UserText::maxName).trimmed();
    ProblemSection s;
    s.id = QUuid::createUuid();
    s.name = trimmed.isEmpty() ? QStringLiteral("New section") : trimmed;
    // Colours follow each other through the chip colours; they may repeat after deletions.
    s.colorIndex = m_data.sections.size();
    s.createdAt = Timestamp::now();
    m_data.sections.append(s);
    commit(Sections);
    return s;
}

// A blank name leaves the old one without any signal, while an unknown id still notifies and
// saves.
void ProblemStore::renameSection(const QUuid &sectionID, const QString &name) {
    const QString trimmed = UserText::bounded(name.trimmed(), UserText::maxName).trimmed();
    if (trimmed.isEmpty())
        return;
    if (ProblemSection *s = section(sectionID))
        s->name = trimmed;
    commit(Sections);
}

// The id is taken by value: a reference into the section being removed would change or dangle once
// removeIf shifts the list, and the id is still needed for the note and the pick.
void ProblemStore::deleteSection(QUuid sectionID) {
    int parts = Sections;
    if (m_data.sections.removeIf([&](const ProblemSection &s) { return s.id == sectionID; }) > 0)
        noteDeleted(sectionID);
    // A pick from the deleted section goes with it. Pick joins the bits only then, so pickChanged
    // is not raised without cause.
    if (m_data.currentPick && m_data.currentPick->sectionID == sectionID) {
        m_data.currentPick.reset();
        parts |= Pick;
    }
    commit(parts);
}

void ProblemStore::addProblems(const QString &typed, const QUuid &sectionID) {
    // As much as the draft field takes, however it came: a paste cannot store a book.
    const QString text = UserText::bounded(typed, UserText::maxProblem);
    QStringList pieces;
    qsizetype start = 0;
    // Runs one step past the end so that a last line without a break is stored too; the end test
    // comes first and keeps at() in range. With "Tap\n\nRoof", i = 3 yields "Tap", i = 4 an empty
    // piece that is dropped, and i = 9 yields "Roof".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text.at(i))) {
            const QString piece = text.mid(start, i - start).trimmed();
            if (!piece.isEmpty())
                pieces.append(piece);
            start = i + 1;
        }
    }
    if (pieces.isEmpty())
        return;
    if (ProblemSection *s = section(sectionID)) {
        for (const QString &piece : pieces)
            s->problems.append(newProblem(piece));
    }
    commit(Sections);
}

void ProblemStore::updateProblem(const QUuid &problemID, const QUuid &sectionID, const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    if (ProblemSection *s = section(sectionID)) {
        for (Problem &p : s->problems) {
            if (p.id == problemID) {
                // A text stored before the limit and saved unchanged stays whole.
                if (trimmed != p.text)
                    p.text = UserText::bounded(trimmed, UserText::maxProblem).trimmed();
                break;
            }
        }
    }
    commit(Sections);
}

// Both ids by value, for the same reason as in deleteSection: the problem's own id may be what the
// caller passes.
void ProblemStore::deleteProblem(QUuid problemID, QUuid sectionID) {
    if (ProblemSection *s = section(sectionID); s && s->problems.removeIf([&](const Problem &p) { return p.id == problemID; }) > 0)
        noteDeleted(problemID);
    commit(Sections);
}

// Unlike most mutators this one commits only on a real change. Absent notes count as equal to
// empty ones, so saving an untouched empty field writes nothing. The comparison comes before the
// cut, so notes longer than the limit stay whole when saved unchanged. Empty text is stored as no
// notes at all.
void ProblemStore::updateNotes(const QString &notes, const QUuid &problemID, const QUuid &sectionID) {
    QString trimmed = notes.trimmed();
    ProblemSection *s = section(sectionID);
    if (!s)
        return;
    for (Problem &p : s->problems) {
        if (p.id != problemID)
            continue;
        if (trimmed == p.notes.value_or(QString()))
            return;
        trimmed = UserText::bounded(trimmed, UserText::maxNote).trimmed();
        if (trimmed.isEmpty())
            p.notes.reset();
        else
            p.notes = trimmed;
        commit(Sections);
        return;
    }
}

void ProblemStore::setSolved(bool solved, const QUuid &problemID, const QUuid &sectionID) {
    if (ProblemSection *s = section(sectionID)) {
        for (Problem &p : s->problems) {
            if (p.id == problemID) {
                // The solved state is the presence of this timestamp. Solving an already solved
                // problem moves it to now, and timesWorked is left as it is.
                if (solved)
                    p.solvedAt = Timestamp::now();
                else
                    p.solvedAt.reset();
                break;
            }
        }
    }
    commit(Sections);
}

// --- Onboarding --------------------------------------------------------------------------

void ProblemStore::addStarterProblems(const QHash<StarterCategory, QStringList> &picked) {
    // Goes through the catalogue's list and not the hash, whose order is unspecified, so new
    // sections appear in catalogue order.
    for (const StarterCategory category : StarterCatalogue::allCategories()) {
        const QStringList texts = picked.value(category);
        if (texts.isEmpty())
            continue;
        const QString title = StarterCatalogue::title(category);
        // A section is recognised by its title, the first match being used. Repeating the same
        // picks therefore finds the section and its texts and adds nothing, as long as neither was
        // renamed.
        qsizetype index = -1;
        for (qsizetype i = 0; i < m_data.sections.size(); ++i) {
            if (m_data.sections[i].name == title) {
                index = i;
                break;
            }
        }
        if (index < 0) {
            ProblemSection s;
            s.id = QUuid::createUuid();
            s.name = title;
            s.colorIndex = StarterCatalogue::colorIndex(category);
            s.createdAt = Timestamp::now();
            m_data.sections.append(s);
            index = m_data.sections.size() - 1;
        }
        // The reference is taken only after a possible append, which may move the elements; until
        // then the place is kept as an index.
        ProblemSection &s = m_data.sections[index];
        QSet<QString> existing;
        for (const Problem &p : s.problems)
            existing.insert(p.text);
        for (const QString &text : texts) {
            if (!existing.contains(text))
                s.problems.append(newProblem(text));
        }
    }
    // Set even when nothing was picked.
    m_data.onboarded = true;
    commit(Sections | Onboarded);
}

void ProblemStore::markOnboarded() {
    m_data.onboarded = true;
    commit(Onboarded);
}

// --- The daily pick and proofs -----------------------------------------------------------

void ProblemStore::pick(const Problem &problem, const ProblemSection &section) {
    // Text, section name and colour are copied, so the pick, and the proof made from it, keep the
    // wording of this moment through a later rename. An earlier pick is replaced.
    DailyPick p;
    p.sectionID = section.id;
    p.problemID = problem.id;
    p.problemText = problem.text;
    p.sectionName = section.name;
    p.sectionColor = section.colorIndex;
    p.pickedAt = Timestamp::now();
    m_data.currentPick = p;
    commit(Pick);
}

void ProblemStore::submitProof(const DailyPick &pick, const QString &note, const QList<ProofMedia> &media,
                               bool solved, std::optional<bool> aiChecked) {
    // One instant serves both the proof's date and solvedAt, so the two cannot differ.
    const Timestamp now = Timestamp::now();
    ProofEntry e;
    e.id = QUuid::createUuid();
    e.date = now;
    e.sectionName = pick.sectionName;
    e.sectionColor = pick.sectionColor;
    e.problemText = pick.problemText;
    e.note = note.trimmed();
    e.media = media;
    e.solved = solved;
    e.aiChecked = aiChecked;
    m_data.proofs.append(e);

    int parts = Proofs | Pick;
    // The proof stands even if its section or problem is gone, since it is filled from the pick's
    // own copies; then only the Sections bit is missing. A proof with solved false leaves an
    // earlier solvedAt in place.
    if (ProblemSection *s = section(pick.sectionID)) {
        for (Problem &p : s->problems) {
            if (p.id == pick.problemID) {
                // Adding 1 to the largest qint64 would be undefined behaviour, so the count stops
                // there.
                if (p.timesWorked < std::numeric_limits<qint64>::max())  // a stored count may be anything
                    p.timesWorked += 1;
                if (solved)
                    p.solvedAt = now;
                parts |= Sections;
                break;
            }
        }
    }
    // The reset comes last because the caller may pass a reference to this very pick, whose fields
    // are read up to here.
    m_data.currentPick.reset();
    commit(parts);
}

// --- Savings goal ------------------------------------------------------------------------

bool ProblemStore::setSavingsGoal(const QString &name, double amount, GoalPeriod period, const QString &currency,
                                  std::optional<double> target) {
    // Refuses NaN and infinity, which JSON numbers cannot express, before anything is changed; on
    // false the existing goal is as it was.
    if (!std::isfinite(amount) || (target && !std::isfinite(*target)))
        return false;
    if (!m_data.savings) {
        SavingsGoal g;
        g.createdAt = Timestamp::now();
        m_data.savings = g;
    } else if (m_data.savings->effectivePeriod() != period) {
        // The check-ins are keyed by the old period, so their keys would not fit those of the new
        // one. Changing only the name, amount, currency or target keeps them.
        m_data.savings->checkIns.clear();
    }
    SavingsGoal &g = *m_data.savings;
    if (name != g.name)  // a name stored before the limit and saved unchanged stays whole
        g.name = UserText::bounded(name, UserText::maxName);
    // Whatever its name says, this is the amount for one period of the chosen length;
    // checkInSavings records it as such.
    g.weeklyAmount = amount;
    g.period = period;
    g.currency = currency;
    g.target = target;
    commit(Savings);
    goals::SavingsReminder::schedule(m_data.savings);
    return true;
}

void ProblemStore::checkInSavings(bool saved) {
    if (!m_data.savings)
        return;
    SavingsGoal &g = *m_data.savings;
    // The key stands for the current period, so a second answer in the same period replaces the
    // first. With an amount of 25, yes stores 25 and a later no turns it into 0, which is still an
    // entry and differs from no answer. Changing the amount later does not alter entries already
    // made.
    g.checkIns.insert(g.effectivePeriod().key(platform::Clock::now()), saved ? g.weeklyAmount : 0.0);
    commit(Savings);
}

void ProblemStore::undoSavingsCheckIn() {
    // Takes back only the current period's entry; earlier ones stay.
    if (m_data.savings)
        m_data.savings->checkIns.remove(m_data.savings->effectivePeriod().key(platform::Clock::now()));
    commit(Savings);
}

void ProblemStore::deleteSavingsGoal() {
    m_data.savings.reset();
    // This mark keeps mergeCopy from taking the goal back out of a copy that arrives later. It is
    // noted before the commit, so it is in place when the document is saved.
    noteSavingsDeleted(true);
    commit(Savings);
    goals::SavingsReminder::schedule(std::nullopt);
}

// --- Personal goals ----------------------------------------------------------------------

void ProblemStore::addGoal(const QString &title, GoalPeriod period) {
    const QString trimmed = UserText::bounded(title.trimmed(), UserText::maxTitle).trimmed();
    if (trimmed.isEmpty())
        return;
    PersonalGoal g;
    g.id = QUuid::createUuid();
    g.title = trimmed;
    g.period = period;
    g.createdAt = Timestamp::now();
    m_data.goals.append(g);
    commit(Goals);
}

void ProblemStore::deleteGoal(const QUuid &goalRef) {
    const QUuid goalID = goalRef;  // the caller's may be in the list removeIf shifts
    if (m_data.goals.removeIf([&](const PersonalGoal &g) { return g.id == goalID; }) > 0)
        noteDeleted(goalID);
    commit(Goals);
}

// Three answers are possible: true and false are both stored, and an absent value removes the
// current period's entry, back to unanswered.
void ProblemStore::checkInGoal(const QUuid &goalID, std::optional<bool> done) {
    for (PersonalGoal &g : m_data.goals) {
        if (g.id != goalID)
            continue;
        const QString key = g.period.key(platform::Clock::now());
        if (done)
            g.checkIns.insert(key, *done);
        else
            g.checkIns.remove(key);
        break;
    }
    commit(Goals);
}

// --- Queries -----------------------------------------------------------------------------

namespace {

// Days of the proofs' instants in the current zone, its changes looked up once for the list.
platform::Calendar::DayMapper proofDayMapper(const QList<ProofEntry> &proofs) {
    // The flag lets the first proof set both ends. Instants 5000 and 3000 give the range 3000 to
    // 5000; starting from plain zeros, the lower end would stay at 0, in 1970. An empty list gives
    // 0 to 0.
    qint64 from = 0, to = 0;
    bool first = true;
    for (const ProofEntry &e : proofs) {
        const qint64 ms = e.date.toMSecsSinceEpoch();
        from = first ? ms : std::min(from, ms);
        to = first ? ms : std::max(to, ms);
        first = false;
    }
    return platform::Calendar::DayMapper(platform::Calendar::zone(), from, to);
}

// Calendar days of all proofs.
QSet<QDate> proofDays(const QList<ProofEntry> &proofs) {
    // Several proofs of one day fall together in the set, which is what workedDays() and streak()
    // count on.
    const platform::Calendar::DayMapper days = proofDayMapper(proofs);
    QSet<QDate> set;
    set.reserve(proofs.size());
    for (const ProofEntry &e : proofs)
        set.insert(days.dayOf(e.date.toMSecsSinceEpoch()));
    return set;
}

}  // namespace

int ProblemStore::streak() const {
    const QSet<QDate> days = proofDays(m_data.proofs);
    QDate day = platform::Calendar::dayOf(platform::Clock::now());
    // A day without a proof so far does not break the streak until it is over. With proofs on the
    // 3rd, 4th and 5th, the count is 3 on the 5th and still 3 on the 6th; on the 7th the search
    // starts at the 6th, finds nothing and gives 0.
    if (!days.contains(day))
        day = day.addDays(-1);
    int count = 0;
    while (day.isValid() && days.contains(day)) {
        ++count;
        day = day.addDays(-1);
    }
    return count;
}

std::optional<ProofEntry> ProblemStore::todaysProof() const {
    const QDate today = platform::Calendar::dayOf(platform::Clock::now());
    const platform::Calendar::DayMapper days = proofDayMapper(m_data.proofs);
    // Searches from the end, where submitProof appends, so of several proofs today the last one in
    // the list is returned, as a copy.
    for (auto it = m_data.proofs.crbegin(); it != m_data.proofs.crend(); ++it) {
        if (days.dayOf(it->date.toMSecsSinceEpoch()) == today)
            return *it;
    }
    return std::nullopt;
}

int ProblemStore::workedDays() const {
    return int(proofDays(m_data.proofs).size());
}

// Counts the problems now in the document, so deleting a solved one lowers the number.
int ProblemStore::solvedCount() const {
    int n = 0;
    for (const ProblemSection &s : m_data.sections) {
        for (const Problem &p : s.problems)
            n += p.solvedAt ? 1 : 0;
    }
    return n;
}

// --- Proof files -------------------------------------------------------------------------

bool ProblemStore::isPlainFileName(const QString &name) {
    // With separators and the two dot names refused, the folder plus the name denotes an entry
    // directly in the proofs folder. "../data.json" fails on its slash, while "a..b.jpg" passes.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

// An empty result stands for a refused name or a missing folder, and callers test for it before
// touching the disk.
QString ProblemStore::proofFilePath(const QString &fileName) const {
    if (!isPlainFileName(fileName) || proofsFolder().isEmpty())
        return {};
    return proofsFolder() + QLatin1Char('/') + fileName;
}

std::optional<QString> ProblemStore::newMediaName(const QString &ext) const {
    const QString name = platform::uuidText(QUuid::createUuid()) + QLatin1Char('.') + ext;
    // The UUID part is plain by itself, so this check is about ext, which may come from the name
    // of an imported file.
    if (!isPlainFileName(name))
        return std::nullopt;
    return name;
}

std::optional<QString> ProblemStore::saveMedia(const QByteArray &bytes, const QString &ext) {
    const std::optional<QString> name = newMediaName(ext);
    // The name is returned only once the bytes are written, so a caller does not get a name whose
    // write failed.
    if (!name || proofFilePath(*name).isEmpty() || !platform::writeFileAtomic(proofFilePath(*name), bytes))
        return std::nullopt;
    return name;
}

std::optional<QString> ProblemStore::importMedia(const QString &sourcePath) {
    // "Clip.MOV" has its dot at 4 and gives "mov". ".hidden" has it at 0 and "clip." has nothing
    // behind it, so both end up with the default below.
    const QString base = sourcePath.section(QLatin1Char('/'), -1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden name, not an extension.
    QString ext = dot > 0 ? base.mid(dot + 1).toLower() : QString();
    if (ext.isEmpty())
        ext = QStringLiteral("mov");
    const std::optional<QString> name = newMediaName(ext);
    if (!name || proofFilePath(*name).isEmpty())
        return std::nullopt;
    const QString target = proofFilePath(*name);
    // QFile::copy does not overwrite an existing file, which the fresh UUID makes unlikely to be
    // met.
    if (!QFile::copy(sourcePath, target))
        return std::nullopt;
    // The copy takes over the source's permissions, which may be wider or read-only, so they are
    // set to owner read and write.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return name;
}

std::optional<QString> ProblemStore::importMedia(const QUrl &source) {
    if (!source.isLocalFile())
        return std::nullopt;
    return importMedia(source.toLocalFile());
}

// Removes files only; proofs that mention them are not changed. Refused names are skipped and a
// failed removal is ignored, so the rest of the list is still handled.
void ProblemStore::deleteMedia(const QStringList &names) {
    for (const QString &name : names) {
        const QString path = proofFilePath(name);
        if (!path.isEmpty())
            QFile::remove(path);
    }
}

}  // namespace problems
