#pragma once
// The gallery's confetti: one moment of the fall, frozen, from a repeatable set of pieces
// (the kit's ConfettiView runs its clock from the start).
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace kit {

class ConfettiStill : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Seconds after the start.
    Q_PROPERTY(double time MEMBER m_time NOTIFY changed)
    // Picks the pieces: the same seed draws the same ones.
    Q_PROPERTY(int seed MEMBER m_seed NOTIFY changed)
public:
    explicit ConfettiStill(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

signals:
    void changed();

private:
    double m_time = 0;
    int m_seed = 1;
};

}  // namespace kit
