#include "platform/data/JsonDocument.h"
#include "platform/data/JsonWriter.h"
#include "platform/settings/Settings.h"

#include "platform/Logging.h"
#include "platform/data/DocumentStoreProblems.h"
#include "platform/data/UserFolder.h"
#include "platform/settings/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLockFile>
#include <QMutex>
#include <QPointer>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/stat.h>

// On disk every value is a one-member object naming its type, so that an integer stays
// distinct from a double and dates and bytes survive the round trip:
//   {"flag": {"bool": true}, "count": {"int": "3"}, "ratio": {"double": 1.0},
//    "at": {"date": "2024-01-02T03:04:05.678Z"}, "name": {"string": "x"},
//    "blob": {"data": "<base64>"}, "list": {"array": [...]}, "dict": {"map": {...}}}
// Integers are kept as text so that every 64-bit value survives; doubles that JSON cannot
// hold (infinities, NaN) as the texts "inf", "-inf" and "nan".

namespace platform {
namespace {

QJsonValue encode(const QVariant &v, bool *ok);

QJsonValue encodeDouble(double d) {
    if (std::isnan(d))
        return QStringLiteral("nan");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return d;
}

QJsonValue encode(const QVariant &v, bool *ok) {
    auto tagged = [](const char *tag, const QJsonValue &value) {
        QJsonObject o;
        o.insert(QLatin1String(tag), value);
        return QJsonValue(o);
    };
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return tagged("bool", v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return tagged("int", QString::number(v.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max())) {
            *ok = false;
            return {};
        }
        return tagged("int", QString::number(qint64(u)));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return tagged("double", encodeDouble(v.toDouble()));
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid()) {
            *ok = false;
            return {};
        }
        return tagged("date", t.toUTC().toString(Qt::ISODateWithMs));
    }
    case QMetaType::QString:
        return tagged("string", v.toString());
    case QMetaType::QByteArray:
        return tagged("data", QString::fromLatin1(v.toByteArray().toBase64()));
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QJsonArray a;
        const QVariantList list = v.toList();
        for (const QVariant &item : list) {
            a.append(encode(item, ok));
            if (!*ok)
                return {};
        }
        return tagged("array", a);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QJsonObject m;
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            m.insert(it.key(), encode(it.value(), ok));
            if (!*ok)
                return {};
        }
        return tagged("map", m);
    }
    default:
        *ok = false;
        return {};
    }
}

