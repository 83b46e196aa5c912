/*
 * Finds the installed desktop applications and offers them, after a fixed set of categories, as a
 * checkable list. installed() scans the data directories, parses each desktop file with
 * shownEntry() and resolves its icon with iconFile(). The model caches that scan and repeats it
 * only when the directories change. Check marks are not stored in the rows: isSelected() asks the
 * LockManager, and toggle() writes a changed selection back to it. The manager's
 * allowedSelectionChanged signal then leads to rebuild(), which refreshes the marks or replaces
 * the rows.
 */
#include "profile/AllowPickerModel.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QSet>
#include <QUrl>
#include <algorithm>

namespace profile {

namespace DesktopApps {

// The order is a priority: installed() lets the first directory that has an application win, so
// the user's own directory comes before the system ones.
QStringList dataDirs() {
    QStringList dirs;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    dirs << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home);
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    // A repeated directory keeps its first place and empty parts vanish:
    // "/usr/share::/opt/share:/usr/share" adds /usr/share and then /opt/share.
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
        // A backslash at the very end has no partner and stays as text. Otherwise the pair is
        // consumed together, so "My\sApp" becomes "My App" and a doubled backslash becomes a
        // single one.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        // Newlines and tabs become plain spaces too, which keeps a name on one line.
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

// Parses the text of a desktop file and returns its name and icon name, or nullopt when it is no
// application or is marked as not to be shown.
std::optional<DesktopEntry> shownEntry(const QByteArray &contents, const QString &language) {
    // Localised names to look for, most specific first: Name[nl_NL], then Name[nl].
    QStringList wanted;
    // An empty language or "C" leaves the list empty, so the plain Name is used. A language
    // without a country, such as "nl", adds one key only.
    if (!language.isEmpty() && language != QLatin1String("C")) {
        wanted << QStringLiteral("Name[%1]").arg(language);
        const QString lang = language.section(QLatin1Char('_'), 0, 0);
        if (lang != language)
            wanted << QStringLiteral("Name[%1]").arg(lang);
    }
    bool inEntry = false;
    QString name, type, icon;
    QHash<QString, QString> localised;
    bool noDisplay = false, hidden = false;
    for (const QByteArray &rawLine : contents.split('\n')) {
        // Trimming also removes the carriage return of files with CRLF line ends.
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
        // The split is at the first equals sign, so a value may contain more of them. A line
        // without one (-1) or with an empty key (0) is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Name") && name.isNull())
            name = unescape(value);
        else if (wanted.contains(key) && !localised.contains(key))
            localised.insert(key, unescape(value));
        else if (key == QLatin1String("Icon") && icon.isNull())
            icon = unescape(value);
        else if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("NoDisplay"))
            noDisplay = value == QLatin1String("true");
        else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    if (!inEntry && name.isNull())
        return std::nullopt;
    // The plain Name is required even if a localised one was found, and a missing Type fails like
    // a wrong one.
    if (type != QLatin1String("Application") || noDisplay || hidden || name.isEmpty())
        return std::nullopt;
    // The order of wanted decides, not the order in the file, and an empty translation falls
    // through to the next key or to the plain Name.
    for (const QString &key : std::as_const(wanted)) {
        if (!localised.value(key).isEmpty()) {
            name = localised.value(key);
            break;
        }
    }
    return DesktopEntry{name, icon};
}

std::optional<QString> shownName(const QByteArray &contents) {
    if (const std::optional<DesktopEntry> entry = shownEntry(contents))
        return entry->name;
    return std::nullopt;
}

// Resolves an icon name to an existing file, or returns an empty string. An absolute path is used
// as it is, if the file exists.
QString iconFile(const QString &iconName, const QStringList &dataDirs) {
    if (iconName.isEmpty())
        return {};
    if (QDir::isAbsolutePath(iconName))
        return QFileInfo(iconName).isFile() ? iconName : QString();
    // A name, never a path into another folder.
    if (iconName.contains(QLatin1Char('/')) || iconName.startsWith(QLatin1Char('.')))
        return {};
    QStringList themes;
    // The desktop's own icon theme first (known only to a GUI application).
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !QIcon::themeName().isEmpty())
        themes << QIcon::themeName();
    for (const QString &theme : {QStringLiteral("hicolor"), QStringLiteral("Adwaita")})
        if (!themes.contains(theme))
            themes << theme;
    static const QStringList sizes = {QStringLiteral("scalable"), QStringLiteral("512x512"), QStringLiteral("256x256"),
                                      QStringLiteral("128x128"), QStringLiteral("96x96"), QStringLiteral("64x64"),
                                      QStringLiteral("48x48"), QStringLiteral("32x32"), QStringLiteral("24x24"),
                                      QStringLiteral("16x16")};
    static const QStringList suffixes = {QStringLiteral(".svg"), QStringLiteral(".png")};
    // The theme is the outermost loop, so a small icon in a preferred theme beats a large one in a
    // later theme. Within one theme and directory the scalable folder and the larger sizes come
    // first.
    for (const QString &theme : std::as_const(themes)) {
        for (const QString &dir : dataDirs) {
            for (const QString &size : sizes) {
                for (const QString &suffix : suffixes) {
                    // The multi-argument arg() substitutes in a single pass, so a percent sign in
                    // the icon name is not taken for a placeholder. A result looks like
                    // /usr/share/icons/hicolor/48x48/apps/editor.png.
                    const QString path = QStringLiteral("%1/icons/%2/%3/apps/%4%5").arg(dir, theme, size, iconName, suffix);
                    if (QFileInfo(path).isFile())
                        return path;
                }
            }
        }
    }
    // Icons outside any theme come last, and only here is .xpm considered.
    for (const QString &dir : dataDirs) {
        for (const QString &suffix : {QStringLiteral(".svg"), QStringLiteral(".png"), QStringLiteral(".xpm")}) {
            const QString path = dir + QStringLiteral("/pixmaps/") + iconName + suffix;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return {};
}

QList<DesktopApp> installed(const QStringList &dataDirs) {
    const QString language = QLocale().name();
    QSet<QString> seen;
    QList<DesktopApp> apps;
    for (const QString &dir : dataDirs) {
        const QString root = QDir(dir).filePath(QStringLiteral("applications"));
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        // The iterator promises no order. Sorting makes the winner predictable if two files share
        // an id: "a-b.desktop" sorts before "a/b.desktop", and both have the id "a-b.desktop".
        files.sort();
        for (const QString &path : std::as_const(files)) {
            const QString id = QDir(root).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
            // A file earlier in the search path wins, hidden or not.
            if (seen.contains(id))
                continue;
            // The id is recorded before the file is read, so a hidden, unreadable or oversized
            // file still masks later ones with the same id. This is how a user's copy with
            // Hidden=true removes a system application.
            seen.insert(id);
            QFile file(path);
            // A file of exactly 1048576 bytes is still read; a larger one is skipped.
            if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly))
                continue;
            if (const std::optional<DesktopEntry> entry = shownEntry(file.readAll(), language))
                apps.append({id, entry->name, iconFile(entry->iconName, dataDirs)});
        }
    }
    // Being stable, the sort keeps applications with equal names in search-path order.
    std::stable_sort(apps.begin(), apps.end(), [](const DesktopApp &a, const DesktopApp &b) {
        return QString::localeAwareCompare(a.name, b.name) < 0;
    });
    return apps;
}

}  // namespace DesktopApps

