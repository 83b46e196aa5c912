/*
 * Runs the sheet in which a user adds photos and videos to a problem, has them checked and gets
 * the proof logged. Added files are copied into the store at once and listed as pending media;
 * check() hands a snapshot of them to the checker, and checkFinished() leads to a rejection, an
 * error or finish(). finish() logs the proof through the FinishSteps and fills in the texts for
 * the end state. The flags for checking, submitted and closed decide which actions are open and
 * who deletes files that no proof will name.
 */
#include "proof/ProofSheetModel.h"

#include "proof/VideoThumbnails.h"

#include "kit/Fmt.h"
#include "lockrules/LockLogic.h"
#include "platform/desktop/Haptics.h"
#include "platform/desktop/MediaLibraries.h"
#include "platform/text/UserText.h"
#include "platform/time/Clock.h"
#include "problems/ProblemTips.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent>

namespace proof {

namespace {

using Kind = problems::ProofMedia::Kind;

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// The database is static so that its MIME data is loaded once and not for each file.
bool isVideoFile(const QString &path) {
    static const QMimeDatabase db;
    return db.mimeTypeForFile(path).name().startsWith(QLatin1String("video/"));
}

// A picture file as JPEG bytes at quality 0.8, upright; empty when it cannot be decoded.
QByteArray jpegOf(const QString &path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // JPEG has no transparency, so see-through areas are laid over white here; otherwise they
    // could turn out dark.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        // The temporary painter ends with this statement, so it no longer paints on the picture
        // when that is assigned below.
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 80))
        return {};
    return bytes;
}

const QString checkNote = QStringLiteral(
    "AI checks your proof: it must clearly show you worked on this problem. It runs on our own server; "
    "photos are only used for the check and never saved.");

}  // namespace

ProofSheetModel::ProofSheetModel(QObject *parent) : ProofSheetModel(Finishing{}, parent) {}

// With an empty Finishing, finish() builds the live steps itself; a caller can pass other steps
// and another milestone delay.
ProofSheetModel::ProofSheetModel(Finishing finishing, QObject *parent)
    : QObject(parent), m_finishing(std::move(finishing)) {
    // Connected before outside listeners can be, so the rows are rebuilt first whenever the media
    // change.
    connect(this, &ProofSheetModel::mediaChanged, this, &ProofSheetModel::showMedia);
}

ProofSheetModel::~ProofSheetModel() {
    // A sheet that goes without "Cancel" or a logged proof (the shell went away with its
    // user) leaves no files that no proof names.
    if (!m_submitted && !m_closed && m_store) {
        QStringList names;
        for (const Pending &p : m_media)
            names.append(p.fileName);
        m_store->deleteMedia(names);
    }
}

void ProofSheetModel::componentComplete() { VideoThumbnails::ensureInstalled(this); }

void ProofSheetModel::setStore(problems::ProblemStore *store) {
    if (m_store == store)
        return;
    m_store = store;
    emit storeChanged();
    emit stateChanged();
}

void ProofSheetModel::setLock(platform::LockState *lock) {
    if (m_lock == lock)
        return;
    if (m_lock)
        disconnect(m_lock, nullptr, this, nullptr);
    m_lock = lock;
    // The submit title depends on the lock, so a lock that changes while the sheet is open has to
    // refresh it.
    if (lock)
        connect(lock, &platform::LockState::isLockedChanged, this, &ProofSheetModel::stateChanged);
    emit lockChanged();
    emit stateChanged();
}

void ProofSheetModel::setChecker(ProofCheckService *checker) {
    if (m_checker == checker)
        return;
    if (m_checker)
        disconnect(m_checker, nullptr, this, nullptr);
    m_checker = checker;
    if (checker) {
        connect(checker, &ProofCheckService::stageChanged, this, [this] {
            // Sheets can share one checker. Without this test, a sheet would show the progress of
            // a check that another one started.
            if (m_awaitingCheck && m_checker) {
                m_stage = m_checker->stage();
                emit stateChanged();
            }
        });
        connect(checker, &ProofCheckService::finished, this, &ProofSheetModel::checkFinished);
    }
    emit checkerChanged();
}

void ProofSheetModel::setPick(const problems::TodayPick &pick) {
    m_pickValue = pick;
    m_pick = pick.toDailyPick();
    emit pickChanged();
}

