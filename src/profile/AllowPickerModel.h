#pragma once
// The always-open apps picker. The desktop has no family activity picker, so this lists
// what can be chosen here: the app categories, then the applications installed on this
// desktop (the .desktop files of the XDG data folders). Every tap writes the new selection
// through LockManager::setAllowedSelection, which stores it in the app group and re-applies
// the shield. Application tokens are desktop-file ids ("org.gnome.Calculator.desktop");
// category tokens are the category ids below. Chosen tokens that are no longer installed
// stay listed (by their token) so they can still be removed.
#include "lock/LockManager.h"
#include "platform/LockState.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace profile {

struct DesktopApp {
    QString id;    // desktop-file id: path under applications/ with "/" turned into "-"
    QString name;  // the Name in the user's language where the file has one
    QString icon;  // the icon's file, found as the desktop finds it; empty when none
    bool operator==(const DesktopApp &) const = default;
};

struct DesktopEntry {
    QString name;
    QString iconName;  // the Icon key: a theme icon name or an absolute path
};

namespace DesktopApps {
// The XDG data folders, most important first: $XDG_DATA_HOME (or ~/.local/share), then
// $XDG_DATA_DIRS (or /usr/local/share:/usr/share).
QStringList dataDirs();
// The applications in <dir>/applications of each folder, sorted by name; an id found in an
// earlier folder hides later ones. Entries marked NoDisplay or Hidden, entries of another
// Type and entries without a Name are left out.
QList<DesktopApp> installed(const QStringList &dataDirs);
// The [Desktop Entry] group of one file; absent when it is not a shown application. The
// name is the one for `language` ("nl_NL", "nl") when the file has it.
std::optional<DesktopEntry> shownEntry(const QByteArray &contents, const QString &language = QString());
std::optional<QString> shownName(const QByteArray &contents);
// The file of an icon: an absolute path as it is, else the largest of the icon themes' (the
// current theme, hicolor, Adwaita) under <dir>/icons, else <dir>/pixmaps; empty when none.
QString iconFile(const QString &iconName, const QStringList &dataDirs);
}  // namespace DesktopApps

struct AppCategory {
    QString token;
    QString name;
};
const QList<AppCategory> &appCategories();

class AllowPickerModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // The lock manager; another lock state lists the choices without a selection.
    Q_PROPERTY(platform::LockState *lock READ lockState WRITE setLockState NOTIFY lockChanged)
    // Where to look for applications; defaults to DesktopApps::dataDirs().
    Q_PROPERTY(QStringList dataDirs READ dataDirs WRITE setDataDirs NOTIFY dataDirsChanged)
    // The lock manager's words for the selection.
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)
public:
    enum Role { TokenRole = Qt::UserRole + 1, NameRole, KindRole, SelectedRole, IconRole };

    explicit AllowPickerModel(QObject *parent = nullptr);

    platform::LockState *lockState() const { return m_lockState; }
    void setLockState(platform::LockState *lock);
    QStringList dataDirs() const { return m_dataDirs; }
    void setDataDirs(const QStringList &dirs);

    QString summary() const { return m_lock ? m_lock->allowSummary() : QString(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Adds the row's token to the selection or takes it out.
    Q_INVOKABLE void toggle(int row);

signals:
    void lockChanged();
    void dataDirsChanged();
    void summaryChanged();

private:
    struct Row {
        QString token;
        QString name;
        bool category = false;
        QString icon;  // file path of an application's icon
    };
    void rebuild();
    bool isSelected(const Row &row) const;

    QPointer<platform::LockState> m_lockState;
    QPointer<lock::LockManager> m_lock;  // when the lock state is the real manager
    QStringList m_dataDirs;
    QList<DesktopApp> m_installed;
    QList<Row> m_rows;
};

}  // namespace profile