// An invalid QVariant when the stored form is not one we know.
QVariant decode(const QJsonValue &stored) {
    if (!stored.isObject())
        return {};
    const QJsonObject o = stored.toObject();
    if (o.size() != 1)
        return {};
    const QString tag = o.begin().key();
    const QJsonValue v = o.begin().value();
    if (tag == QLatin1String("bool") && v.isBool())
        return v.toBool();
    if (tag == QLatin1String("int") && v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    if (tag == QLatin1String("double")) {
        if (v.isDouble())
            return v.toDouble();
        const QString s = v.toString();
        if (s == QLatin1String("nan"))
            return std::numeric_limits<double>::quiet_NaN();
        if (s == QLatin1String("inf"))
            return std::numeric_limits<double>::infinity();
        if (s == QLatin1String("-inf"))
            return -std::numeric_limits<double>::infinity();
        return {};
    }
    if (tag == QLatin1String("date") && v.isString()) {
        const QDateTime t = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        return t.isValid() ? QVariant(t.toUTC()) : QVariant();
    }
    if (tag == QLatin1String("string") && v.isString())
        return v.toString();
    if (tag == QLatin1String("data") && v.isString()) {
        auto r = QByteArray::fromBase64Encoding(v.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return r ? QVariant(*r) : QVariant();
    }
    if (tag == QLatin1String("array") && v.isArray()) {
        QVariantList list;
        for (const QJsonValue &item : v.toArray()) {
            QVariant d = decode(item);
            if (!d.isValid())
                return {};
            list.append(d);
        }
        return list;
    }
    if (tag == QLatin1String("map") && v.isObject()) {
        QVariantMap map;
        const QJsonObject m = v.toObject();
        for (auto it = m.begin(); it != m.end(); ++it) {
            QVariant d = decode(it.value());
            if (!d.isValid())
                return {};
            map.insert(it.key(), d);
        }
        return map;
    }
    return {};
}

struct FileStamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool operator==(const FileStamp &) const = default;
};

FileStamp stampOf(const QString &path) {
    struct stat st {};
    FileStamp s;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

// Every store of the same file in this process, so that a write through one notifies all.
struct Registry {
    QMutex mutex;
    QMultiHash<QString, QPointer<SettingsStore>> stores;
    SettingsStore *standard = nullptr;
    SettingsStore *appGroup = nullptr;
    QString appGroupId;  // the configured group appGroup was opened for
    QList<SettingsStore *> earlierAppGroups;
};

// Never destroyed: the shared stores (and those opened for an earlier group) live as long as
// the process, whoever still holds them at exit.
Registry &registry() {
    static Registry *const r = new Registry;
    return *r;
}

QString normalPath(const QString &path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Every store of the file in this process hears of a write, saved or not (the value is in
// effect for this process either way).
void notifyStores(const QString &path, const QString &key) {
    QList<QPointer<SettingsStore>> stores;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        stores = r.stores.values(path);
    }
    for (const QPointer<SettingsStore> &s : stores) {
        if (s)
            emit s->changed(key);
    }
}

}  // namespace

struct SettingsStore::Impl {
    QString path;
    QString key;  // normalised path, the registry key
    mutable QMutex mutex;
    mutable QJsonObject raw;        // the file as last read
    mutable FileStamp stamp;        // of the file as last read
    // Writes that could not be saved yet, or wait for their pause (setValueSoon): kept for this
    // process on top of the file, and saved with the next successful write.
    QHash<QString, std::optional<QJsonValue>> unsaved;
    QTimer *saveTimer = nullptr;  // the pause of setValueSoon, in the store's thread

    // Why the file could not be read at the last look, or empty. While it cannot be read
    // nothing is written over it: writes are kept for this process and saved once it can.
    mutable QString unreadable;

    enum class Read { Values, Missing, Damaged, Unreadable };
    // The file's values; a damaged or unreadable file gives none.
    static Read readRaw(const QString &path, QJsonObject *values, QString *reason) {
        *values = {};
        const FileRead read = readWholeFile(path);
        if (read.status == FileRead::Unreadable) {
            *reason = read.reason;
            return Read::Unreadable;
        }
        if (read.status == FileRead::TooLarge)
            return Read::Damaged;
        if (read.status == FileRead::Missing || read.bytes.isEmpty())
            return Read::Missing;
        const std::optional<QJsonObject> doc = platform::parseJsonObject(read.bytes);
        if (!doc)
            return Read::Damaged;
        *values = *doc;
        return Read::Values;
    }

    // A damaged file is moved aside at once (under the lock file, so no writer of another
    // process is caught half-way) and the user is told where it went.
    void setAsideLocked(bool haveLockFile) const {
        QLockFile lock(path + QStringLiteral(".lock"));
        lock.setStaleLockTime(10000);
        if (!haveLockFile && !lock.tryLock(5000))
            return;  // the next look tries again
        QJsonObject values;
        QString reason;
        if (readRaw(path, &values, &reason) != Read::Damaged)
            return;  // another process mended it meanwhile
        const QString aside = setAsideDamaged(path);
        if (aside.isEmpty()) {
            const QString why = QStringLiteral("It is damaged and couldn't be moved aside");
            if (std::exchange(unreadable, why) != why)
                tellUnreadable();
            return;
        }
        qCWarning(lcSettings, "Settings: %s could not be read; moved aside to %s", qPrintable(path), qPrintable(aside));
        StoreProblems::instance()->reportDamaged(path, aside, meanwhile());
    }

    void tellUnreadable() const {
        qCWarning(lcSettings, "Settings: %s could not be read (%s); nothing is saved over it", qPrintable(path),
                  qPrintable(unreadable));
        StoreProblems::instance()->reportUnreadable(path, unreadable, meanwhile());
    }

    static QString meanwhile() {
        return QStringLiteral("The settings it held start from their defaults meanwhile.");
    }

    // Reads the file into `raw`; false (and told) when it is there but cannot be read.
    bool readLocked(bool haveLockFile = false) const {
        QString reason;
        Read read = readRaw(path, &raw, &reason);
        if (read == Read::Damaged) {
            setAsideLocked(haveLockFile);
            read = readRaw(path, &raw, &reason);
        }
        if (read == Read::Unreadable) {
            if (std::exchange(unreadable, reason) != reason)
                tellUnreadable();
            return false;
        }
        if (read == Read::Damaged)
            return false;  // could not be moved aside: told as unreadable
        if (!unreadable.isEmpty()) {
            unreadable.clear();
            StoreProblems::instance()->clear(QStringLiteral("unreadable:") + path);
        }
        return true;
    }

    void refreshLocked() const {
        const FileStamp now = stampOf(path);
        if (now == stamp && (now.exists || raw.isEmpty()))
            return;
        if (now.exists)
            readLocked();
        else
            raw = {};
        stamp = now;
    }

    QJsonValue storedLocked(const QString &k) const {
        refreshLocked();
        auto it = unsaved.constFind(k);
        if (it != unsaved.constEnd())
            return it.value() ? *it.value() : QJsonValue(QJsonValue::Undefined);
        return raw.value(k);
    }

    // Read-modify-write of the whole file under the lock file, so that writers in other
    // processes changing other keys are not lost. A write that leaves the file as it is (the
    // value is there already) does not rewrite it.
    bool writeLocked(const QList<std::pair<QString, std::optional<QJsonValue>>> &changes) {
        // What the file holds already (as last read, and unchanged on disk since) needs neither
        // the lock file nor a disk sync: most writes at the app's start are of this kind.
        if (unsaved.isEmpty() && unreadable.isEmpty()) {
            refreshLocked();
            const bool stored = std::all_of(changes.cbegin(), changes.cend(), [this](const auto &change) {
                return change.second ? raw.value(change.first) == *change.second : !raw.contains(change.first);
            });
            if (stored && unreadable.isEmpty())
                return true;
        }
        for (const auto &[k, value] : changes)
            unsaved.insert(k, value);
        const QFileInfo info(path);
        if (!ensurePrivateDir(info.absolutePath())) {
            qCWarning(lcSettings, "Settings: could not create the folder of %s", qPrintable(path));
            return false;
        }
        QLockFile lock(path + QStringLiteral(".lock"));
        lock.setStaleLockTime(10000);
        if (!lock.tryLock(5000)) {
            qCWarning(lcSettings, "Settings: could not lock %s", qPrintable(path));
            return false;
        }
        if (!readLocked(true))
            return false;  // kept for this process; the user was told
        const QJsonObject before = raw;
        QJsonObject current = before;
        for (auto it = unsaved.cbegin(); it != unsaved.cend(); ++it) {
            if (it.value())
                current.insert(it.key(), *it.value());
            else
                current.remove(it.key());
        }
        if (current != before) {
            QString error;
            if (!writeFileAtomic(path, platform::JsonWriter::write(current), &error)) {
                qCWarning(lcSettings, "Settings: could not save %s: %s", qPrintable(path), qPrintable(error));
                return false;
            }
        }
        unsaved.clear();
        raw = current;
        stamp = stampOf(path);
        return true;
    }
};

SettingsStore::SettingsStore(QString filePath, QObject *parent) : QObject(parent), d(new Impl) {
    d->path = std::move(filePath);
    d->key = normalPath(d->path);
    // Other processes (the intents) write the shared settings too.
    removeStaleTemporaries(d->path, 60);
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    r.stores.insert(d->key, QPointer<SettingsStore>(this));
}

SettingsStore::~SettingsStore() {
    if (d->saveTimer && d->saveTimer->isActive())
        flush();
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        for (auto it = r.stores.find(d->key); it != r.stores.end() && it.key() == d->key;) {
            if (it.value().isNull() || it.value().data() == this)
                it = r.stores.erase(it);
            else
                ++it;
        }
    }
    delete d;
}

SettingsStore &SettingsStore::standard() {
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    if (!r.standard) {
        const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/settings.json");
        lock.unlock();
        auto *store = new SettingsStore(path);
        lock.relock();
        if (r.standard)
            delete store;  // lost a race with another thread
        else
            r.standard = store;
    }
    return *r.standard;
}

SettingsStore &SettingsStore::appGroup() {
    Registry &r = registry();
    const QString id = Config::get().appGroupId;
    QMutexLocker lock(&r.mutex);
    if (!r.appGroup || r.appGroupId != id) {
        lock.unlock();
        QString folder = appGroupFolder(id);
        if (folder.isEmpty()) {
            qCWarning(lcSettings, "Settings: the app group id is not usable as a folder name; using the app's folder");
            folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                + QStringLiteral("/group");
        }
        auto *store = new SettingsStore(folder + QStringLiteral("/settings.json"));
        lock.relock();
        if (r.appGroup && r.appGroupId == id) {
            delete store;  // lost a race with another thread
        } else {
            // A store opened for an earlier group is kept: references to it stay valid.
            if (r.appGroup)
                r.earlierAppGroups.append(r.appGroup);
            r.appGroup = store;
            r.appGroupId = id;
        }
    }
    return *r.appGroup;
}

QString SettingsStore::filePath() const {
    return d->path;
}

bool SettingsStore::contains(const QString &key) const {
    return value(key).isValid();
}

QVariant SettingsStore::value(const QString &key) const {
    QMutexLocker lock(&d->mutex);
    const QJsonValue stored = d->storedLocked(key);
    if (stored.isUndefined())
        return {};
    return decode(stored);
}

bool SettingsStore::boolValue(const QString &key) const {
    const QVariant v = value(key);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("yes") || s.toLongLong() != 0;
    }
    default:
        return false;
    }
}

