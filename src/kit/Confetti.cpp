/*
 * Draws a set of random particles once and computes from them, for a given time, where each
 * visible piece is. The view keeps only the particles and a start time: its ticker asks for a
 * repaint at each animation step, and paint() works out the pieces afresh from elapsed(), so a
 * skipped frame shifts nothing later. The ticker stops once elapsed() passes the end time for the
 * current height, and a resize can start it again without resetting the start time.
 */
#include "kit/Confetti.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QtMath>
#include <cmath>

namespace kit {
namespace Confetti {
namespace {

double uniform(QRandomGenerator &random, double lo, double hi) {
    return lo + random.generateDouble() * (hi - lo);
}

// 140 is half of Gravity, and -20 starts a piece above the top edge: at speed 300 it is at 140 +
// 300 - 20 = 420 after one second. endTime() inverts this formula, so the two must change
// together.
double fallen(const ConfettiParticle &p, double dt) { return 140 * dt * dt + p.speed * dt - 20; }

}  // namespace

QList<ConfettiParticle> makeParticles(QRandomGenerator &random, int count) {
    const QList<QColor> &colors = Theme::chipColors();
    QList<ConfettiParticle> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        ConfettiParticle p;
        // The order of these draws fixes the result for a given seed; moving one changes the
        // values drawn after it.
        p.x = uniform(random, 0, 1);
        p.delay = uniform(random, 0, 0.7);
        p.speed = uniform(random, 220, 520);
        p.size = uniform(random, 6, 12);
        p.color = colors.isEmpty() ? QColor(Qt::white) : colors.at(int(random.bounded(int(colors.size()))));
        p.spin = uniform(random, -7, 7);
        p.drift = uniform(random, -70, 70);
        out.append(p);
    }
    return out;
}

QList<ConfettiPiece> piecesAt(const QList<ConfettiParticle> &particles, double t, double w, double h) {
    QList<ConfettiPiece> out;
    for (const ConfettiParticle &p : particles) {
        const double dt = t - p.delay;
        if (dt <= 0)
            continue;
        const double y = fallen(p, dt);
        if (y >= h + BelowEdge)
            continue;
        const double x = p.x * w + std::sin(2.2 * dt) * p.drift;
        out.append(ConfettiPiece{QPointF(x, y), dt * p.spin, p.size, p.color});
    }
    return out;
}

double endTime(const QList<ConfettiParticle> &particles, double h) {
    double end = 0;
    for (const ConfettiParticle &p : particles) {
        // Solve 140 dt^2 + speed dt - 20 = h + 30 for the positive root.
        const double c = -(h + BelowEdge + 20);
        // With h = 800 and speed 220, c is -850, the square root of 48400 + 476000 is about 724
        // and dt about 1.8 s.
        const double dt = (-p.speed + std::sqrt(p.speed * p.speed - 4 * 140 * c)) / (2 * 140);
        end = std::max(end, p.delay + std::max(dt, 0.0));
    }
    return end;
}

void draw(QPainter &painter, const QList<ConfettiPiece> &pieces) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (const ConfettiPiece &piece : pieces) {
        painter.save();  // no transform carries over from one piece to the next
        painter.translate(piece.centre);
        painter.rotate(qRadiansToDegrees(piece.angle));
        painter.fillRect(QRectF(-piece.size / 2, -piece.size / 4, piece.size, piece.size / 2), piece.color);
        painter.restore();
    }
}

}  // namespace Confetti

// Driven by the animation timer, so it ticks in step with the window's frames.
class ConfettiView::Ticker : public QAbstractAnimation {
public:
    explicit Ticker(ConfettiView *view) : QAbstractAnimation(view), m_view(view) {}
    int duration() const override { return -1; }

protected:
    // The animation's own time begins at 0 with each start(), so it is ignored and tick() reads
    // elapsed() instead.
    void updateCurrentTime(int) override { m_view->tick(); }

private:
    ConfettiView *m_view;
};

ConfettiView::ConfettiView(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptTouchEvents(false);
    setAntialiasing(true);
    m_particles = Confetti::makeParticles(*QRandomGenerator::global());
    m_ticker = new Ticker(this);
}

// The ticker is a child, deleted only in the QObject base destructor, when the particles are
// already gone; stopped here, it cannot tick into a half-destroyed view.
ConfettiView::~ConfettiView() { m_ticker->stop(); }

void ConfettiView::componentComplete() {
    QQuickPaintedItem::componentComplete();
    startClock();
}

void ConfettiView::startClock() {
    m_started.start();
    m_ticker->start();
    emit runningChanged();
}

void ConfettiView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A taller canvas keeps pieces longer; the clock runs again if some are still falling.
    if (m_started.isValid() && m_ticker->state() != QAbstractAnimation::Running
        && elapsed() < Confetti::endTime(m_particles, height())) {
        m_ticker->start();
        emit runningChanged();
    }
}

bool ConfettiView::running() const { return m_ticker->state() == QAbstractAnimation::Running; }

double ConfettiView::elapsed() const {
    if (m_clock)
        return m_clock();
    return m_started.isValid() ? m_started.nsecsElapsed() / 1e9 : 0;
}

void ConfettiView::setClock(std::function<double()> seconds) { m_clock = std::move(seconds); }

void ConfettiView::tick() {
    emit frame();
    update();
    // The repaint requested above reads a time past the end, for which piecesAt() gives nothing,
    // so the last picture is empty.
    if (elapsed() > Confetti::endTime(m_particles, height())) {
        m_ticker->stop();
        emit runningChanged();
    }
}

void ConfettiView::paint(QPainter *p) {
    Confetti::draw(*p, Confetti::piecesAt(m_particles, elapsed(), width(), height()));
}

}  // namespace kit
