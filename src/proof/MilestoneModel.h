#pragma once
// The seven-day milestone: asks the session's MilestoneVideoCheck whether the web site serves
// the milestone video; the screen streams it when it does and shows its own card otherwise.
#include "proof/MilestoneVideoCheck.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace proof {

class MilestoneModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int days READ days WRITE setDays NOTIFY daysChanged)
    Q_PROPERTY(QString badgeText READ badgeText NOTIFY daysChanged)
    Q_PROPERTY(QString message READ message NOTIFY daysChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool playVideo READ playVideo NOTIFY stateChanged)
    Q_PROPERTY(QUrl videoUrl READ videoUrl CONSTANT)
    // Who asks the web site; none: nothing is asked and the card shows at once (screenshots).
    Q_PROPERTY(proof::MilestoneVideoCheck *videoCheck READ videoCheck WRITE setVideoCheck NOTIFY videoCheckChanged)

public:
    explicit MilestoneModel(QObject *parent = nullptr);

    int days() const { return m_days; }
    void setDays(int days);
    QString badgeText() const { return QString::number(m_days) + QStringLiteral(" DAYS"); }
    QString message() const { return messageFor(m_days); }
    bool loading() const { return m_loading; }
    bool playVideo() const { return m_playVideo; }
    QUrl videoUrl() const;
    MilestoneVideoCheck *videoCheck() const { return m_check; }
    void setVideoCheck(MilestoneVideoCheck *check);

    static QString messageFor(int days);

    // Asks the check once and waits for its answer (without a check: the card at once).
    Q_INVOKABLE void load();
    // Stops waiting (the screen closed): no player is made afterwards.
    Q_INVOKABLE void stop();

    void classBegin() override {}
    void componentComplete() override { load(); }

signals:
    void daysChanged();
    void stateChanged();
    void videoCheckChanged();

private:
    void settle(bool video);

    int m_days = 7;
    bool m_loading = true;
    bool m_playVideo = false;
    QPointer<MilestoneVideoCheck> m_check;
    QMetaObject::Connection m_waiting;
};

}  // namespace proof
