#pragma once
// One gate per list whose rows delete themselves (a trash button, a remove cross): one tap
// removes one row. A removal shifts the rows under a still pointer, so the next tap would hit
// the row that slid into place. The gate therefore takes one delete tap at a time: from the
// accepted tap until the action has run, and then until the list has stood still for
// `settleMs`, further delete taps in that list are dropped. A fall of the row count (bind
// `rows` to the list's count) counts as the list moving, whoever removed the row; rows
// filling in do not.
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace kit {

class DeleteGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(int settleMs READ settleMs WRITE setSettleMs NOTIFY settleMsChanged)
public:
    explicit DeleteGate(QObject *parent = nullptr);

    // A delete tap by `by` (the button; its end releases the gate). True when taken; the
    // gate then stays shut until release().
    Q_INVOKABLE bool claim(QObject *by = nullptr);
    // The claimed action has run (or will not): the gate opens once the list has settled.
    Q_INVOKABLE void release();
    // For an action that runs at once: claim(), then release().
    Q_INVOKABLE bool pass();

    int rows() const { return m_rows; }
    void setRows(int rows);
    bool isOpen() const { return !m_claimed && !m_settle.isActive(); }
    int settleMs() const { return m_settle.interval(); }
    void setSettleMs(int ms);

signals:
    void rowsChanged();
    void openChanged();
    void settleMsChanged();

private:
    void moved();
    void update(bool wasOpen);

    int m_rows = 0;
    bool m_claimed = false;
    QMetaObject::Connection m_claimerGone;
    QTimer m_settle;
};

}  // namespace kit
