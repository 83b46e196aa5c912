/*
 * Sets up the section screen in its different states: a sample store, a model bound to one section
 * of it, and a fixed object in place of the speech recogniser. Most states share one set of six
 * problems and differ in a last call on the model. The two long-text states use another user,
 * whose file is edited directly before the final store opens it. Models get their store and
 * section first, because the calls that open or edit a problem name it by id.
 */
#include "app/dev/previews/problems/SectionPreviews.h"

#include "platform/data/DocumentFile.h"
#include "platform/data/UserFolder.h"
#include "problems/ProblemStore.h"
#include "problems/SectionDetailModel.h"

namespace problems::SectionPreviews {

namespace {

// Stands in for the recogniser with fixed values; it never records anything.
QObject *stillRecognizer(QObject *owner, bool recording, const QString &transcript, const QString &error) {
    // A plain QObject takes these as dynamic properties, readable by name. They have no change
    // signals, so they are set before the object is handed over.
    auto *r = new QObject(owner);
    r->setProperty("isRecording", recording);
    r->setProperty("transcript", transcript);
    r->setProperty("errorMessage", error);
    return r;
}

// Returns the section as it was when added, without the problems that follow. Callers use its id
// to find the current content.
ProblemSection sampleSection(ProblemStore *store, bool empty) {
    store->markOnboarded();
    store->addSection(QStringLiteral("School & Study"));
    const ProblemSection s = store->addSection(QStringLiteral("Sleep"));
    if (empty)
        return s;
    // The text holds one problem per line. The code below counts on six, in this order, as p[0] to
    // p[5].
    store->addProblems(QStringLiteral("I stay up too late on my phone\n"
                                      "My phone keeps me awake at night\n"
                                      "I hit snooze five times and then rush to school without breakfast\n"
                                      "I drink energy drinks after 6 pm\n"
                                      "I nap too long after school\n"
                                      "I can't fall asleep before a test"),
                       s.id);
    // Reads the section again by id, since `s` was copied before the problems were added. The
    // fallback names its type because all returns of a lambda must agree.
    const auto problems = [&] {
        for (const ProblemSection &x : store->data().sections)
            if (x.id == s.id)
                return x.problems;
        return QList<Problem>();
    };
    const QList<Problem> p = problems();
    // Worked three times, then picked again today, with a plan: every badge at once.
    for (int i = 0; i < 3; ++i) {
        // The pick has to come first: submitProof is given the current pick, which is dereferenced
        // without a test.
        store->pick(p[1], s);
        store->submitProof(*store->data().currentPick, QString(), {}, false, true);
    }
    store->updateNotes(QStringLiteral("Phone charges in the kitchen from 22:00. Alarm clock instead."), p[1].id, s.id);
    store->pick(p[0], s);
    store->pick(p[1], s);
    store->updateNotes(QStringLiteral("Water and fruit on the desk."), p[3].id, s.id);
    // p[2] gets one proof, then p[1] is picked again so that it ends as the current pick. p[0] was
    // picked without a proof, and p[3] has only notes.
    store->pick(p[2], s);
    store->submitProof(*store->data().currentPick, QString(), {}, false, true);
    store->pick(p[1], s);
    // Solving the last two leaves four open problems and gives the solved list something to show.
    store->setSolved(true, p[4].id, s.id);
    store->setSolved(true, p[5].id, s.id);
    return s;
}

}  // namespace

ProblemStore *storeWithLongProblem(const QString &userID, QObject *owner) {
    // Goes through the store as a short problem and is swapped for the long text afterwards. It is
    // plain ASCII without quotes or backslashes, so JSON stores it unchanged and the byte search
    // finds it.
    const QString marker = QStringLiteral("LONG-PROBLEM-TEXT");
    {
        // The scope ends this store before the file is read and rewritten, so it cannot work on
        // the file at the same time.
        ProblemStore seed(userID);
        seed.markOnboarded();
        const ProblemSection s = seed.addSection(QStringLiteral("Sleep"));
        seed.addProblems(marker + QStringLiteral("\nI nap too long after school\nI can't fall asleep before a test"), s.id);
        seed.pick(seed.data().sections.first().problems.first(), seed.data().sections.first());
    }
    // Today the store takes no such text: write it into the file, as a paste once stored it.
    QString text;
    // The phrase is 51 characters long, so 1961 copies give 100011 and truncate cuts the last 11.
    // It has nothing that JSON would need to escape, so the file stays valid after the swap.
    const QString words = QStringLiteral("I scroll in bed until late and then I cannot sleep ");
    while (text.size() < 100000)
        text += words;
    text.truncate(100000);
    const platform::DocumentFile file(userID, QStringLiteral("data.json"), QStringLiteral("problems."));
    QByteArray bytes = file.readFile().value_or(QByteArray());
    // Replaces all occurrences, so a copy of the text stored with the pick would change too.
    bytes.replace(marker.toUtf8(), text.toUtf8());
    platform::writeFileAtomic(file.filePath(), bytes);
    // Created last, so that it loads the edited file.
    return new ProblemStore(userID, owner);
}

QVariantMap section(QObject *owner, Section state) {
    if (state == Section::LongText || state == Section::SheetLongText) {
        ProblemStore *store = storeWithLongProblem(QStringLiteral("local-screenshot-long"), owner);
        const ProblemSection s = store->data().sections.first();
        auto *model = new SectionDetailModel(owner);
        model->setStore(store);
        model->setSectionID(s.id.toString(QUuid::WithoutBraces));
        model->setRecognizer(stillRecognizer(owner, false, QString(), QString()));
        // The long problem is the first line of the seed text, hence the first problem of the
        // section.
        if (state == Section::SheetLongText)
            model->openProblem(s.problems.first().id.toString(QUuid::WithoutBraces));
        return {{QStringLiteral("store"), QVariant::fromValue(store)},
                {QStringLiteral("sectionID"), s.id.toString(QUuid::WithoutBraces)},
                {QStringLiteral("model"), QVariant::fromValue(model)}};
    }
    auto *store = new ProblemStore(QStringLiteral("local-screenshot-section"), owner);
    const ProblemSection s = sampleSection(store, state == Section::Empty);
    // Looked up again for the same reason as in sampleSection. The list stays empty for the Empty
    // state.
    QList<Problem> problems;
    for (const ProblemSection &x : store->data().sections)
        if (x.id == s.id)
            problems = x.problems;

    auto *model = new SectionDetailModel(owner);
    model->setStore(store);
    model->setSectionID(s.id.toString(QUuid::WithoutBraces));
    const bool dictating = state == Section::Dictating;
    // The transcript is empty in all states here; the dictated words are set as the model's draft
    // below.
    model->setRecognizer(stillRecognizer(owner, dictating, QString(),
                                         state == Section::Microphone
                                             ? QStringLiteral("Allow the Microphone in Settings → Steadfell to speak your problems.")
                                             : QString()));
    // The second problem is the one with proofs, notes and the current pick. The size test covers
    // the Empty state, which has no problems.
    const QString second = problems.size() > 1 ? problems[1].id.toString(QUuid::WithoutBraces) : QString();
    switch (state) {
    case Section::Solved: model->setShowSolved(true); break;
    case Section::Dictating: model->setDraft(QStringLiteral("I check my phone the moment I wake up")); break;
    case Section::Rename: model->beginRename(); break;
    case Section::Edit: model->beginEdit(second); break;
    case Section::Delete: model->askDeleteSection(); break;
    case Section::Sheet: model->openProblem(second); break;
    case Section::SheetGone:
        // The sheet is opened first and its problem deleted after, which leaves the model on a
        // problem the store no longer has. `problems` is a copy, so its id can still be read.
        model->openProblem(problems[0].id.toString(QUuid::WithoutBraces));
        store->deleteProblem(problems[0].id, s.id);
        break;
    // The remaining states are complete already through the store or the recogniser's values.
    default: break;
    }
    return {{QStringLiteral("store"), QVariant::fromValue(store)},
            {QStringLiteral("sectionID"), s.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("model"), QVariant::fromValue(model)}};
}

}  // namespace problems::SectionPreviews
