#pragma once
// What a tips card shows for a problem text: the tips (the first three when compact) and
// the footnote naming where they came from (none when compact or for an exact match).
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace problems {

class ProblemTipsCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY changed)
    Q_PROPERTY(QStringList tips READ tips NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)

public:
    using QObject::QObject;

    QString text() const { return m_text; }
    void setText(const QString &text);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);

    QStringList tips() const;
    QString footnote() const;

signals:
    void changed();

private:
    QString m_text;
    bool m_compact = false;
};

}  // namespace problems
