// The proof log and a proof's details over a real problems store.
#include "../problems/StoreFixture.h"
#include "ProofScreenFixture.h"
#include "problems/ProblemStore.h"
#include "proof/ProofLogModel.h"

#include <QAbstractItemModelTester>

using namespace proof;
using problems::ProofMedia;

// Each test gets a new store from init() and fills it through logProof(), which takes the whole
// way of a proof: section, problem, pick, files, submit. The models are first checked directly in
// C++ and then the QML screen is loaded on the same store. Models made inside a test are gone
// before cleanup() destroys the store.
class TstProofLog : public QObject {
    Q_OBJECT
    StoreFixture fixture;
    ProofScreen screen;
    std::unique_ptr<problems::ProblemStore> store;

    // Logs one proof for the first problem of a new section, with `files` photo files, on `day`.
    QString logProof(const QDate &day, const QString &problem, int files, const QString &note = {}) {
        // The time is set before anything is stored, since the proof's day, and with it the
        // streak, follows from it. It stays at the last logged day afterwards.
        StoreFixture::setNow(QDateTime(day, QTime(18, 0)));
        const auto section = store->addSection(QStringLiteral("School"));
        store->addProblems(problem, section.id);
        // The section is read again because the value returned by addSection() was taken before
        // the problem was added. It is a copy, so pick() gets a problem that does not point into
        // the data it may change.
        const auto stored = store->data().sections.last();
        store->pick(stored.problems.first(), stored);
        QList<ProofMedia> media;
        for (int i = 0; i < files; ++i) {
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::green);
            QByteArray bytes;
            // QBuffer writes straight into `bytes`, so the encoded picture needs no temporary
            // file.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPEG");
            media.append({ProofMedia::Kind::Photo, *store->saveMedia(bytes, QStringLiteral("jpg"))});
        }
        // Reading currentPick relies on the pick() above. The two flags mark the proof as solved
        // and as checked by the AI.
        store->submitProof(*store->data().currentPick, note, media, true, true);
        // The new proof is the last one in the store, although the log lists it first. Its id is
        // returned in upper case without braces, the form the detail model and screen are given.
        return store->data().proofs.last().id.toString(QUuid::WithoutBraces).toUpper();
    }

