#include "profile/AllowPickerModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace profile {

namespace DesktopApps {

QStringList dataDirs() {
    QStringList dirs;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    dirs << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home);
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &d : system.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!dirs.contains(d))
            dirs << d;
    return dirs;
}

namespace {
// The escapes a desktop-file string may hold.
QString unescape(const QString &value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out.append(QLatin1Char(' ')); break;
        case 'n': out.append(QLatin1Char(' ')); break;
        case 't': out.append(QLatin1Char(' ')); break;
        case 'r': break;
        default: out.append(next); break;
        }
    }
    return out.trimmed();
}
}  // namespace

std::optional<QString> shownName(const QByteArray &contents) {
    bool inEntry = false;
    QString name, type;
    bool noDisplay = false, hidden = false;
    for (const QByteArray &rawLine : contents.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (inEntry)
                break;  // the entry's group has ended
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Name") && name.isNull())
            name = unescape(value);
        else if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("NoDisplay"))
            noDisplay = value == QLatin1String("true");
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    if (!inEntry && name.isNull())
        return std::nullopt;
    if (type != QLatin1String("Application") || noDisplay || hidden || name.isEmpty())
        return std::nullopt;
    return name;
}

QList<DesktopApp> installed(const QStringList &dataDirs) {
    QSet<QString> seen;
    QList<DesktopApp> apps;
    for (const QString &dir : dataDirs) {
        const QString root = QDir(dir).filePath(QStringLiteral("applications"));
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString &path : std::as_const(files)) {
            const QString id = QDir(root).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            // A file earlier in the search path wins, hidden or not.
            if (seen.contains(id))
                continue;
            seen.insert(id);
            QFile file(path);
            if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly))
                continue;
            if (const std::optional<QString> name = shownName(file.readAll()))
                apps.append({id, *name});
        }
    }
    std::stable_sort(apps.begin(), apps.end(), [](const DesktopApp &a, const DesktopApp &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return apps;
}

}  // namespace DesktopApps

const QList<AppCategory> &appCategories() {
    static const QList<AppCategory> categories = {
        {QStringLiteral("social"), QStringLiteral("Social")},
        {QStringLiteral("games"), QStringLiteral("Games")},
        {QStringLiteral("entertainment"), QStringLiteral("Entertainment")},
        {QStringLiteral("creativity"), QStringLiteral("Creativity")},
        {QStringLiteral("education"), QStringLiteral("Education")},
        {QStringLiteral("health-fitness"), QStringLiteral("Health & Fitness")},
        {QStringLiteral("information-reading"), QStringLiteral("Information & Reading")},
        {QStringLiteral("productivity-finance"), QStringLiteral("Productivity & Finance")},
        {QStringLiteral("shopping-food"), QStringLiteral("Shopping & Food")},
        {QStringLiteral("travel"), QStringLiteral("Travel")},
        {QStringLiteral("utilities"), QStringLiteral("Utilities")},
        {QStringLiteral("other"), QStringLiteral("Other")},
    };
    return categories;
}

AllowPickerModel::AllowPickerModel(QObject *parent)
    : QAbstractListModel(parent), m_dataDirs(DesktopApps::dataDirs()) {
    m_installed = DesktopApps::installed(m_dataDirs);
    rebuild();
}

void AllowPickerModel::setLockObject(QObject *object) {
    auto *lock = qobject_cast<lock::LockManager *>(object);
    if (m_lock == lock)
        return;
    if (m_lock)
        disconnect(m_lock, nullptr, this, nullptr);
    m_lock = lock;
    if (m_lock)
        connect(m_lock, &lock::LockManager::allowedSelectionChanged, this, &AllowPickerModel::rebuild);
    emit lockChanged();
    rebuild();
}

void AllowPickerModel::setDataDirs(const QStringList &dirs) {
    if (dirs == m_dataDirs)
        return;
    m_dataDirs = dirs;
    m_installed = DesktopApps::installed(m_dataDirs);
    emit dataDirsChanged();
    rebuild();
}

void AllowPickerModel::rebuild() {
    QList<Row> rows;
    for (const AppCategory &c : appCategories())
        rows.append({c.token, c.name, true});
    QSet<QString> listedApps;
    for (const DesktopApp &app : std::as_const(m_installed)) {
        rows.append({app.id, app.name, false});
        listedApps.insert(app.id);
    }
    if (m_lock) {
        const lockrules::ActivitySelection selection = m_lock->allowedSelection();
        for (const QString &token : selection.applicationTokens)
            if (!listedApps.contains(token))
                rows.append({token, token, false});
    }
    emit summaryChanged();
    const bool sameRows = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const Row &a, const Row &b) { return a.token == b.token && a.category == b.category; });
    if (sameRows) {
        // Only the check marks moved: keep the list (and its scroll position) as it is.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

bool AllowPickerModel::isSelected(const Row &row) const {
    if (!m_lock)
        return false;
    const lockrules::ActivitySelection selection = m_lock->allowedSelection();
    return (row.category ? selection.categoryTokens : selection.applicationTokens).contains(row.token);
}

int AllowPickerModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AllowPickerModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case TokenRole:
        return row.token;
    case Qt::DisplayRole:
    case NameRole:
        return row.name;
    case KindRole:
        return row.category ? QStringLiteral("Categories") : QStringLiteral("Apps");
    case SelectedRole:
        return isSelected(row);
    }
    return {};
}

QHash<int, QByteArray> AllowPickerModel::roleNames() const {
    return {{TokenRole, "token"}, {NameRole, "name"}, {KindRole, "kind"}, {SelectedRole, "selected"}};
}

void AllowPickerModel::toggle(int row) {
    if (!m_lock || row < 0 || row >= m_rows.size())
        return;
    const Row &r = m_rows.at(row);
    lockrules::ActivitySelection selection = m_lock->allowedSelection();
    QStringList &list = r.category ? selection.categoryTokens : selection.applicationTokens;
    if (list.contains(r.token))
        list.removeAll(r.token);
    else
        list.append(r.token);
    m_lock->setAllowedSelection(selection);
}

}  // namespace profile
