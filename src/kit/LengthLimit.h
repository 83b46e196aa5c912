#pragma once
// Keeps what the user types into a text control (a TextInput or a TextEdit) within
// `maximum` user-perceived characters and says how close it is. A keystroke past the limit
// is dropped and a longer paste is cut to what fits before the control takes it, never inside
// a character (what arrives some other way, dropped or from an input method, is cut just
// after it lands); the text set
// by the program (a stored text loaded for editing) is left whole, and one already over the
// limit may shrink but not grow. The fields of the kit show `hint` in their trailing corner.
// With `refusesLonger` (a password, which is used exactly as typed or not at all), an edit
// that does not fit is refused whole, never cut, and `hint` says why.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace kit {

class LengthLimit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum NOTIFY maximumChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool cut READ cut NOTIFY cutChanged)
    Q_PROPERTY(bool refusesLonger READ refusesLonger WRITE setRefusesLonger NOTIFY refusesLongerChanged)
    Q_PROPERTY(bool refused READ refused NOTIFY cutChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY hintChanged)
    Q_PROPERTY(bool full READ full NOTIFY hintChanged)
public:
    explicit LengthLimit(QObject *parent = nullptr);

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    int maximum() const { return m_maximum; }
    void setMaximum(int maximum);
    // Characters in the text now.
    int count() const { return m_count; }
    // The last edit was cut to fit (stays until the text changes again).
    bool cut() const { return m_cut; }
    bool refusesLonger() const { return m_refusesLonger; }
    void setRefusesLonger(bool refuses);
    // The last edit was refused whole for its length (stays until the text changes again).
    bool refused() const { return m_refused; }
    // "183/200" from 80 % of the limit on, "Cut to 200 characters" after a paste was cut,
    // "Not pasted: over 200 characters" after one was refused (until the text changes
    // again), else empty.
    QString hint() const;
    // At the limit, or just cut to it or refused.
    bool full() const { return m_cut || m_refused || m_count >= m_maximum; }

signals:
    void targetChanged();
    void maximumChanged();
    void countChanged();
    void cutChanged();
    void refusesLongerChanged();
    void hintChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onTextChanged();

private:
    void applyLimit();
    void recount();
    bool pasteCut();
    static bool lostSeveral(const QString &lost);
    // More than `maximum` characters, found without counting past them.
    bool over(const QString &text) const;
    QString text() const;
    void setCut(bool cut);
    void setRefused(bool refused);

    QPointer<QQuickItem> m_target;
    QMetaObject::Connection m_connection;
    int m_maximum = 100;
    int m_count = 0;
    bool m_cut = false;
    bool m_refusesLonger = false;
    bool m_refused = false;
    bool m_pending = false;
    bool m_cutting = false;
    QString m_before;  // the text as last accepted
};

}  // namespace kit