QStringList ProofSheetModel::tips() const {
    return problems::ProblemTips::advice(m_pick.problemText).tips.mid(0, 2);
}

void ProofSheetModel::showMedia() {
    QList<PendingMedia> rows;
    for (const Pending &p : m_media) {
        const QString path = m_store ? m_store->proofFilePath(p.fileName) : QString();
        rows.append({p.id, p.kind == Kind::Video, p.fileName, path, QUrl::fromLocalFile(path).toString()});
    }
    m_mediaRows->assign(rows);
}

void ProofSheetModel::setNote(const QString &note) {
    if (note == m_note)
        return;
    m_note = platform::UserText::bounded(note, platform::UserText::maxNote);
    emit noteChanged();
}

bool ProofSheetModel::locked() const { return m_lock && m_lock->isLocked(); }

QString ProofSheetModel::submitTitle() const {
    if (m_rejection || m_error)
        return QStringLiteral("Check again");
    return locked() ? QStringLiteral("Check proof & unlock") : QStringLiteral("Check proof");
}

QString ProofSheetModel::footnote() const {
    return m_media.isEmpty() ? QStringLiteral("Add at least one photo or video.") : checkNote;
}

bool ProofSheetModel::offerUncheckedSubmit() const {
    // The first outage leaves just "Check again"; the second one opens this way out. The failures
    // need not follow each other directly, but the latest outcome must be an outage: a rejection
    // or a new check clears m_error and withdraws the offer.
    return m_error && m_error->kind == ProofChecker::CheckError::Kind::Unavailable && m_checkerFailures > 1;
}

QString ProofSheetModel::statusLine() const {
    return (m_unlockedApps ? QStringLiteral("Your apps are free again. ")
                           : QStringLiteral("Logged in your proof log. ")) + m_nextLockText;
}

void ProofSheetModel::setShowMilestone(bool show) {
    if (show == m_showMilestone)
        return;
    m_showMilestone = show;
    emit showMilestoneChanged();
}

bool ProofSheetModel::hasCamera() const {
    return platform::MediaLibraries::instance()->cameraPresent();  // loads Qt Multimedia on first use
}

QString ProofSheetModel::stageTitle(const ProofChecker::Stage &stage) {
    if (stage.kind == ProofChecker::Stage::Sending)
        return QStringLiteral("Sending your proof");
    // With 3 ahead the text is "In line: 3 people before you". Waiting with 0 ahead falls through
    // to the checking text at the end.
    if (stage.kind == ProofChecker::Stage::Waiting && stage.ahead > 1)
        return QStringLiteral("In line: ") + QString::number(stage.ahead) + QStringLiteral(" people before you");
    if (stage.kind == ProofChecker::Stage::Waiting && stage.ahead == 1)
        return QStringLiteral("In line: 1 person before you");
    return QStringLiteral("AI is checking your proof");
}

// ---- Adding and removing media ----

void ProofSheetModel::append(Kind kind, const QString &fileName) {
    if (m_closed) {
        // Arrived after the sheet was cancelled or the proof logged: nobody would keep it.
        if (m_store)
            m_store->deleteMedia({fileName});
        return;
    }
    m_media.append({newId(), kind, fileName});
    emit mediaChanged();
    emit stateChanged();
}

void ProofSheetModel::addFiles(const QList<QUrl> &urls) {
    // The limit holds for one call, not for the sheet, and is applied before URLs that are not
    // local files are passed over.
    for (const QUrl &url : urls.mid(0, maxPerPick))
        if (url.isLocalFile())
            m_queue.append(url);
    // While an import runs, new files just join the queue and the running chain picks them up.
    // Starting a second chain would import two files at once and could mix up their order.
    if (m_queue.isEmpty() || m_importing)
        return;
    m_importing = true;
    emit stateChanged();
    importNext();
}

