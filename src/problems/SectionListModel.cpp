/*
 * Turns the store's sections into cached rows and keeps them in step along two paths. A section
 * notice builds the wanted rows and applies the difference as removals, an order check, insertions
 * and in-place updates; a pick notice only moves the id that marks today's section. A new store, a
 * destroyed one, or rows that cannot be matched lead to a full reset. data() answers from the
 * cached rows and the cached pick id, not from the store.
 */
#include "problems/SectionListModel.h"

#include "kit/Fmt.h"
#include "platform/text/Graphemes.h"
#include "problems/ProblemStore.h"

#include <QHash>

namespace problems {

SectionListModel::SectionListModel(QObject *parent) : QAbstractListModel(parent) {}

void SectionListModel::setStore(ProblemStore *store) {
    if (m_store == store)
        return;
    // The old store may outlive the switch, and its notices would otherwise still trigger syncs
    // here.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store) {
        connect(store, &ProblemStore::sectionsChanged, this, &SectionListModel::syncSections);
        connect(store, &ProblemStore::pickChanged, this, &SectionListModel::syncPick);
        // Gone with its session: show nothing rather than rows of a store that no longer exists.
        connect(store, &QObject::destroyed, this, [this] { reset(); });
    }
    reset();
    emit storeChanged();
}

QString SectionListModel::countsText(int open, int solved) {
    return QString::number(open) + QStringLiteral(" open · ") + QString::number(solved) + QStringLiteral(" solved");
}

SectionListModel::Row SectionListModel::rowFor(const ProblemSection &section) {
    Row row{section.id, section.name, section.colorIndex, 0, 0};
    // The conditional yields the counter itself, so one increment serves both cases: three
    // problems with one solved give open 2 and solved 1.
    for (const Problem &p : section.problems)
        ++(p.isSolved() ? row.solved : row.open);
    return row;
}

void SectionListModel::reset() {
    const int before = count();
    beginResetModel();
    m_rows.clear();
    m_todayID = QUuid();
    // Also false while the store is being destroyed: a QPointer is already cleared when
    // destroyed() is emitted, so the model ends with no rows and a null pick id.
    if (m_store) {
        const UserData &data = m_store->data();
        m_rows.reserve(data.sections.size());
        for (const ProblemSection &s : data.sections)
            m_rows.append(rowFor(s));
        if (data.currentPick)
            m_todayID = data.currentPick->sectionID;
    }
    endResetModel();
    if (count() != before)
        emit countChanged();
}

void SectionListModel::syncSections() {
    if (!m_store)
        return;
    const int before = count();
    QList<Row> next;
    next.reserve(m_store->data().sections.size());
    QHash<QUuid, int> nextAt;
    for (const ProblemSection &s : m_store->data().sections) {
        nextAt.insert(s.id, int(next.size()));
        next.append(rowFor(s));
    }
    QHash<QUuid, int> oldAt;
    for (int i = 0; i < count(); ++i)
        oldAt.insert(m_rows[i].id, i);
    // Ids are unique in any document the app wrote; a hand-made one may repeat them, and
    // then rows cannot be matched by id.
    if (nextAt.size() != next.size() || oldAt.size() != m_rows.size()) {
        reset();
        return;
    }

    // Rows whose section went, in runs from the end.
    for (int i = count() - 1; i >= 0;) {
        if (nextAt.contains(m_rows[i].id)) {
            --i;
            continue;
        }
        int first = i;
        while (first > 0 && !nextAt.contains(m_rows[first - 1].id))
            --first;
        beginRemoveRows({}, first, i);
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        i = first - 1;
    }
    // The sections that stayed must keep their order; a reordering is redrawn whole.
    for (int i = 1; i < count(); ++i) {
        // Both ids are in nextAt, as rows without a match were removed above, so value() does not
        // fall back to 0 here.
        if (nextAt.value(m_rows[i - 1].id) > nextAt.value(m_rows[i].id)) {
            reset();
            return;
        }
    }
    // New sections, in runs, where they stand in the document.
    for (int i = 0; i < next.size();) {
        if (i < count() && m_rows[i].id == next[i].id) {
            ++i;
            continue;
        }
        // The rows left follow document order, so a mismatch at i means a new section. Going from
        // A, C to A, B, C, the run starts and ends at 1 because C is already a row.
        int last = i;
        while (last + 1 < next.size() && !oldAt.contains(next[last + 1].id))
            ++last;
        beginInsertRows({}, i, last);
        for (int k = i; k <= last; ++k)
            m_rows.insert(k, next[k]);
        endInsertRows();
        i = last + 1;
    }
    // Names, colours and counts that changed.
    for (int i = 0; i < count(); ++i) {
        // Both lists now hold the same ids at the same positions, so next[i] is in range.
        if (m_rows[i] == next[i])
            continue;
        m_rows[i] = next[i];
        emit dataChanged(index(i), index(i));
    }
    if (count() != before)
        emit countChanged();
}

void SectionListModel::syncPick() {
    if (!m_store)
        return;
    const auto &pick = m_store->data().currentPick;
    const QUuid today = pick ? pick->sectionID : QUuid();
    if (today == m_todayID)
        return;
    const QUuid was = m_todayID;
    // Stored before the signals, since a view may call data() from inside dataChanged.
    m_todayID = today;
    for (int i = 0; i < count(); ++i) {
        // A null id in was or today means no pick, so a row with a null id must not match it;
        // data() keeps the same rule.
        if (!m_rows[i].id.isNull() && (m_rows[i].id == was || m_rows[i].id == today))
            emit dataChanged(index(i), index(i), {IsTodayRole});
    }
}

QVariant SectionListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case SectionIdRole:
        return row.id.toString(QUuid::WithoutBraces).toUpper();
    case NameRole:
        return platform::Graphemes::drawable(row.name);
    case InitialsRole:
        return kit::makeInitials(row.name);
    case ColorIndexRole:
        return double(row.colorIndex);
    case OpenCountRole:
        return row.open;
    case SolvedCountRole:
        return row.solved;
    case CountsTextRole:
        return countsText(row.open, row.solved);
    case IsTodayRole:
        return !m_todayID.isNull() && row.id == m_todayID;
    default:
        return {};
    }
}

QHash<int, QByteArray> SectionListModel::roleNames() const {
    return {{SectionIdRole, "sectionId"},       {NameRole, "name"},
            {InitialsRole, "initials"},         {ColorIndexRole, "colorIndex"},
            {OpenCountRole, "openCount"},       {SolvedCountRole, "solvedCount"},
            {CountsTextRole, "countsText"},     {IsTodayRole, "isToday"}};
}

}  // namespace problems
