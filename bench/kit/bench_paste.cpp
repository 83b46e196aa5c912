// A 1 MiB paste into each kind of kit field: how long the window is held from the key press
// until the text is cut to the field's limit, split into the control's own insert (the paste
// and what it reports) and the cut after it. Also the cut alone (UserText::fit) and, for
// scale, one count of every character of the paste, which the cut no longer does.
//   bench_paste [runs] [--shot FILE]        (QT_QPA_PLATFORM=offscreen is fine)
// With --shot it also writes the fields as they look after the paste, with a joined emoji
// typed into the note, to FILE (under an X server for faithful colours).
#include "platform/text/Graphemes.h"
#include "platform/text/UserText.h"
#include "support/QmlTestHost.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>

namespace {

// 1 MiB of UTF-16: words, with a family emoji and a flag now and then.
QString pasteText() {
    const QString piece = QStringLiteral("Lorem ipsum dolor sit amet 👨‍👩‍👧‍👦 consectetur 🇳🇱 adipiscing elit ");
    QString text;
    text.reserve(512 * 1024 + piece.size());
    while (text.size() < 512 * 1024)
        text += piece;
    return text;
}

double median(QList<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

struct Held {
    double insert = 0;  // the key press: the control inserts and reports the change
    double cut = 0;     // from then until the text is within its limit
};

Held pasteInto(QQuickWindow *window, QQuickItem *input) {
    input->forceActiveFocus();
    QMetaObject::invokeMethod(input, "selectAll");
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QGuiApplication::sendEvent(window, &press);
    Held held;
    held.insert = t.nsecsElapsed() / 1e6;
    while (input->property("length").toInt() > 100000 && t.elapsed() < 10000)
        QCoreApplication::processEvents();
    held.cut = t.nsecsElapsed() / 1e6 - held.insert;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
    QGuiApplication::sendEvent(window, &release);
    return held;
}

}  // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString shot;
    if (const qsizetype at = args.indexOf(QStringLiteral("--shot")); at >= 0 && at + 1 < args.size()) {
        shot = args.at(at + 1);
        args.remove(at, 2);
    }
    const int runs = args.isEmpty() ? 5 : std::max(1, args.first().toInt());
    const QString paste = pasteText();
    std::printf("paste: %lld UTF-16 units\n", qlonglong(paste.size()));

    QList<double> fits, counts;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const auto fitted = platform::UserText::fit(QStringLiteral("ab"), QStringLiteral("a") + paste + QStringLiteral("b"),
                                                    platform::UserText::maxNote);
        fits.append(t.nsecsElapsed() / 1e6);
        if (!fitted.cut)
            return 1;
        t.restart();
        volatile qsizetype n = platform::Graphemes::count(paste);
        (void)n;
        counts.append(t.nsecsElapsed() / 1e6);
    }
    std::printf("UserText::fit, 1 MiB paste into a note: %.2f ms (median of %d)\n", median(fits), runs);
    std::printf("for scale, one count of the whole paste: %.2f ms\n", median(counts));

    QmlTestHost host(QStringLiteral("qrc:/Brimlow/Kit/"));
    host.setUpProcess(&app);
    QQuickItem *root = host.showQml("import QtQuick\nimport Brimlow.Kit\nRectangle { color: Theme.bg\n"
                                    " Column { x: 16; y: 60; width: 358; spacing: 16\n"
                                    "  FieldInput { objectName: 'input'; width: 358; maxCharacters: 100 }\n"
                                    "  FieldArea { objectName: 'area'; width: 358; maxCharacters: 1000 } } }");
    if (!root)
        return 1;
    QQuickWindow *window = host.window.get();
    QGuiApplication::clipboard()->setText(paste);
    struct Field {
        const char *name;
        QQuickItem *input;
    };
    const Field fields[] = {
        {"FieldInput (one line, 100)", host.find(QStringLiteral("input"))},
        {"FieldArea (several lines, 1000)", host.find(QStringLiteral("area"))->property("textArea").value<QQuickItem *>()},
    };
    for (const Field &field : fields) {
        QList<double> inserts, cuts, totals;
        for (int i = 0; i < runs; ++i) {
            const Held held = pasteInto(window, field.input);
            inserts.append(held.insert);
            cuts.append(held.cut);
            totals.append(held.insert + held.cut);
            host.drawFrame();
        }
        std::printf("%s: held %.1f ms (insert %.1f, cut %.1f; medians of %d), %d characters kept\n", field.name,
                    median(totals), median(inserts), median(cuts), runs,
                    int(platform::Graphemes::count(field.input->property("text").toString())));
    }
    if (!shot.isEmpty()) {
        QQuickItem *area = fields[1].input;
        area->forceActiveFocus();
        QMetaObject::invokeMethod(area, "selectAll");
        QInputMethodEvent picked;
        picked.setCommitString(QStringLiteral("Gym 🏋️‍♀️ and 🏳️‍🌈 day"));
        QGuiApplication::sendEvent(area, &picked);
        host.drawFrame();
        if (!window->grabWindow().save(shot))
            return 1;
    }
    host.finish();
    return 0;
}
