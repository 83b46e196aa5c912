/*
 * Builds the document in memory from loop counters, so counts, texts and flags come out the same
 * on each call, while ids are random and dates hang on the current time. Sections are filled with
 * their problems first. The proofs follow and point back only by copied section name, colour and
 * text, not by id.
 */
#pragma once
// The problems document of a long-time user: 200 sections of 25 problems (5,000) and 3,000
// proofs. Shared by the benchmarks that need a large document.
#include "platform/data/UuidText.h"
#include "platform/time/Timestamp.h"
#include "problems/UserData.h"

#include <QUuid>

namespace bench {

inline problems::UserData bigDocument() {
    using namespace problems;
    UserData d;
    const platform::Timestamp t0 = platform::Timestamp::now();
    for (int s = 0; s < 200; ++s) {
        ProblemSection section;
        section.id = QUuid::createUuid();
        section.name = QStringLiteral("Section %1").arg(s);
        section.colorIndex = s;
        // Section 0 dates from 400 days ago and each later one from a second after the one before,
        // so creation times follow list order.
        section.createdAt = platform::Timestamp{t0.seconds - 86400.0 * 400 + s};
        for (int p = 0; p < 25; ++p) {
            Problem problem;
            problem.id = QUuid::createUuid();
            problem.text = QStringLiteral("I keep putting off thing number %1 of section %2").arg(p).arg(s);
            problem.createdAt = platform::Timestamp{section.createdAt.seconds + p * 61.5};
            problem.timesWorked = p % 4;
            // Solves p = 0, 3, ... 24, which is 9 of 25 problems in a section.
            if (p % 3 == 0)
                problem.solvedAt = platform::Timestamp{problem.createdAt.seconds + 3600.25};
            if (p % 5 == 0)
                problem.notes = QStringLiteral("Plan: ten minutes after school, phone in the other room.");
            section.problems.append(problem);
        }
        d.sections.append(section);
    }
    for (int i = 0; i < 3000; ++i) {
        ProofEntry e;
        e.id = QUuid::createUuid();
        // Eight proofs a day, oldest first: i = 0 lies 375 days back, after the sections were
        // made, and i = 2999 three hours back.
        e.date = platform::Timestamp{t0.seconds - 86400.0 * (3000 - i) / 8};
        e.sectionName = QStringLiteral("Section %1").arg(i % 200);
        e.sectionColor = i % 200;
        e.problemText = QStringLiteral("I keep putting off thing number %1").arg(i % 25);
        e.note = QStringLiteral("Did it for twenty minutes and wrote down what was hard.");
        e.media.append({ProofMedia::Kind::Photo, platform::uuidText(QUuid::createUuid()) + QStringLiteral(".jpg")});
        if (i % 4 == 0)
            e.media.append({ProofMedia::Kind::Video, platform::uuidText(QUuid::createUuid()) + QStringLiteral(".mov")});
        e.solved = i % 7 == 0;
        e.aiChecked = i % 2 == 0;
        d.proofs.append(e);
    }
    d.onboarded = true;
    return d;
}

}  // namespace bench
