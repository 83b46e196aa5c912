#pragma once
// The seven-day milestone: asks the web site whether it serves the milestone video
// (MilestoneVideo); the screen streams it when it does and shows its own card otherwise.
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
    // False: the web site is not asked and the card shows at once (screenshots).
    Q_PROPERTY(bool autoLoad MEMBER m_autoLoad)

public:
    explicit MilestoneModel(QObject *parent = nullptr);
    ~MilestoneModel() override;

    int days() const { return m_days; }
    void setDays(int days);
    QString badgeText() const { return QString::number(m_days) + QStringLiteral(" DAYS"); }
    QString message() const { return messageFor(m_days); }
    bool loading() const { return m_loading; }
    bool playVideo() const { return m_playVideo; }
    QUrl videoUrl() const;

    static QString messageFor(int days);

    Q_INVOKABLE void load();
    // Stops waiting (the screen closed): no player is made afterwards.
    Q_INVOKABLE void stop();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void daysChanged();
    void stateChanged();

private:
    void settle(bool video);

    int m_days = 7;
    bool m_loading = true;
    bool m_playVideo = false;
    bool m_autoLoad = true;
    // The pending HEAD request's context: destroying it drops the request.
    QPointer<QObject> m_pending;
};

}  // namespace proof