qint64 SettingsStore::integerValue(const QString &key) const {
    const QVariant v = value(key);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double x = v.toDouble();
        if (!std::isfinite(x) || x >= 9.2233720368547758e18 || x < -9.2233720368547758e18)
            return 0;
        return qint64(x);  // truncates toward zero
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        return ok ? n : 0;
    }
    default:
        return 0;
    }
}

double SettingsStore::doubleValue(const QString &key) const {
    const QVariant v = value(key);
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
        return double(v.toLongLong());
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double x = v.toString().toDouble(&ok);
        return ok && std::isfinite(x) ? x : 0.0;
    }
    default:
        return 0.0;
    }
}

std::optional<QDateTime> SettingsStore::dateValue(const QString &key) const {
    const QVariant v = value(key);
    if (v.metaType().id() != QMetaType::QDateTime)
        return std::nullopt;
    return v.toDateTime();
}

std::optional<QString> SettingsStore::stringValue(const QString &key) const {
    const QVariant v = value(key);
    if (v.metaType().id() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QByteArray> SettingsStore::dataValue(const QString &key) const {
    const QVariant v = value(key);
    if (v.metaType().id() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toByteArray();
}

std::optional<QVariantList> SettingsStore::arrayValue(const QString &key) const {
    const QVariant v = value(key);
    if (v.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    return v.toList();
}

bool SettingsStore::setValue(const QString &key, const QVariant &value) {
    return setValues({{key, value}});
}

bool SettingsStore::remove(const QString &key) {
    return setValues({{key, QVariant()}});
}

namespace {

// The stored form of each value (none: removed); empty when one cannot be stored.
std::optional<QList<std::pair<QString, std::optional<QJsonValue>>>>
encodeChanges(const QList<std::pair<QString, QVariant>> &values) {
    QList<std::pair<QString, std::optional<QJsonValue>>> changes;
    for (const auto &[key, value] : values) {
        if (!value.isValid()) {
            changes.append({key, std::nullopt});
            continue;
        }
        bool ok = true;
        const QJsonValue encoded = encode(value, &ok);
        if (!ok) {
            qCWarning(lcSettings, "Settings: a value of type %s cannot be stored (key %s)", value.typeName(),
                      qPrintable(key));
            return std::nullopt;
        }
        changes.append({key, encoded});
    }
    return changes;
}

}  // namespace

bool SettingsStore::setValueSoon(const QString &key, const QVariant &value) {
    if (QThread::currentThread() != thread())
        return setValue(key, value);
    const auto changes = encodeChanges({{key, value}});
    if (!changes)
        return false;
    {
        QMutexLocker lock(&d->mutex);
        for (const auto &[k, v] : *changes)
            d->unsaved.insert(k, v);
    }
    if (!d->saveTimer) {
        d->saveTimer = new QTimer(this);
        d->saveTimer->setSingleShot(true);
        d->saveTimer->setInterval(saveDelayMs);
        connect(d->saveTimer, &QTimer::timeout, this, &SettingsStore::flush);
        // Nothing waits past the app's end or its leaving the front.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            connect(app, &QCoreApplication::aboutToQuit, this, &SettingsStore::flush);
            if (auto *gui = qobject_cast<QGuiApplication *>(app))
                connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                    if (state != Qt::ApplicationActive)
                        flush();
                });
        }
    }
    d->saveTimer->start();
    notifyStores(d->key, key);
    return true;
}

bool SettingsStore::flush() {
    if (d->saveTimer && QThread::currentThread() == thread())
        d->saveTimer->stop();
    QMutexLocker lock(&d->mutex);
    return d->unsaved.isEmpty() || d->writeLocked({});
}

void SettingsStore::flushAll() {
    QList<QPointer<SettingsStore>> stores;
    {
        Registry &r = registry();
        QMutexLocker lock(&r.mutex);
        stores = r.stores.values();
    }
    for (const QPointer<SettingsStore> &s : stores) {
        if (s)
            s->flush();
    }
}

bool SettingsStore::setValues(const QList<std::pair<QString, QVariant>> &values) {
    const auto encoded = encodeChanges(values);
    if (!encoded)
        return false;
    const auto &changes = *encoded;
    if (d->saveTimer && QThread::currentThread() == thread())
        d->saveTimer->stop();  // what waited is saved with this write
    bool saved;
    {
        QMutexLocker lock(&d->mutex);
        saved = d->writeLocked(changes);
    }
    for (const auto &change : std::as_const(changes))
        notifyStores(d->key, change.first);
    return saved;
}

}  // namespace platform