// The first string of each pair is the token kept in the selection, the second the name shown.
// Changing a token would leave existing selections without a matching row.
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

// Setting the same state again returns early, which avoids a second connection to the same signal.
// A null state, or one that is not a LockManager, leaves m_lock null: the list still shows, but
// nothing is checked and toggle() does nothing.
void AllowPickerModel::setLockState(platform::LockState *state) {
    if (m_lockState == state)
        return;
    // Without this, the previous manager would go on triggering rebuilds of a model that no longer
    // reads from it.
    if (m_lock)
        disconnect(m_lock, nullptr, this, nullptr);
    m_lockState = state;
    m_lock = qobject_cast<lock::LockManager *>(state);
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

// Collects the rows in a local list first and compares it with the current one, so views are reset
// only when the set or order of rows differs.
void AllowPickerModel::rebuild() {
    QList<Row> rows;
    for (const AppCategory &c : appCategories())
        rows.append({c.token, c.name, true});
    QSet<QString> listedApps;
    for (const DesktopApp &app : std::as_const(m_installed)) {
        rows.append({app.id, app.name, false, app.icon});
        listedApps.insert(app.id);
    }
    // Allowed applications that the scan did not find get a row as well, with the token as name
    // and no icon. Otherwise such an entry would stay allowed with no row to uncheck it.
    if (m_lock) {
        const lockrules::ActivitySelection selection = m_lock->allowedSelection();
        for (const QString &token : selection.applicationTokens)
            if (!listedApps.contains(token))
                rows.append({token, token, false});
    }
    emit summaryChanged();
    // The size comparison must come first, since std::equal takes the length from rows alone and
    // would run past the end of a shorter m_rows.
    const bool sameRows = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const Row &a, const Row &b) { return a.token == b.token && a.category == b.category; });
    if (sameRows) {
        // Only the check marks moved: keep the list (and its scroll position) as it is.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {SelectedRole});
        return;
    }
    // m_rows may change only between these two calls, as views drop their indexes during a reset.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Queried afresh on each call, so a check mark follows the manager's current selection. Categories
// and applications are looked up in separate lists, so equal tokens of different kinds do not mix.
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
        // Rows of one kind are adjacent because rebuild() appends all categories before the first
        // application, so this text can serve as a section heading.
        return row.category ? QStringLiteral("Categories") : QStringLiteral("Apps");
    case SelectedRole:
        return isSelected(row);
    case IconRole:
        return row.icon.isEmpty() ? QString() : QUrl::fromLocalFile(row.icon).toString();
    }
    return {};
}

QHash<int, QByteArray> AllowPickerModel::roleNames() const {
    return {{TokenRole, "token"}, {NameRole, "name"}, {KindRole, "kind"}, {SelectedRole, "selected"}, {IconRole, "icon"}};
}

void AllowPickerModel::toggle(int row) {
    if (!m_lock || row < 0 || row >= m_rows.size())
        return;
    const Row &r = m_rows.at(row);
    lockrules::ActivitySelection selection = m_lock->allowedSelection();
    // This reference points into the local copy, so nothing reaches the manager before
    // setAllowedSelection().
    QStringList &list = r.category ? selection.categoryTokens : selection.applicationTokens;
    // removeAll() clears a token that is listed more than once in a single step.
    if (list.contains(r.token))
        list.removeAll(r.token);
    else
        list.append(r.token);
    // m_rows is not touched here; the update comes back through the manager's signal. That may
    // replace m_rows during this call, so r must not be used after it.
    m_lock->setAllowedSelection(selection);
}

}  // namespace profile
