/*
 * Renders clock times from a stored pattern, and keeps such styles in one process-wide JSON object
 * backed by a cache file. remembered() and remember() both load the file on first use, under the
 * mutex; remember() changes the object at once and leaves writing the whole of it to save().
 * format() touches none of that shared state: it walks the pattern from left to right and gives up
 * at the first thing it cannot render.
 */
#include "platform/TimeStyle.h"

#include "platform/AfterFirstFrame.h"
#include "platform/UserFolder.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <mutex>

namespace platform {

namespace {

// Builds the number from its last digit backwards, then pads with the zero digit: 7 at width 2
// gives "07", 12 at width 1 stays "12". `value` must not be negative and `digits` must hold ten
// units, which format() checks first.
QString number(int value, int width, const QString &digits) {
    QString out;
    do {
        out.prepend(digits.at(value % 10));
        value /= 10;
    } while (value > 0);
    while (out.size() < width)
        out.prepend(digits.at(0));
    return out;
}

QString cachePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/time-styles.json");
}

struct Remembered {
    std::mutex mutex;
    bool read = false;
    QJsonObject styles;  // key -> {pattern, am, pm, digits}
};

Remembered &rememberedStyles() {
    static Remembered r;
    return r;
}

// Call with the mutex held.
void readOnce(Remembered &r) {
    if (r.read)
        return;
    // Set before the read, so a missing or broken file is not tried again; it just leaves `styles`
    // empty.
    r.read = true;
    const QString path = cachePath();
    if (const std::optional<QByteArray> bytes = path.isEmpty() ? std::nullopt : readFile(path))
        r.styles = QJsonDocument::fromJson(*bytes).object();
}

// Takes the mutex itself, so the caller must not hold it. The bytes are copied under the lock and
// written after it is released, so a slow disk does not block lookups.
void save() {
    QByteArray bytes;
    {
        Remembered &r = rememberedStyles();
        std::lock_guard lock(r.mutex);
        bytes = QJsonDocument(r.styles).toJson(QJsonDocument::Compact);
    }
    const QString path = cachePath();
    if (!path.isEmpty() && ensurePrivateDir(path.section(QLatin1Char('/'), 0, -2)))
        writeFileAtomic(path, bytes);  // a cache: a failed write costs the next start ICU, nothing else
}

}  // namespace

std::optional<QString> TimeStyle::format(QTime time) const {
    if (!time.isValid() || digits.size() != 10)
        return std::nullopt;
    const int hour = time.hour();
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text; two quotes stand for one, inside quotes or out.
            if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                out += c;
                i += 2;
                continue;
            }
            // Copies up to the closing quote, turning a doubled one into a single: 'o''clock'
            // gives o'clock. If the loop runs off the end, no closing quote was found.
            for (++i; i < pattern.size(); ++i) {
                if (pattern.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        ++i;
                        continue;
                    }
                    break;
                }
                out += pattern.at(i);
            }
            if (i >= pattern.size())
                return std::nullopt;  // an unclosed quote
            ++i;
            continue;
        }
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))) {
            out += c;
            ++i;
            continue;
        }
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern.at(i + n) == c)
            ++n;
        i += n;
        // Numbers come in one or two letters, so "hhh" is refused; a run of "a" has its own limit
        // below.
        if (n > 2 && c != QLatin1Char('a'))
            return std::nullopt;
        switch (c.unicode()) {
        // The four hour letters differ at the edges: 00:05 gives 12, 0, 0 and 24 for h, H, K and
        // k, while 12:05 gives 12, 12, 0 and 12.
        case 'h': out += number(hour % 12 == 0 ? 12 : hour % 12, int(n), digits); break;
        case 'H': out += number(hour, int(n), digits); break;
        case 'K': out += number(hour % 12, int(n), digits); break;
        case 'k': out += number(hour == 0 ? 24 : hour, int(n), digits); break;
        case 'm': out += number(time.minute(), int(n), digits); break;
        case 'a':
            if (n > 3)
                return std::nullopt;  // the wide and narrow forms are other texts
            out += hour < 12 ? am : pm;
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::optional<TimeStyle> TimeStyle::remembered(const QString &key) {
    Remembered &r = rememberedStyles();
    std::lock_guard lock(r.mutex);
    readOnce(r);
    const QJsonValue v = r.styles.value(key);
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    TimeStyle s{o.value(QLatin1String("pattern")).toString(), o.value(QLatin1String("am")).toString(),
                o.value(QLatin1String("pm")).toString(), o.value(QLatin1String("digits")).toString()};
    // Missing or non-string values read as empty texts, so a damaged entry counts as not
    // remembered. Empty day-period texts are let through.
    if (s.pattern.isEmpty() || s.digits.size() != 10)
        return std::nullopt;
    return s;
}

void TimeStyle::remember(const QString &key, const TimeStyle &style) {
    {
        Remembered &r = rememberedStyles();
        std::lock_guard lock(r.mutex);
        readOnce(r);
        const QJsonObject o{{QStringLiteral("pattern"), style.pattern},
                            {QStringLiteral("am"), style.am},
                            {QStringLiteral("pm"), style.pm},
                            {QStringLiteral("digits"), style.digits}};
        // An unchanged style schedules no write. The lock ends with this block, before the direct
        // save() below, which would otherwise deadlock on the same mutex.
        if (r.styles.value(key) == o)
            return;
        r.styles.insert(key, o);
    }
    // Written on the main thread once the first frame is on screen.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { AfterFirstFrame::run(save); }, Qt::QueuedConnection);
    else
        save();
}

}  // namespace platform
