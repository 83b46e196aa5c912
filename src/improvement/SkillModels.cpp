/*
 * Feeds the skill screens by joining the fixed library with the done marks in the store. The
 * models keep no copy of a mark: they ask the store on each read, and its dataChanged signal only
 * tells the views to read again. Choosing a track, level or skill updates the model's pointers
 * into the library first and emits the change signals afterwards, so a view that reads back at
 * once sees the new state. Without a store, the skills still show, with nothing done.
 */
#include "improvement/SkillModels.h"

#include "platform/desktop/Haptics.h"

namespace improvement {

namespace {

// With 4, 15 and "practiced" this gives "4/15 practiced · basic → hard". The verb must be Latin-1
// text.
QString detail(int done, int count, const char *verb) {
    return QStringLiteral("%1/%2 %3 \u00B7 basic \u2192 hard").arg(done).arg(count).arg(QLatin1String(verb));
}

}  // namespace

// --- StoreFollower -----------------------------------------------------------------------

void StoreFollower::setStore(ImprovementStore *store) {
    if (m_store == store)
        return;
    // Drops the old store's signal so that it can't trigger updates here any more. On the first
    // call the connection is empty and this does nothing.
    disconnect(m_connection);
    m_store = store;
    if (store)
        m_connection = connect(store, &ImprovementStore::dataChanged, this, &StoreFollower::marksChanged);
    emit storeChanged();
    // The new store may hold other marks, so counts and buttons have to be read again.
    emit marksChanged();
}

// --- SkillHubModel -----------------------------------------------------------------------

int SkillHubModel::socialDone() const { return store() ? store()->doneCount(SkillLibrary::social()) : 0; }
int SkillHubModel::defenseDone() const { return store() ? store()->doneCount(SkillLibrary::defense()) : 0; }

QString SkillHubModel::socialDetail() const {
    return detail(socialDone(), int(SkillLibrary::social().size()), "done");
}

QString SkillHubModel::defenseDetail() const {
    return detail(defenseDone(), int(SkillLibrary::defense().size()), "practiced");
}

// --- SkillTrackModel ---------------------------------------------------------------------

SkillTrackModel::SkillTrackModel(QObject *parent) : QAbstractListModel(parent) {
    QList<LevelChoice> levels;
    // The member title() hides the free function of that name, hence the qualified call.
    for (SkillLevel l : allLevels())
        levels.append({improvement::title(l), color(l)});
    m_levels->assign(levels);
    // Needed here because setTrack("social") and setLevel(0) return early on a new model, as those
    // are its starting values.
    rebuild();
}

// Repeats StoreFollower's logic because this class already derives from QObject through
// QAbstractListModel and can't inherit it twice.
void SkillTrackModel::setStore(ImprovementStore *store) {
    if (m_store == store)
        return;
    disconnect(m_connection);
    m_store = store;
    if (store)
        m_connection = connect(store, &ImprovementStore::dataChanged, this, &SkillTrackModel::marksChanged);
    emit storeChanged();
    marksChanged();
}

void SkillTrackModel::setTrack(const QString &raw) {
    // Unknown text is resolved before the comparison, so it changes nothing while social is
    // showing.
    const SkillTrack track = trackFromRaw(raw).value_or(SkillTrack::Social);
    if (track == m_track)
        return;
    m_track = track;
    rebuild();
    emit trackChanged();
}

void SkillTrackModel::setLevel(int level) {
    if (level < 0 || level >= allLevels().size() || level == int(m_level))
        return;
    m_level = allLevels().at(level);
    rebuild();
    emit levelChanged();
}

// The rows are pointers into the library's static lists, so no skill is copied. Clearing and
// refilling must stay inside the reset pair, or views would hold stale indexes.
void SkillTrackModel::rebuild() {
    beginResetModel();
    m_rows.clear();
    // Library order within the level, never re-sorted.
    for (const Skill &s : SkillLibrary::skills(m_track))
        if (s.level == m_level)
            m_rows.append(&s);
    endResetModel();
}

void SkillTrackModel::marksChanged() {
    // Marks never add or remove rows, so refreshing one role is enough and the scroll position
    // survives. An empty model has no valid last index to report.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {DoneRole});
}

int SkillTrackModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SkillTrackModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Skill &s = *m_rows.at(index.row());
    switch (role) {
    case IdRole: return s.id;
    case TitleRole: return s.title;
    case WhyRole: return s.why;
    case DoneRole: return m_store && m_store->isDone(s.id);
    default: return {};
    }
}

QHash<int, QByteArray> SkillTrackModel::roleNames() const {
    return {{IdRole, "skillId"}, {TitleRole, "title"}, {WhyRole, "why"}, {DoneRole, "done"}};
}

QString SkillTrackModel::skillId(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows.at(row)->id : QString();
}

void SkillTrackModel::pickLevel(int level) {
    platform::Haptics::instance()->light();
    setLevel(level);
}

// --- SkillDetailModel --------------------------------------------------------------------

SkillDetailModel::SkillDetailModel(QObject *parent) : StoreFollower(parent) {
    // The button properties notify through doneChanged, so a store change has to be passed on to
    // it.
    connect(this, &StoreFollower::marksChanged, this, &SkillDetailModel::doneChanged);
}

void SkillDetailModel::setSkillID(const QString &id) {
    if (id == m_id)
        return;
    m_id = id;
    // An unknown id is still kept in m_id, while the null pointer makes found() false.
    m_skill = SkillLibrary::find(id);
    emit skillChanged();
    emit doneChanged();
}

QString SkillDetailModel::actionTitle() const {
    if (!m_skill)
        return {};
    return isDefense() ? QStringLiteral("Practice") : QStringLiteral("Challenge");
}

QString SkillDetailModel::buttonText() const {
    if (!m_skill)
        return {};
    if (done())
        return QStringLiteral("Done \u2713 (tap to undo)");
    return isDefense() ? QStringLiteral("I practiced it") : QStringLiteral("I did the challenge");
}

QString SkillDetailModel::buttonSymbol() const {
    if (!m_skill)
        return {};
    return done() ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("checkmark");
}

void SkillDetailModel::toggle() {
    if (!m_skill || !store())
        return;
    store()->toggleDone(m_skill->id);
    // Reads the new state back from the store to pick the haptic.
    if (done())
        platform::Haptics::instance()->success();
    else
        platform::Haptics::instance()->light();
}

}  // namespace improvement
