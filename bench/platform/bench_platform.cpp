// Cost of a settings write (atomic save under the lock file) and read, of an atomic 1 MB
// document write, and of queueing a keychain mirror (the caller's side only). Prints medians
// in microseconds; a frame at 60 Hz has 16 667. Run inside a session with a Secret Service
// to include the keyring's side of the mirror.
#include "platform/data/UserFolder.h"
#include "platform/secrets/Keychain.h"
#include "platform/settings/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

template <typename Work>
double medianMicros(int runs, Work work) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work(i);
        times.append(t.nsecsElapsed() / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    platform::SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    for (int i = 0; i < 50; ++i)
        store.setValue(QStringLiteral("key.") + QString::number(i), i);

    const double write = medianMicros(200, [&](int i) { store.setValue(QStringLiteral("calc.weight"), 70.0 + i); });
    const double read = medianMicros(2000, [&](int) { (void)store.doubleValue(QStringLiteral("calc.weight")); });
    const QByteArray doc(1024 * 1024, 'x');
    const double docWrite = medianMicros(50, [&](int) {
        platform::writeFileAtomic(dir.filePath(QStringLiteral("data.json")), doc);
    });
    const double mirror = medianMicros(200, [&](int i) {
        platform::Keychain::mirror(doc.left(1000 + i), QStringLiteral("bench.mirror"));
    });
    QElapsedTimer flush;
    flush.start();
    platform::Keychain::flush();
    const qint64 flushMs = flush.elapsed();
    platform::Keychain::remove(QStringLiteral("bench.mirror"));

    std::printf("settings write (51 keys)  %8.0f us\n", write);
    std::printf("settings read             %8.1f us\n", read);
    std::printf("atomic write, 1 MB        %8.0f us\n", docWrite);
    std::printf("keychain mirror (caller)  %8.1f us\n", mirror);
    std::printf("keychain flush            %8lld ms\n", static_cast<long long>(flushMs));
    return 0;
}
