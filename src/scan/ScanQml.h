#pragma once
// What the scan screens need from C++ besides their models: the food number text, and the
// photo preview drawn to fill its box.
#include "scan/ScanTypes.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace scan {

class ScanFmtObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ScanFmt)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString fmt(double value) const { return FoodScanSheet::fmt(value); }
};

// The image scaled to fill the item, centred, the overflow cut off, in a rounded outline.
class ScanPhotoView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(qreal radius MEMBER m_radius NOTIFY imageChanged)
public:
    explicit ScanPhotoView(QQuickItem *parent = nullptr);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    void paint(QPainter *painter) override;
signals:
    void imageChanged();
private:
    QImage m_image;
    qreal m_radius = 0;
};

}  // namespace scan
