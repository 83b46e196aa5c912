/*
 * Makes the properties for the proof sheet, the log, the detail screen and the milestone card.
 * Apart from longSheet(), which brings its own store, the screens that need one use sampleStore(),
 * which logs three proofs under a moved clock and then picks a problem for today. Both sheets go
 * through sheetOver(), which reads the pick from the store, so a problem must be picked before it
 * is called.
 */
#include "app/dev/previews/proof/Previews.h"

#include "app/dev/previews/problems/SectionPreviews.h"

#include "platform/LockState.h"
#include "platform/time/Clock.h"
#include "problems/ProblemStore.h"
#include "problems/TodayPick.h"
#include "proof/ProofCheckService.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQmlEngine>

namespace proof::Previews {

namespace {

using problems::ProblemStore;

// Draws a rounded box on a darker ground of the same colour and returns it as JPEG bytes. The box
// is centred: (800 - 480) / 2 = 160 and (600 - 360) / 2 = 120.
QByteArray samplePicture(const QColor &colour) {
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(colour.darker(170));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRect(160, 120, 480, 360), 40, 40);
    // The painter has to let go of the image before the image is encoded.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    return bytes;
}

// One user's store, filled once: three sections, today's pick, and three proofs on the three
// days before today (one of them with a photo that has gone missing).
ProblemStore *sampleStore(QObject *owner) {
    auto *store = new ProblemStore(QStringLiteral("local-proof-preview"), owner);
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    // Filling a store that already has sections would double them, along with their proofs and
    // photos.
    if (!store->data().sections.isEmpty())
        return store;
    const auto school = store->addSection(QStringLiteral("School"));
    store->addProblems(QStringLiteral("I never start my homework before 22:00\nI skip revising for tests"), school.id);
    const auto health = store->addSection(QStringLiteral("Health & Sleep"));
    store->addProblems(QStringLiteral("I scroll in bed until 1 am"), health.id);
    const auto friends = store->addSection(QStringLiteral("Friends"));
    store->addProblems(QStringLiteral("I never reply to my friends' messages and they think I don't care about them anymore"), friends.id);

    const QDateTime now = platform::Clock::now();
    // A copy, so the loop and the last pick work on the list as it was before pick() and
    // submitProof() changed the store.
    const auto sections = store->data().sections;
    for (int i = 0; i < 3; ++i) {
        const auto &section = sections.at(i);
        const auto problem = section.problems.first();
        // The rounds 0, 1 and 2 fall three, two and one days before now. The clock is set before
        // the pick so that pick and proof belong to the same day.
        platform::Clock::freezeAt(now.addDays(i - 3));
        store->pick(problem, section);
        QList<problems::ProofMedia> media;
        // Round i attaches i + 1 photos. Each n shifts the colour so they can be told apart:
        // 0x3B82F6, 0x5BB2F6, 0x7BE2F6. A photo that could not be saved is left out.
        for (int n = 0; n <= i; ++n)
            if (const auto name = store->saveMedia(samplePicture(QColor(0x3B82F6 + 0x203000 * n)), QStringLiteral("jpg")))
                media.append({problems::ProofMedia::Kind::Photo, *name});
        // Only the file goes; its name stays in `media`, so this proof lists a photo that cannot
        // be loaded.
        if (i == 2)
            store->deleteMedia({media.last().fileName});  // the file went missing
        store->submitProof(*store->data().currentPick,
                           i == 1 ? QString() : QStringLiteral("Did 45 minutes of math homework without my phone."),
                           media, true, true);
    }
    // The clock must be released before the next pick, or that pick would fall on yesterday. It
    // takes the second "School" problem, as the first has a proof already.
    platform::Clock::setSource({});
    store->pick(sections.at(0).problems.at(1), sections.at(0));
    return store;
}

}  // namespace

namespace {

// The sheet's properties for today's pick of `store`.
QVariantMap sheetOver(ProblemStore *store, platform::LockState *lock, QObject *owner) {
    auto *checks = new ProofCheckService(owner);
    QQmlEngine::setObjectOwnership(checks, QQmlEngine::CppOwnership);
    return {{QStringLiteral("pick"), QVariant::fromValue(problems::TodayPick::from(store->data().currentPick))},
            {QStringLiteral("store"), QVariant::fromValue<QObject *>(store)},
            {QStringLiteral("lock"), QVariant::fromValue(lock)},
            {QStringLiteral("checker"), QVariant::fromValue<QObject *>(checks)},
            // Nothing asks the web site: a milestone shows its card.
            {QStringLiteral("milestoneVideo"), QVariant::fromValue<QObject *>(nullptr)}};
}

}  // namespace

QVariantMap sheet(platform::LockState *lock, QObject *owner) { return sheetOver(sampleStore(owner), lock, owner); }

QVariantMap longSheet(platform::LockState *lock, QObject *owner) {
    ProblemStore *store = problems::SectionPreviews::storeWithLongProblem(QStringLiteral("local-proof-long"), owner);
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return sheetOver(store, lock, owner);
}

QVariantMap log(QObject *owner) {
    return {{QStringLiteral("store"), QVariant::fromValue<QObject *>(sampleStore(owner))}};
}

QVariantMap detail(QObject *owner) {
    ProblemStore *store = sampleStore(owner);
    const auto &proofs = store->data().proofs;
    // QUuid writes its hex digits in lower case, so the ID is turned to upper case for the screen.
    return {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store)},
            {QStringLiteral("proofID"), proofs.last().id.toString(QUuid::WithoutBraces).toUpper()}};
}

QVariantMap milestone(int days) {
    // No check: the card at once, nothing asked.
    return {{QStringLiteral("days"), days}, {QStringLiteral("videoCheck"), QVariant::fromValue<QObject *>(nullptr)}};
}

}  // namespace proof::Previews