void ProofSheetModel::importNext() {
    // Each step takes one file and arranges the next step, and the chain ends here. If the store
    // has gone, the rest of the queue is dropped, as there is nowhere to put it.
    if (m_queue.isEmpty() || !m_store) {
        m_queue.clear();
        importDone();
        return;
    }
    const QString path = m_queue.takeFirst().toLocalFile();
    if (isVideoFile(path)) {
        if (const auto name = m_store->importMedia(path))
            append(Kind::Video, *name);
        // Going through the event loop lets the UI draw between videos, and a long queue does not
        // become deep recursion.
        QTimer::singleShot(0, this, &ProofSheetModel::importNext);
        return;
    }
    // Decoding and encoding a large picture takes longer than a frame: off the UI thread.
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    // This runs on the model's own thread, so the store and the media list are not touched by the
    // worker, which gets only a copy of the path. The next file starts even when this one could
    // not be decoded or saved. The watcher is a child of the model, so no callback comes after the
    // model is destroyed.
    connect(watcher, &QFutureWatcher<QByteArray>::finished, this, [this, watcher] {
        const QByteArray bytes = watcher->result();
        watcher->deleteLater();
        if (!bytes.isEmpty() && m_store)
            if (const auto name = m_store->saveMedia(bytes, QStringLiteral("jpg")))
                append(Kind::Photo, *name);
        importNext();
    });
    // Set after connecting, so that a quick result cannot finish unheard.
    watcher->setFuture(QtConcurrent::run([path] { return jpegOf(path); }));
}

void ProofSheetModel::importDone() {
    m_importing = false;
    emit stateChanged();
}

// Works beside the import queue and does not set m_importing, so a camera photo can arrive while
// files are being imported or a check is running.
void ProofSheetModel::addCameraPhoto(const QString &path) {
    auto *watcher = new QFutureWatcher<QByteArray>(this);
    connect(watcher, &QFutureWatcher<QByteArray>::finished, this, [this, watcher, path] {
        const QByteArray bytes = watcher->result();
        watcher->deleteLater();
        // The temporary picture goes whether or not decoding worked, but not before the worker has
        // finished reading it.
        QFile::remove(path);
        if (!bytes.isEmpty() && m_store)
            if (const auto name = m_store->saveMedia(bytes, QStringLiteral("jpg")))
                append(Kind::Photo, *name);
    });
    watcher->setFuture(QtConcurrent::run([path] { return jpegOf(path); }));
}

void ProofSheetModel::addCameraVideo(const QString &path) {
    if (m_store)
        if (const auto name = m_store->importMedia(path))
            append(Kind::Video, *name);
    // Our own temporary recording: the proofs folder holds the copy now (or nothing could).
    QFile::remove(path);
}

QString ProofSheetModel::cameraFile(const QString &ext) const {
    // A fresh id in each name keeps one recording from overwriting another.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("brimlow-camera-") + newId() + QLatin1Char('.') + ext);
}

void ProofSheetModel::remove(const QString &id) {
    // Refused during a check, because the checker was given the paths of these files, and after
    // logging, because the proof now names them.
    if (m_checking || m_submitted)
        return;
    QStringList names;
    for (const Pending &p : std::as_const(m_media))
        if (p.id == id)
            names.append(p.fileName);
    if (names.isEmpty())
        return;
    if (m_store)
        m_store->deleteMedia(names);
    m_media.removeIf([&](const Pending &p) { return p.id == id; });
    emit mediaChanged();
    emit stateChanged();
}

void ProofSheetModel::cancel() {
    if (m_checking || m_submitted)
        return;
    QStringList names;
    for (const Pending &p : std::as_const(m_media))
        names.append(p.fileName);
    if (m_store)
        m_store->deleteMedia(names);
    m_media.clear();
    // From here on append() deletes a file whose import ends late, and the destructor has nothing
    // left to clean up.
    m_closed = true;
    emit mediaChanged();
    emit dismissRequested();
}

void ProofSheetModel::done() {
    if (m_submitted)
        emit dismissRequested();
}

// ---- The check and the finish ----

void ProofSheetModel::setChecking(bool checking) {
    m_checking = checking;
    emit stateChanged();
}

void ProofSheetModel::check() {
    if (m_checking || !canCheck() || !m_checker || !m_store)
        return;
    if (m_checker->running())
        return;  // another sheet's check has not ended yet
    m_stage = ProofChecker::Stage::sending();
    m_rejection.reset();
    m_error.reset();
    // The snapshot fixes what is judged. Media can still arrive during the check, and an accepted
    // verdict must cover just the files that were sent.
    m_checked = m_media;
    QList<ProofChecker::Item> items;
    for (const Pending &p : std::as_const(m_checked))
        items.append({p.kind == Kind::Video, QUrl::fromLocalFile(m_store->proofFilePath(p.fileName))});
    // Set before start(), so that a signal sent from within that call is already accepted by the
    // handlers.
    m_awaitingCheck = true;
    setChecking(true);
    // A refused start restores the idle state. It leaves neither a rejection nor an error and does
    // not count as a checker failure.
    if (!m_checker->start(m_pick.problemText, m_pick.sectionName, m_note, items)) {
        m_awaitingCheck = false;
        setChecking(false);
    }
}

