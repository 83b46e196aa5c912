// Problem store at the size of a long-time user: 200 sections, 5,000 problems and 3,000
// proofs. Measures decoding and encoding, loading a store, and single operations including
// their atomic save and the keychain copy (which must not wait on the keyring).
//
// Runs in a private data folder; the keychain is the real one (the copy goes through the
// write-behind queue). Usage: bench_store [rounds]
#include "BigDocument.h"
#include "platform/data/UserFolder.h"
#include "platform/secrets/Keychain.h"
#include "platform/time/Clock.h"
#include "problems/ProblemStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

using namespace problems;

namespace {

using bench::bigDocument;

struct Figures {
    double median, worst;
};

// Runs the work once a round and times all of it, set-up included. The round number is passed in
// so that the work can vary its input or prepare something in round 0. `rounds` must be at least
// 1, since the figures are read from a list that would otherwise be empty.
Figures measure(int rounds, const std::function<void(int)> &work) {
    QList<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        work(i);
        ms.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // An even count takes the upper of the two middle values: 30 rounds give index 15, the 16th
    // fastest.
    return {ms[ms.size() / 2], ms.last()};
}

void report(const char *what, Figures f) {
    std::printf("%-44s median %7.2f ms   worst %7.2f ms\n", what, f.median, f.worst);
}

}  // namespace

int main(int argc, char **argv) {
    // Declared first so that it is destroyed last: the folder must outlive the stores that work in
    // it.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench-store"));
    // atoi gives 0 for text that is no number, and max lifts that to the one round measure()
    // needs.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    const QString user = QStringLiteral("local-BENCH000-0000-4000-8000-000000000000");

    const UserData doc = bigDocument();
    const QByteArray bytes = *doc.encode();
    std::printf("document: %lld sections, 5000 problems, %lld proofs, %.2f MB\n",
                static_cast<long long>(doc.sections.size()), static_cast<long long>(doc.proofs.size()),
                bytes.size() / 1e6);
    report("encode", measure(rounds, [&](int) { doc.encode(); }));
    report("decode", measure(rounds, [&](int) { UserData::decode(bytes); }));
    const QString scratch = home.filePath(QStringLiteral("scratch.json"));
    // A yardstick for the store operations below, whose times include a save of a document about
    // this large.
    report("atomic write of the bytes alone", measure(rounds, [&](int) { platform::writeFileAtomic(scratch, bytes); }));

    {
        // The block ends this store before its data.json is replaced, so no store holding the old
        // content is alive when the large document goes in.
        ProblemStore seed(user);  // creates the folder
    }
    platform::writeFileAtomic(platform::applicationSupportDir() + QStringLiteral("/users/") + user
                                  + QStringLiteral("/data.json"), bytes);
    report("load (construct the store)", measure(std::min(rounds, 10), [&](int) { ProblemStore s(user); }));

    // One store serves all the measurements from here on, so changes add up: the problems added
    // first are still there when the later operations save.
    ProblemStore store(user);
    const QUuid sectionID = store.data().sections[100].id;
    report("addProblems + save", measure(rounds, [&](int i) {
        store.addProblems(QStringLiteral("New problem %1").arg(i), sectionID);
    }));
    // Indexes 0 to 24 exist because the section starts with 25 problems. As 25 is odd, round 25
    // comes back to index 0 with the opposite flag of round 0.
    report("setSolved + save", measure(rounds, [&](int i) {
        store.setSolved(i % 2 == 0, store.data().sections[100].problems[i % 25].id, sectionID);
    }));
    // The order matters: submitProof is given the current pick, which is dereferenced and so must
    // have been set by pick.
    report("pick + submitProof (two saves)", measure(rounds, [&](int i) {
        store.pick(store.data().sections[100].problems[i % 25], store.data().sections[100]);
        store.submitProof(*store.data().currentPick, QStringLiteral("note"), {}, false, true);
    }));
    // The goal is set inside round 0, so that round carries an extra call, which can show in the
    // worst figure but hardly in the median.
    report("checkInSavings + save", measure(rounds, [&](int i) {
        if (i == 0)
            store.setSavingsGoal(QStringLiteral("Bike"), 10, GoalPeriod::Week, QStringLiteral("€"), 300.0);
        store.checkInSavings(i % 2 == 0);
    }));
    report("streak (query)", measure(rounds, [&](int) { store.streak(); }));
    report("workedDays (query)", measure(rounds, [&](int) { store.workedDays(); }));

    QElapsedTimer flush;
    flush.start();
    platform::Keychain::flush();
    std::printf("keychain flush at exit: %.2f ms\n", flush.nsecsElapsed() / 1e6);
    return 0;
}
