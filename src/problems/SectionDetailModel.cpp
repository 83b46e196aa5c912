/*
 * Keeps one section's screen in step with the document and turns the screen's actions into store
 * operations. A change of store, section id or document leads to refresh(), which looks the
 * section up by id, splits its problems into the open and solved lists and announces what differs.
 * The actions pass ids on to the store and don't touch the lists themselves. Dictated text reaches
 * the draft through a recogniser known only by its property and method names, whose notifications
 * are connected at run time. Rename, edit, delete and detail state is held here apart from the
 * document.
 */
#include "problems/SectionDetailModel.h"

#include "kit/Fmt.h"
#include "platform/desktop/Haptics.h"
#include "platform/text/Graphemes.h"
#include "problems/ProblemStore.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace problems {

// ---- SectionProblemsModel ----

void SectionProblemsModel::setRows(const QList<Row> &rows) {
    // Comparing whole rows spares the view a reset, which would drop its scroll and delegate
    // state, when a document change did not concern this group.
    if (rows == m_rows)
        return;
    const int before = count();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    // An edited text resets the rows but leaves the count alone, so the count is announced only
    // when it really moved.
    if (count() != before)
        emit countChanged();
}

QVariant SectionProblemsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case ProblemIdRole: return r.id.toString(QUuid::WithoutBraces);
    case TextRole: return r.text;
    case SolvedRole: return r.solved;
    case IsTodayRole: return r.isToday;
    case HasPlanRole: return r.hasPlan;
    case TimesWorkedRole: return static_cast<double>(r.timesWorked);
    default: return {};
    }
}

QHash<int, QByteArray> SectionProblemsModel::roleNames() const {
    return {{ProblemIdRole, "problemId"}, {TextRole, "problemText"},       {SolvedRole, "solved"},
            {IsTodayRole, "isToday"},     {HasPlanRole, "hasPlan"}, {TimesWorkedRole, "timesWorked"}};
}

// ---- SectionDetailModel ----

namespace {
// Malformed text gives a null id, which refresh() and findProblem() treat as no match.
QUuid parseID(const QString &text) { return QUuid::fromString(text.trimmed()); }
}  // namespace

SectionDetailModel::SectionDetailModel(QObject *parent)
    : QObject(parent), m_open(new SectionProblemsModel(this)), m_solved(new SectionProblemsModel(this)) {}

// QObject's own destructor would cut these connections only after this class's members are gone,
// so they are cut here first.
SectionDetailModel::~SectionDetailModel() {
    for (const auto &c : std::as_const(m_recognizerConnections))
        disconnect(c);
}

void SectionDetailModel::setStore(ProblemStore *store) {
    if (m_store == store)
        return;
    // The old store may still be alive and would otherwise go on triggering refresh() here.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &ProblemStore::changed, this, &SectionDetailModel::refresh);
    emit storeChanged();
    refresh();
}

void SectionDetailModel::setSectionID(const QString &id) {
    if (m_sectionText == id)
        return;
    // The text is kept exactly as given, so the property reads back what was written; only the
    // parsed id is used for lookups.
    m_sectionText = id;
    m_sectionID = parseID(id);
    emit sectionIDChanged();
    refresh();
}

