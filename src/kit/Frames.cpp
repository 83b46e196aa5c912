/*
 * Draws text in each needed font face off screen, one face a frame, so that the render thread has
 * its glyphs before a screen needs them. warmGlyphCaches() makes one warmer per window or joins
 * the one at work; the base class shows an item, waits until a frame holding it has been swapped,
 * deletes it and asks for the next. Items are made and deleted on the window's thread, while the
 * render thread only moves the atomic stage on and queues next().
 */
#include "kit/Frames.h"

#include "kit/Logging.h"
#include "kit/Symbols.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <atomic>
#include <memory>
#include <vector>

namespace kit {

void drawChangesAtOnce() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

namespace {

// The characters of the screens' texts: printable ASCII and the few others they print. Inter
// draws some punctuation with other glyphs by what stands beside it (the colon of "12:30", the
// brackets of "(Gouda)", the x of "3x3", "->"), so each mark also comes between digits,
// capitals and small letters.
QString textCharacters() {
    const QString others = QStringLiteral(u"·–—…×→€“”‘’−∞°≈é");
    QString marks;
    QString text;
    for (char16_t c = 0x21; c < 0x7f; ++c) {
        text += QChar(c);
        if (!QChar(c).isLetterOrNumber())
            marks += QChar(c);
    }
    text += others;
    marks += others;
    // A letter, so the loop above did not take it as a mark. For ":" the loop below adds " 0:0 A:A
    // a:a".
    marks += QLatin1Char('x');
    for (const QChar mark : std::as_const(marks)) {
        for (const QChar beside : {QLatin1Char('0'), QLatin1Char('A'), QLatin1Char('a')})
            text += QLatin1Char(' ') + beside + mark + beside;
    }
    return text + QStringLiteral(" -> <- => <= >= -- ---");
}

QString iconCharacters() {
    QSet<char32_t> seen;
    QString text;
    for (const SymbolGlyph &g : symbolTable()) {
        // Several symbols may share a code point; one drawing of it is enough.
        if (seen.contains(g.codePoint))
            continue;
        seen.insert(g.codePoint);
        text += QString::fromUcs4(&g.codePoint, 1);
    }
    return text;
}

// One text per face, out of sight.
class GlyphWarmer : public DrawnOneAFrame {
public:
    static constexpr const char *name = "kitGlyphWarmer";
    static constexpr const char *doneProperty = "_kitGlyphsWarm";

    GlyphWarmer(QQuickWindow *window, QQmlEngine *engine)
        : DrawnOneAFrame(window, name, doneProperty), m_component(engine) {
        m_component.setData("import QtQuick\n"
                            "Text { x: -100000; y: -100000; textFormat: Text.PlainText; Accessible.ignored: true }",
                            QUrl());
        const QString text = textCharacters();
        for (QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold, QFont::ExtraBold,
                                     QFont::Black}) {
            QFont f = QGuiApplication::font();
            f.setWeight(weight);
            m_faces.push_back({f, text});
        }
        QFont icon(symbolFontFamily());
        icon.setPixelSize(QGuiApplication::font().pixelSize());
        m_faces.push_back({icon, iconCharacters()});
    }

    using DrawnOneAFrame::next;

private:
    struct Face {
        QFont font;
        QString text;
    };

    QQuickItem *nextItem() override {
        // Dropping the faces ends the sequence as if all were drawn, so the waiting calls still
        // run when the component fails.
        if (!m_component.isReady()) {
            qCWarning(lcKit) << "Glyph warm-up:" << m_component.errorString();
            m_faces.clear();
        }
        if (m_faces.empty())
            return nullptr;
        // A copy, since the erase below would leave a reference pointing at the next face or at
        // nothing.
        const Face face = m_faces.front();
        m_faces.erase(m_faces.begin());
        auto *item = qobject_cast<QQuickItem *>(m_component.create());
        if (!item)
            return nullptr;
        item->setProperty("font", face.font);
        item->setProperty("text", face.text);
        // create() gives the item no place in a scene; without this parent no frame would draw it.
        item->setParentItem(m_window->contentItem());
        return item;
    }

    QQmlComponent m_component;
    std::vector<Face> m_faces;
};

}  // namespace

DrawnOneAFrame::DrawnOneAFrame(QQuickWindow *window, const char *name, const char *doneProperty)
    : QObject(window), m_window(window), m_doneProperty(doneProperty) {
    setObjectName(QLatin1String(name));
    // Both on the render thread: the sync that takes the item into the scene, then the frame
    // that drew it.
    connect(window, &QQuickWindow::beforeSynchronizing, this, [this] {
        int shown = Shown;
        // Only Shown moves on to Synced. A frame already being rendered when the item appears is
        // swapped while the stage is still Shown, so it does not count as having drawn the item.
        m_stage.compare_exchange_strong(shown, Synced);
    }, Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, [this] {
        int synced = Synced;
        // Moving to Drawn lets only one swap per item queue next(), however many frames follow
        // before it runs. The call is queued because next() deletes items, which belongs on this
        // object's thread.
        if (m_stage.compare_exchange_strong(synced, Drawn))
            QMetaObject::invokeMethod(this, &DrawnOneAFrame::next, Qt::QueuedConnection);
    }, Qt::DirectConnection);
}

DrawnOneAFrame::~DrawnOneAFrame() {
    delete m_item.data();
}

void DrawnOneAFrame::whenDone(std::function<void()> done) {
    if (done)
        m_done.push_back(std::move(done));
}

void DrawnOneAFrame::next() {
    delete m_item.data();
    m_stage = Idle;
    showNext();
}

void DrawnOneAFrame::showNext() {
    // A lost window skips the wait and leads straight to finish(). The timer comes back here and
    // not to next(), as the previous item is already deleted.
    if (const int wait = m_window ? msUntilNext() : 0; wait > 0) {
        if (!m_wait) {
            m_wait = new QTimer(this);
            m_wait->setSingleShot(true);
            connect(m_wait, &QTimer::timeout, this, &DrawnOneAFrame::showNext);
        }
        m_wait->start(wait);
        return;
    }
    m_item = m_window ? nextItem() : nullptr;
    if (!m_item) {
        finish();
        return;
    }
    m_stage = Shown;
    m_item->setVisible(true);
}

void DrawnOneAFrame::finish() {
    m_stage = Idle;
    allDrawn();
    if (m_window)
        m_window->setProperty(m_doneProperty, true);
    // Deferred, because finish() can run inside a caller still using this object, such as
    // warmGlyphCaches(). The window property is set before the calls below, so one that asks for
    // warming again is answered at once.
    deleteLater();
    const auto done = std::move(m_done);
    m_done.clear();
    for (const auto &f : done)
        f();
}

void warmGlyphCaches(QQuickWindow *window, QQmlEngine *engine, std::function<void()> done) {
    if (!window || !engine || window->property(GlyphWarmer::doneProperty).toBool()) {
        if (done)
            done();
        return;
    }
    // These classes have no Q_OBJECT, so qobject_cast could not pick the warmer out; the cast
    // relies on no other direct child of the window bearing this name.
    auto *warmer = static_cast<GlyphWarmer *>(
        window->findChild<QObject *>(QLatin1String(GlyphWarmer::name), Qt::FindDirectChildrenOnly));
    if (!warmer) {
        warmer = new GlyphWarmer(window, engine);
        // Added before next(), which finishes at once if no item can be made and would then miss
        // the call.
        warmer->whenDone(std::move(done));
        warmer->next();
        return;
    }
    warmer->whenDone(std::move(done));
}

}  // namespace kit