void ProofSheetModel::checkFinished() {
    // The checker's signal reaches each connected sheet; one that is not waiting ignores it, and
    // clearing the flag makes a repeated signal harmless.
    if (!m_awaitingCheck || !m_checker)
        return;
    m_awaitingCheck = false;
    const auto verdict = m_checker->verdict();
    if (verdict) {
        // Cleared directly and not through setChecking(), which would emit stateChanged before the
        // outcome is stored. The accepted path emits it at the end of finish().
        m_checking = false;
        if (verdict->verdict == QLatin1String("accepted")) {
            finish(true, m_checked);
            return;
        }
        platform::Haptics::instance()->warning();
        // Any verdict text other than "accepted" ends up here as a rejection.
        m_rejection = verdict;
        emit stateChanged();
        return;
    }
    // A check that ended without an outcome of its own counts as the checker being down.
    ProofChecker::CheckError error = m_checker->error().value_or(
        ProofChecker::CheckError::unavailable(ProofChecker::Texts::couldNotCheck));
    // Other kinds of error are shown too, but do not bring the unchecked submit closer.
    if (error.kind == ProofChecker::CheckError::Kind::Unavailable)
        ++m_checkerFailures;
    platform::Haptics::instance()->warning();
    m_checking = false;
    m_error = error;
    emit stateChanged();
}

void ProofSheetModel::submitWithoutCheck() {
    // The conditions are tested again here, so a call that comes too late or too early does
    // nothing.
    if (!offerUncheckedSubmit() || m_checking || m_submitted || m_media.isEmpty())
        return;
    // The current media are passed as the logged ones, so nothing is left over as unjudged, and
    // the proof is stored with aiChecked false.
    finish(false, m_media);
}

QString ProofSheetModel::nextLockText() {
    // Without a next lock date the text is empty, and statusLine() then ends after its first
    // sentence.
    const auto next = lockrules::LockLogic::nextLockDate(platform::Clock::now());
    return next ? QStringLiteral("Next lock: ") + kit::Fmt::relativeDay(*next) + QLatin1Char('.') : QString();
}

void ProofSheetModel::finish(std::optional<bool> aiChecked, const QList<Pending> &logged) {
    if (m_submitted)
        return;
    QList<problems::ProofMedia> media;
    for (const Pending &p : logged)
        media.append({p.kind, p.fileName});
    // Anything that arrived after the check began was never judged: it is not logged as
    // checked, and its file goes.
    QStringList unjudged;
    // If A and B were checked and C arrived meanwhile, A and B are logged and C's file is deleted.
    // The comparison uses the row id given in append().
    for (const Pending &p : std::as_const(m_media))
        if (!std::any_of(logged.begin(), logged.end(), [&](const Pending &l) { return l.id == p.id; }))
            unjudged.append(p.fileName);
    if (!unjudged.isEmpty() && m_store)
        m_store->deleteMedia(unjudged);

    std::shared_ptr<FinishSteps> steps = m_finishing.steps;
    if (!steps)
        steps = std::make_shared<LiveFinishSteps>(m_store.data(), m_lock.data());
    // Both ways in log the proof as solved; aiChecked alone records whether the check accepted it.
    const FinishResult result = proof::finish(*steps, m_pick, m_note, media, true, aiChecked);
    m_closed = true;
    m_unlockedApps = result.unlockedApps;
    m_message = result.message;
    // Worked out after the steps have run, so the date takes the completion just credited into
    // account.
    m_nextLockText = nextLockText();
    m_milestone = result.milestone;
    // The model is the timer's context, so nothing fires if the sheet is destroyed before the
    // delay is over.
    if (m_milestone)
        QTimer::singleShot(m_finishing.milestoneDelay, this, [this] { setShowMilestone(true); });
    platform::Haptics::instance()->success();
    // Set before the signal, so listeners find the submitted state together with the message, lock
    // text and milestone filled in above.
    m_submitted = true;
    emit stateChanged();
}

}  // namespace proof