// Rebuilds everything from the document. The section pointer refers into the store's data and is
// used only within this call, never kept.
void SectionDetailModel::refresh() {
    const ProblemSection *section = nullptr;
    std::optional<QUuid> pickID;
    if (m_store) {
        const UserData &d = m_store->data();
        if (d.currentPick)
            pickID = d.currentPick->problemID;
        if (!m_sectionID.isNull())
            for (const ProblemSection &s : d.sections)
                if (s.id == m_sectionID) {
                    section = &s;
                    break;
                }
    }

    QList<SectionProblemsModel::Row> open, solved;
    if (section)
        for (const Problem &p : section->problems) {
            SectionProblemsModel::Row r;
            r.id = p.id;
            r.text = p.text;
            r.solved = p.isSolved();
            // Only the problem is compared, not the section it was picked from.
            r.isToday = !r.solved && pickID && *pickID == p.id;
            // Tells only that notes are present, not that they hold any text.
            r.hasPlan = p.notes.has_value();
            r.timesWorked = p.timesWorked;
            (r.solved ? solved : open).append(r);
        }

    const bool exists = section != nullptr;
    const QString name = section ? section->name : QString();
    const qint64 color = section ? section->colorIndex : 0;
    // The counts are read before setRows() replaces the rows. Solving one of 3 open problems
    // leaves name and colour alone, yet the count labels must update, and they listen to
    // sectionChanged only.
    const int openBefore = m_open->count();
    const int solvedBefore = m_solved->count();
    m_open->setRows(open);
    m_solved->setRows(solved);
    if (exists != m_exists || name != m_name || color != m_colorIndex || openBefore != m_open->count() ||
        solvedBefore != m_solved->count()) {
        m_exists = exists;
        m_name = name;
        m_colorIndex = color;
        emit sectionChanged();
    }
}

// m_name stays as stored; only the shown text is converted, so renaming starts from the real name.
QString SectionDetailModel::name() const { return platform::Graphemes::drawable(m_name); }
QString SectionDetailModel::title() const { return m_exists ? name() : QStringLiteral("Section"); }

QString SectionDetailModel::initials() const { return kit::makeInitials(m_name); }

QString SectionDetailModel::countsText() const {
    return QString::number(openCount()) + QStringLiteral(" open · ") + QString::number(solvedCount()) +
           QStringLiteral(" solved");
}

QString SectionDetailModel::openLabel() const {
    return QStringLiteral("Open problems · ") + QString::number(openCount());
}

QString SectionDetailModel::solvedLabel() const { return QStringLiteral("Solved · ") + QString::number(solvedCount()); }

void SectionDetailModel::setShowSolved(bool on) {
    if (m_showSolved == on)
        return;
    m_showSolved = on;
    emit showSolvedChanged();
}

// Searches the current section only, so an id from another section finds nothing. The result
// points into the store's data: copy what is needed before any operation that changes the
// document.
const Problem *SectionDetailModel::findProblem(const QUuid &id) const {
    if (!m_store || id.isNull())
        return nullptr;
    for (const ProblemSection &s : m_store->data().sections)
        if (s.id == m_sectionID) {
            for (const Problem &p : s.problems)
                if (p.id == id)
                    return &p;
            return nullptr;
        }
    return nullptr;
}

// ---- The add bar ----

void SectionDetailModel::setDraft(const QString &text) {
    if (m_draft == text)
        return;
    m_draft = text;
    emit draftChanged();
}

// Draft and prefix share one signal, so both are set before it is emitted and listeners never see
// a new draft with an old prefix.
void SectionDetailModel::setDraftAndPrefix(const QString &draft, const QString &prefix) {
    if (m_draft == draft && m_prefix == prefix)
        return;
    m_draft = draft;
    m_prefix = prefix;
    emit draftChanged();
}

bool SectionDetailModel::canSend() const { return !m_draft.trimmed().isEmpty(); }

void SectionDetailModel::addDraft() {
    // Also while a start is still pending (not yet recording): stop() abandons it, and does
    // nothing at all when idle.
    stopRecognizer();
    // Read after the stop, so a transcript delivered during the stop is still part of what is
    // sent.
    const QString text = m_draft.trimmed();
    if (text.isEmpty())
        return;
    if (m_store)
        m_store->addProblems(text, m_sectionID);
    // Reached only when something was sent; after a blank draft, a late transcript may still fill
    // the draft.
    m_takeTranscripts = false;
    setDraftAndPrefix(QString(), QString());
    platform::Haptics::instance()->success();
}

void SectionDetailModel::toggleSpeech() {
    platform::Haptics::instance()->light();
    if (!m_recognizer)
        return;
    if (isRecording()) {
        stopRecognizer();
        return;
    }
    // The prefix is set before toggle(), because the recogniser may report text at once. The
    // visible draft keeps its trailing spaces until the first transcript replaces it.
    setDraftAndPrefix(m_draft, m_draft.trimmed());
    m_takeTranscripts = true;
    callRecognizer("toggle()");
}

