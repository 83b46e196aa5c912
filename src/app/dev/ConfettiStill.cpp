/*
 * Seeds a fresh generator on each paint, so a repaint draws the same pieces; a change of time or
 * seed only asks for a repaint.
 */
#include "app/dev/ConfettiStill.h"

#include "kit/Confetti.h"

#include <QRandomGenerator>

namespace kit {

ConfettiStill::ConfettiStill(QQuickItem *parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &ConfettiStill::changed, this, [this] { update(); });
}

void ConfettiStill::paint(QPainter *painter) {
    QRandomGenerator random{quint32(m_seed)};
    Confetti::draw(*painter, Confetti::piecesAt(Confetti::makeParticles(random), m_time, width(), height()));
}

}  // namespace kit
