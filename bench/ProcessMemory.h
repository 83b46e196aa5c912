#pragma once
// The memory of a process and of every process below it (Chromium's helpers for the 3D
// card), as /proc sees it from outside, for the benchmarks that watch the app's memory.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMultiHash>
#include <cstdio>
#include <utility>

namespace bench {

// A "Key: value kB" field of a /proc file, in kB; 0 when missing.
inline long long procField(const QString &file, const QByteArray &key) {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

struct ProcessMemory {
    qint64 pid = 0;
    QByteArray kind;  // "app", a Chromium helper's --type, "renderer" for a page's process
    long long rssKb = 0, pssKb = 0, anonKb = 0, privateDirtyKb = 0;
};

struct TreeMemory {
    long long rssKb = 0, pssKb = 0, anonKb = 0;
    int processes = 0;
};

// The kind of a process below the app: Chromium's helpers by their --type; a page's renderer
// is forked by the zygote and keeps its command line, so it is told by its parent.
inline QByteArray helperKind(qint64 pid, const QByteArray &parentKind) {
    if (parentKind.startsWith("zygote"))
        return QByteArrayLiteral("renderer");
    QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
    const QByteArray line = cmd.open(QIODevice::ReadOnly) ? cmd.readAll() : QByteArray();
    const int type = line.indexOf("--type=");
    return type < 0 ? QByteArrayLiteral("other") : line.mid(type + 7, line.indexOf('\0', type) - type - 7);
}

// Every process of the tree under `app` (itself first, kind "app").
inline QList<ProcessMemory> processTree(qint64 app) {
    QMultiHash<qint64, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!ok || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 1)
            children.insert(f[1].toLongLong(), pid);
    }
    QList<ProcessMemory> out;
    QList<std::pair<qint64, QByteArray>> todo{{app, QByteArray()}};
    while (!todo.isEmpty()) {
        const auto [pid, parentKind] = todo.takeFirst();
        ProcessMemory m;
        m.pid = pid;
        m.kind = pid == app ? QByteArrayLiteral("app") : helperKind(pid, parentKind);
        const QString rollup = QStringLiteral("/proc/%1/smaps_rollup").arg(pid);
        m.rssKb = procField(rollup, "Rss:");
        m.pssKb = procField(rollup, "Pss:");
        m.anonKb = procField(rollup, "Anonymous:");
        m.privateDirtyKb = procField(rollup, "Private_Dirty:");
        if (m.rssKb > 0)  // a helper that is just starting or ending holds nothing yet
            out << m;
        for (qint64 child : children.values(pid))
            todo.append({child, m.kind});
    }
    return out;
}

inline TreeMemory summed(const QList<ProcessMemory> &tree) {
    TreeMemory t;
    for (const ProcessMemory &p : tree) {
        t.rssKb += p.rssKb;
        t.pssKb += p.pssKb;
        t.anonKb += p.anonKb;
        ++t.processes;
    }
    return t;
}

inline void printTree(const QList<ProcessMemory> &tree) {
    for (const ProcessMemory &p : tree)
        std::printf("  %-9s %7lld: resident %6.1f MB (anonymous %5.1f, files and shared %5.1f), proportional %6.1f MB, "
                    "private dirty %5.1f MB\n",
                    p.kind.constData(), static_cast<long long>(p.pid), p.rssKb / 1024.0, p.anonKb / 1024.0,
                    (p.rssKb - p.anonKb) / 1024.0, p.pssKb / 1024.0, p.privateDirtyKb / 1024.0);
    const TreeMemory t = summed(tree);
    std::printf("  all %d processes: resident %.1f MB (anonymous %.1f), proportional %.1f MB\n", t.processes,
                t.rssKb / 1024.0, t.anonKb / 1024.0, t.pssKb / 1024.0);
}

}  // namespace bench