void SectionDetailModel::stopSpeech() {
    if (m_recognizer)
        stopRecognizer();
}

void SectionDetailModel::stopRecognizer() { callRecognizer("stop()"); }

// Calls one of the recogniser's methods when it has it; a stand-in without it is left alone.
void SectionDetailModel::callRecognizer(const char *signature) {
    if (!m_recognizer)
        return;
    // The signature must match the meta-object's normalised form exactly, and only signals, slots
    // and invokable methods are found this way.
    const int index = m_recognizer->metaObject()->indexOfMethod(signature);
    if (index >= 0)
        m_recognizer->metaObject()->method(index).invoke(m_recognizer);
}

void SectionDetailModel::onTranscriptChanged() {
    const QString value = transcript();
    if (value == m_lastTranscript)
        return;
    // Remembered even when the text is not taken, so an old transcript announced again later does
    // not count as new.
    m_lastTranscript = value;
    if (!m_takeTranscripts || value.isEmpty())
        return;
    // Each transcript replaces the previous one instead of being appended: with prefix "Fix door",
    // "and" followed by "and lock" ends as "Fix door and lock".
    setDraft(m_prefix.isEmpty() ? value : m_prefix + QLatin1Char(' ') + value);
}

// ---- The recogniser, through its published properties ----

void SectionDetailModel::setRecognizer(QObject *recognizer) {
    if (m_recognizer == recognizer)
        return;
    // Only the recogniser's connections are cut, through their stored handles; the store's
    // connection stays.
    for (const auto &c : std::as_const(m_recognizerConnections))
        disconnect(c);
    m_recognizerConnections.clear();
    m_recognizer = recognizer;
    m_lastTranscript.clear();
    if (m_recognizer) {
        const QMetaObject *mo = m_recognizer->metaObject();
        // Links a property's notify signal to a slot or signal of this class by name. A property
        // that is missing or has no notify signal is skipped, and its getter still reads whatever
        // is there.
        const auto follow = [&](const char *property, const char *slotOrSignal, bool isSignal) {
            const int pi = mo->indexOfProperty(property);
            if (pi < 0 || !mo->property(pi).hasNotifySignal())
                return;
            const QMetaObject *self = metaObject();
            const QMetaMethod target = isSignal ? self->method(self->indexOfSignal(slotOrSignal))
                                                : self->method(self->indexOfSlot(slotOrSignal));
            m_recognizerConnections.append(connect(m_recognizer, mo->property(pi).notifySignal(), this, target));
        };
        follow("transcript", "onTranscriptChanged()", false);
        follow("isRecording", "isRecordingChanged()", true);
        follow("errorMessage", "errorMessageChanged()", true);
        m_recognizerConnections.append(
            connect(m_recognizer, &QObject::destroyed, this, &SectionDetailModel::onRecognizerDestroyed));
        // Text already present when the recogniser is attached counts as seen, so it is not taken
        // for new dictation.
        m_lastTranscript = transcript();
    }
    // These values are read from the recogniser on demand, so swapping it can change them all
    // without any signal of its own.
    emit recognizerChanged();
    emit isRecordingChanged();
    emit errorMessageChanged();
}

// The QPointer is already null when destroyed() arrives, so the getters report no recording and no
// error as these signals go out.
void SectionDetailModel::onRecognizerDestroyed() {
    m_recognizerConnections.clear();
    emit recognizerChanged();
    emit isRecordingChanged();
    emit errorMessageChanged();
}

QString SectionDetailModel::transcript() const {
    return m_recognizer ? m_recognizer->property("transcript").toString() : QString();
}

bool SectionDetailModel::isRecording() const {
    return m_recognizer && m_recognizer->property("isRecording").toBool();
}

QString SectionDetailModel::errorMessage() const {
    return m_recognizer ? m_recognizer->property("errorMessage").toString() : QString();
}

void SectionDetailModel::clearError() {
    if (!m_recognizer || !hasError())
        return;
    // Only the recogniser holds the message, so the change is announced through its own notify
    // signal.
    m_recognizer->setProperty("errorMessage", QString());
}

