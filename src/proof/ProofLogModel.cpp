/*
 * Presents the store's proofs to QML as a newest-first list and as the details of one chosen
 * proof. Neither model copies the proofs: the list maps a row to a position in the store's list at
 * each read, and the detail model finds its entry by id at each read. Store signals are passed on
 * as a model reset or as changed(), after which QML reads the values again. The media rows are the
 * exception, as they are built by files() and kept until the next changed().
 */
#include "proof/ProofLogModel.h"

#include "kit/Fmt.h"
#include "platform/text/Graphemes.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <QUrl>

namespace proof {

using problems::ProofEntry;
using problems::ProofMedia;

ProofLogModel::ProofLogModel(QObject *parent) : QAbstractListModel(parent) {}

void ProofLogModel::setStore(problems::ProblemStore *store) {
    if (m_store == store)
        return;
    // The row count is read through m_store, so the swap has to sit between the begin and end of
    // the reset. The old store is disconnected first, otherwise its later changes would still
    // reset this model.
    beginResetModel();
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store) {
        connect(store, &problems::ProblemStore::proofsChanged, this, [this] {
            beginResetModel();
            endResetModel();
            emit countsChanged();
        });
        // Here the counts are announced without a reset, so the rows and the view's place in them
        // stay as they are.
        connect(store, &problems::ProblemStore::sectionsChanged, this, &ProofLogModel::countsChanged);
    }
    endResetModel();
    emit storeChanged();
    emit countsChanged();
}

QString ProofLogModel::dateLine(const ProofEntry &entry) {
    const qsizetype n = entry.media.size();
    return kit::Fmt::day(entry.date.toDateTime()) + QStringLiteral(" · ") + QString::number(n) +
           QStringLiteral(" proof") + (n == 1 ? QString() : QStringLiteral("s"));
}

int ProofLogModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : proofCount();
}

QVariant ProofLogModel::data(const QModelIndex &index, int role) const {
    if (!m_store || !index.isValid() || index.row() >= proofCount())
        return {};
    const auto &proofs = m_store->data().proofs;
    // With 3 proofs, row 0 reads position 2 and row 2 reads position 0. The range check above
    // keeps the position from going below zero.
    const ProofEntry &e = proofs.at(proofs.size() - 1 - index.row());  // newest first
    switch (role) {
    case IdRole: return e.id.toString(QUuid::WithoutBraces).toUpper();
    case ProblemTextRole: return e.problemText;
    case SectionNameRole: return platform::Graphemes::drawable(e.sectionName);
    case SectionColorRole: return int(e.sectionColor);
    case InitialsRole: return kit::makeInitials(e.sectionName);
    case DateLineRole: return dateLine(e);
    case SolvedRole: return e.solved;
    }
    return {};
}

QHash<int, QByteArray> ProofLogModel::roleNames() const {
    return {{IdRole, "proofID"}, {ProblemTextRole, "problemText"}, {SectionNameRole, "sectionName"},
            {SectionColorRole, "sectionColor"}, {InitialsRole, "initials"}, {DateLineRole, "dateLine"},
            {SolvedRole, "solved"}};
}

// ---- Detail ----

ProofDetailModel::ProofDetailModel(QObject *parent) : QObject(parent) {
    // Connected in the constructor, ahead of outside listeners. Qt calls slots in the order of
    // connection, so the items are already refilled when QML reacts to the same signal.
    connect(this, &ProofDetailModel::changed, this, [this] { m_items->assign(files()); });
}

void ProofDetailModel::setStore(problems::ProblemStore *store) {
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store)
        connect(store, &problems::ProblemStore::changed, this, &ProofDetailModel::changed);
    emit changed();
}

void ProofDetailModel::setProofID(const QString &id) {
    // Text that is no UUID becomes the null id, which entry() answers with no proof. Comparing
    // parsed ids also means that letter case and braces make no difference.
    const QUuid uuid = QUuid::fromString(id);
    if (uuid == m_id)
        return;
    m_id = uuid;
    emit changed();
}

// The result points into the store's list, so use it at once and do not keep it across a change of
// the store.
const ProofEntry *ProofDetailModel::entry() const {
    if (!m_store || m_id.isNull())
        return nullptr;
    for (const ProofEntry &e : m_store->data().proofs)
        if (e.id == m_id)
            return &e;
    return nullptr;
}

QString ProofDetailModel::initials() const { return entry() ? kit::makeInitials(entry()->sectionName) : QString(); }

QString ProofDetailModel::dateText() const {
    if (!entry())
        return {};
    const QDateTime date = entry()->date.toDateTime().toLocalTime();
    const QLocale locale = QLocale::system();
    // The short time without seconds, whatever the locale's short format carries.
    QString time = locale.timeFormat(QLocale::ShortFormat);
    // A format such as "h:mm:ss AP" becomes "h:mm AP".
    time.remove(QStringLiteral(":ss"));
    return locale.toString(date.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(" at ") +
           locale.toString(date.time(), time);
}

QString ProofDetailModel::missingText(ProofMedia::Kind kind) {
    return QStringLiteral("This ") + (kind == ProofMedia::Kind::Video ? QStringLiteral("video") : QStringLiteral("photo")) +
           QStringLiteral(" isn't on this phone anymore (app was reinstalled).");
}

QList<ProofFile> ProofDetailModel::files() const {
    QList<ProofFile> list;
    const ProofEntry *e = entry();
    if (!e)
        return list;
    for (const ProofMedia &m : e->media) {
        const QString path = m_store->proofFilePath(m.fileName);
        // A lost file keeps a row, with a sentence instead of a URL. The disk is looked at on each
        // rebuild, so a file that disappears later shows as missing after the next changed().
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            list.append({m.fileName, QStringLiteral("missing"), {}, missingText(m.kind)});
        } else if (m.kind == ProofMedia::Kind::Video) {
            list.append({m.fileName, QStringLiteral("video"), QUrl::fromLocalFile(path), {}});
        } else {
            QImageReader reader(path);
            // Because of this skip, the list can be shorter than the number of files that
            // dateLine() counts.
            if (!reader.canRead())
                continue;  // not a picture: nothing to show
            list.append({m.fileName, QStringLiteral("photo"), QUrl::fromLocalFile(path), {}});
        }
    }
    return list;
}

}  // namespace proof
