#pragma once
// Celebration confetti: 110 paper pieces in the section colours that fall, sway and spin.
// Every frame is a pure function of the time since the start; the frame clock stops once the
// last piece has fallen out of the bottom edge.
#include <QAbstractAnimation>
#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRandomGenerator>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kit {

struct ConfettiParticle {
    double x = 0;      // start position, fraction of the width
    double delay = 0;  // s after the start before it falls
    double speed = 0;  // initial downward speed, pt/s
    double size = 0;   // width; the height is half of it
    QColor color;
    double spin = 0;   // rad/s
    double drift = 0;  // sway amplitude, pt
};

struct ConfettiPiece {
    QPointF centre;
    double angle = 0;  // radians
    double size = 0;
    QColor color;
};

namespace Confetti {

constexpr int Count = 110;
constexpr double Gravity = 280;       // pt/s^2
constexpr double BelowEdge = 30;      // a piece is gone once its centre is this far below

QList<ConfettiParticle> makeParticles(QRandomGenerator &random, int count = Count);
// The pieces to draw at t seconds after the start on a canvas of width w and height h.
QList<ConfettiPiece> piecesAt(const QList<ConfettiParticle> &particles, double t, double w, double h);
// The time after the start at which the last piece has left a canvas of height h.
double endTime(const QList<ConfettiParticle> &particles, double h);
// Paints the pieces: paper rectangles half as tall as wide, turned by their angle.
void draw(QPainter &painter, const QList<ConfettiPiece> &pieces);

}  // namespace Confetti

// The layer: fill the screen with it; it takes no touches.
class ConfettiView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY frame)
public:
    explicit ConfettiView(QQuickItem *parent = nullptr);
    ~ConfettiView() override;
    void paint(QPainter *painter) override;

    bool running() const;
    double elapsed() const;  // seconds since the start

    // The clock the fall reads, in seconds since it started; empty: the steady clock.
    void setClock(std::function<double()> seconds);
    const QList<ConfettiParticle> &particles() const { return m_particles; }

signals:
    void runningChanged();
    void frame();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    class Ticker;
    void tick();
    void startClock();

    QList<ConfettiParticle> m_particles;
    QElapsedTimer m_started;
    std::function<double()> m_clock;
    Ticker *m_ticker = nullptr;
};

}  // namespace kit