// ---- Dialogs and row actions ----

void SectionDetailModel::beginRename() {
    // The text is filled before the dialog is shown, and calling this again while it is open
    // resets the text to the current name.
    setRenameText(m_exists ? m_name : QString());
    if (!m_showRename) {
        m_showRename = true;
        emit showRenameChanged();
    }
}

void SectionDetailModel::saveRename() {
    if (m_store)
        m_store->renameSection(m_sectionID, m_renameText);
    // Closes the dialog whether or not there was a store to take the name.
    cancelRename();
}

void SectionDetailModel::cancelRename() {
    if (!m_showRename)
        return;
    m_showRename = false;
    emit showRenameChanged();
}

void SectionDetailModel::setRenameText(const QString &text) {
    if (m_renameText == text)
        return;
    m_renameText = text;
    emit renameTextChanged();
}

void SectionDetailModel::beginEdit(const QString &problemID) {
    const Problem *p = findProblem(parseID(problemID));
    if (!p)
        return;
    // The text is set before editingChanged, so the editor opens with it in place. An unknown id
    // leaves a running edit as it was.
    setEditText(p->text);
    m_editing = p->id;
    emit editingChanged();
}

void SectionDetailModel::saveEdit() {
    if (m_editing.isNull())
        return;
    if (m_store)
        m_store->updateProblem(m_editing, m_sectionID, m_editText);
    // Clears m_editing, so it must follow the update that needs the id.
    cancelEdit();
}

void SectionDetailModel::cancelEdit() {
    if (m_editing.isNull())
        return;
    m_editing = QUuid();
    emit editingChanged();
}

void SectionDetailModel::setEditText(const QString &text) {
    if (m_editText == text)
        return;
    m_editText = text;
    emit editTextChanged();
}

void SectionDetailModel::askDeleteSection() {
    if (m_showDeleteConfirm)
        return;
    m_showDeleteConfirm = true;
    emit showDeleteConfirmChanged();
}

void SectionDetailModel::cancelDeleteSection() {
    if (!m_showDeleteConfirm)
        return;
    m_showDeleteConfirm = false;
    emit showDeleteConfirmChanged();
}

void SectionDetailModel::deleteSection() {
    // The dialog is closed and dictation stopped while the section is still there; leaving is
    // requested last, even without a store.
    cancelDeleteSection();
    stopSpeech();
    if (m_store)
        m_store->deleteSection(m_sectionID);
    emit dismissRequested();
}

void SectionDetailModel::swipeSolved(const QString &problemID) {
    if (!m_store)
        return;
    m_store->setSolved(true, parseID(problemID), m_sectionID);
    // Plays once the call has been made, whether or not the id matched a problem.
    platform::Haptics::instance()->success();
}

void SectionDetailModel::markSolved(const QString &problemID) {
    if (m_store)
        m_store->setSolved(true, parseID(problemID), m_sectionID);
}

void SectionDetailModel::reopen(const QString &problemID) {
    if (m_store)
        m_store->setSolved(false, parseID(problemID), m_sectionID);
}

void SectionDetailModel::deleteProblem(const QString &problemID) {
    if (m_store)
        m_store->deleteProblem(parseID(problemID), m_sectionID);
}

QString SectionDetailModel::openedProblemID() const {
    return m_opened.isNull() ? QString() : m_opened.toString(QUuid::WithoutBraces);
}

void SectionDetailModel::openProblem(const QString &problemID) {
    const Problem *p = findProblem(parseID(problemID));
    if (!p)
        return;
    // Id and text are copied, since the pointer must not outlive this call; refresh() leaves both
    // alone, so the sheet keeps the text it opened with.
    m_opened = p->id;
    m_openedText = p->text;
    emit openedProblemChanged();
}

void SectionDetailModel::closeProblem() {
    // Closing twice announces nothing the second time.
    if (m_opened.isNull())
        return;
    m_opened = QUuid();
    m_openedText.clear();
    emit openedProblemChanged();
}

}  // namespace problems