private slots:
    void initTestCase() {
        StoreFixture::setUpProcess();
        screen.setUpProcess(this);
    }
    void init() {
        fixture.setUp();
        store = std::make_unique<problems::ProblemStore>(QStringLiteral("local-log"));
    }
    void cleanup() {
        // The store goes before the fixture takes down what lies beneath it.
        store.reset();
        fixture.tearDown();
    }

    // A store without proofs gives zeros everywhere, and the screen shows its empty state instead
    // of rows.
    void emptyLog() {
        ProofLogModel log;
        log.setStore(store.get());
        QCOMPARE(log.rowCount(), 0);
        QCOMPARE(log.solvedCount(), 0);
        QCOMPARE(log.proofCount(), 0);
        QCOMPARE(log.streak(), 0);
        QVERIFY(screen.show(QStringLiteral("ProofLogView.qml"), {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store.get())}}));
        QTRY_VERIFY(screen.find(QStringLiteral("emptyLog")));
        screen.finish();
    }

    // Newest first; the date line counts the files with "proof" or "proofs"; rows follow
    // the store.
    void rowsNewestFirst() {
        ProofLogModel log;
        // The tester is attached before the store, so it watches each row arriving and fails the
        // test if the model's signals and its row count disagree.
        QAbstractItemModelTester tester(&log);
        log.setStore(store.get());
        logProof(QDate(2026, 1, 12), QStringLiteral("Monday's problem"), 0);
        logProof(QDate(2026, 1, 13), QStringLiteral("Tuesday's problem"), 1);
        logProof(QDate(2026, 1, 14), QStringLiteral("Wednesday's problem"), 3);
        QCOMPARE(log.rowCount(), 3);
        const auto row = [&](int r, int role) { return log.data(log.index(r), role).toString(); };
        QCOMPARE(row(0, ProofLogModel::ProblemTextRole), QStringLiteral("Wednesday's problem"));
        QVERIFY(row(0, ProofLogModel::DateLineRole).endsWith(QStringLiteral(" · 3 proofs")));
        QVERIFY(row(1, ProofLogModel::DateLineRole).endsWith(QStringLiteral(" · 1 proof")));
        QVERIFY(row(2, ProofLogModel::DateLineRole).endsWith(QStringLiteral(" · 0 proofs")));
        // This counts proofs, not files: the three proofs hold 0, 1 and 3 files, four in all.
        QCOMPARE(log.proofCount(), 3);
        QCOMPARE(log.solvedCount(), 3);
        // The three proofs are on consecutive days and the clock still stands at the last of them,
        // so the streak is 3.
        QCOMPARE(log.streak(), 3);
        QVERIFY(screen.show(QStringLiteral("ProofLogView.qml"), {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store.get())}}));
        QTRY_VERIFY(screen.find(QStringLiteral("proofRow")));
        QVERIFY(!screen.find(QStringLiteral("emptyLog")));
        screen.finish();
    }

    void detailShowsFilesAndMissingOnes() {
        const QString id = logProof(QDate(2026, 1, 14), QStringLiteral("Homework"), 2, QStringLiteral("Did it."));
        const auto &entry = store->data().proofs.last();
        // Only the file is deleted. The proof still lists both media, which is why two items are
        // expected below, the second one as missing.
        store->deleteMedia({entry.media[1].fileName});
        ProofDetailModel detail;
        detail.setStore(store.get());
        detail.setProofID(id);
        QVERIFY(detail.found());
        QCOMPARE(detail.note(), QStringLiteral("Did it."));
        const kit::RecordList *items = detail.items();
        QCOMPARE(items->count(), 2);
        QCOMPARE(items->at<ProofFile>(0).kind, QStringLiteral("photo"));
        QVERIFY(items->at<ProofFile>(0).url.isLocalFile());
        QCOMPARE(items->at<ProofFile>(1).kind, QStringLiteral("missing"));
        QCOMPARE(items->at<ProofFile>(1).text,
                 QStringLiteral("This photo isn't on this phone anymore (app was reinstalled)."));
        // The wording for a video is asked for directly, as the proof above holds photos only.
        QCOMPARE(ProofDetailModel::missingText(ProofMedia::Kind::Video),
                 QStringLiteral("This video isn't on this phone anymore (app was reinstalled)."));

        QVERIFY(screen.show(QStringLiteral("ProofDetailView.qml"),
                            {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store.get())},
                             {QStringLiteral("proofID"), id}}));
        QTRY_VERIFY(screen.find(QStringLiteral("missingFile")));
        QVERIFY(screen.find(QStringLiteral("noteCard")));
        screen.finish();
    }

    // An id that the store doesn't know leaves the model empty instead of failing. The screen is
    // then opened with the real id: a proof without a note shows its problem but no note card.
    void unknownOrEmptyNote() {
        const QString id = logProof(QDate(2026, 1, 14), QStringLiteral("Homework"), 0);
        ProofDetailModel detail;
        detail.setStore(store.get());
        detail.setProofID(QUuid::createUuid().toString());
        QVERIFY(!detail.found());
        QCOMPARE(detail.items()->count(), 0);
        QVERIFY(screen.show(QStringLiteral("ProofDetailView.qml"),
                            {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store.get())},
                             {QStringLiteral("proofID"), id}}));
        // Waiting for the problem first makes the next line meaningful: the note card is absent
        // from a loaded screen, not from one still being built.
        QTRY_VERIFY(screen.find(QStringLiteral("detailProblem")));
        QVERIFY(!screen.find(QStringLiteral("noteCard")));
        screen.finish();
    }
};

// The QML screens need a GUI application, so the guiless variant would not do.
QTEST_MAIN(TstProofLog)
#include "tst_prooflog.moc"
