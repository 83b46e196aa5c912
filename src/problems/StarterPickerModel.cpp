/*
 * Builds the picker's blocks once from the catalogue and tracks the picks as a set of keys made
 * from category and text. Taps change only that set; the total, the button text and the counts per
 * category are computed from it when read. save() walks the catalogue again to turn keys back into
 * texts for the store, and both save() and skip() end with finished().
 */
#include "problems/StarterPickerModel.h"

#include "kit/Fmt.h"
#include "platform/desktop/Haptics.h"
#include "problems/ProblemStore.h"
#include "problems/StarterCatalogue.h"

namespace problems {

StarterPickerModel::StarterPickerModel(QObject *parent) : QObject(parent) {
    QList<StarterBlock> blocks;
    for (const StarterCategory category : StarterCatalogue::allCategories()) {
        const QString raw = StarterCatalogue::rawValue(category);
        const QString title = StarterCatalogue::title(category);
        QList<StarterRow> rows;
        for (const StarterEntry &entry : StarterCatalogue::entries(category)) {
            const QString k = key(raw, entry.text);
            // toggle() checks against this set, so a key it accepts is one that save() can find
            // again.
            m_keys.insert(k);
            rows.append({k, entry.text});
        }
        blocks.append({raw, title, kit::makeInitials(title), StarterCatalogue::colorIndex(category), rows});
    }
    m_categories->assign(blocks);
}

void StarterPickerModel::setStore(ProblemStore *store) {
    if (m_store == store)
        return;
    m_store = store;
    emit storeChanged();
}

QString StarterPickerModel::key(const QString &categoryRaw, const QString &text) {
    // No raw value contains the bar, so the first one in a key ends the category.
    return categoryRaw + QLatin1Char('|') + text;
}

QString StarterPickerModel::addText() const {
    const int n = total();
    if (n == 0)
        return QStringLiteral("Pick at least one");
    return QStringLiteral("Add ") + QString::number(n) + (n == 1 ? QStringLiteral(" problem") : QStringLiteral(" problems"));
}

int StarterPickerModel::countIn(const QString &categoryRaw) const {
    // Including the bar keeps a category from counting keys of another whose raw value merely
    // starts the same way.
    const QString prefix = categoryRaw + QLatin1Char('|');
    int n = 0;
    for (const QString &k : m_picked)
        if (k.startsWith(prefix))
            ++n;
    return n;
}

void StarterPickerModel::toggle(const QString &key) {
    if (!m_keys.contains(key))
        return;
    platform::Haptics::instance()->light();
    // remove() returns false when the key was not there, so one lookup decides between taking out
    // and putting in.
    if (!m_picked.remove(key))
        m_picked.insert(key);
    emit pickedChanged();
}

bool StarterPickerModel::save() {
    if (m_picked.isEmpty() || !m_store)
        return false;
    // Catalogue order within each category, whatever the order of the taps.
    QHash<StarterCategory, QStringList> map;
    for (const StarterCategory category : StarterCatalogue::allCategories()) {
        const QString raw = StarterCatalogue::rawValue(category);
        QStringList texts;
        for (const StarterEntry &entry : StarterCatalogue::entries(category))
            if (m_picked.contains(key(raw, entry.text)))
                texts.append(entry.text);
        // Categories without picks stay out of the map.
        if (!texts.isEmpty())
            map.insert(category, texts);
    }
    m_store->addStarterProblems(map);
    platform::Haptics::instance()->success();
    emit finished();
    return true;
}

void StarterPickerModel::skip() {
    // Without a store there is nobody to mark, but the picker still asks to close.
    if (m_store)
        m_store->markOnboarded();
    emit finished();
}

}  // namespace problems
