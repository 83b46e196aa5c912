/*
 * Ties the problems tab to the current store: setting a store moves the signal connection and the
 * sections list over to it and recomputes the streak. The streak is cached so that its signal goes
 * out only when the number differs, while the pick and section names are read from the document on
 * each call. Without a store, these reads give empty or zero results.
 */
#include "problems/ProblemsTabModel.h"

#include "platform/desktop/Haptics.h"
#include "problems/ProblemStore.h"

namespace problems {

namespace {
QString idText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}
}  // namespace

ProblemsTabModel::ProblemsTabModel(QObject *parent) : QObject(parent), m_sections(new SectionListModel(this)) {
    connect(m_sections, &SectionListModel::countChanged, this, &ProblemsTabModel::sectionCountChanged);
}

void ProblemsTabModel::setStore(ProblemStore *store) {
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (store)
        connect(store, &ProblemStore::proofsChanged, this, &ProblemsTabModel::reevaluate);
    // The list gets the store before storeChanged() goes out, so a handler of that signal finds
    // both on the same store.
    m_sections->setStore(store);
    emit storeChanged();
    reevaluate();
}

QString ProblemsTabModel::sectionsHeader() const {
    return QStringLiteral("Your sections · ") + QString::number(m_sections->count());
}

QString ProblemsTabModel::createSection(const QString &name) {
    if (!m_store)
        return {};
    const ProblemSection section = m_store->addSection(name);
    platform::Haptics::instance()->success();
    return idText(section.id);
}

TodayPick ProblemsTabModel::currentPick() const {
    return TodayPick::from(m_store ? m_store->data().currentPick : std::nullopt);
}

QString ProblemsTabModel::sectionName(const QString &sectionID) const {
    if (!m_store)
        return {};
    const QUuid id = QUuid::fromString(sectionID);
    for (const ProblemSection &s : m_store->data().sections) {
        if (s.id == id)
            return s.name;
    }
    return {};
}

void ProblemsTabModel::reevaluate() {
    const int streak = m_store ? m_store->streak() : 0;
    if (streak == m_streak)
        return;
    m_streak = streak;
    emit streakChanged();
}

}  // namespace problems
