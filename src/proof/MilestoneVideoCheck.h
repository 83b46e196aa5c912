#pragma once
// Whether the web site serves the milestone video (MilestoneVideo), asked when the milestone
// shows. The signed-in session owns it, not the milestone screen: the screen asks and
// observes the answer, and a screen closed meanwhile only stops listening. The request ends
// with the check.
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace proof {

class MilestoneVideoCheck : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the signed-in session")

public:
    explicit MilestoneVideoCheck(QObject *parent = nullptr);

    // Asks the web site, unless a question is out already: its answer serves this one too.
    // Without an address the answer (false) comes at once.
    void ask();
    bool asking() const { return m_asking; }

signals:
    // The video is there (true), or there is no address, no answer, or something else (false).
    void answered(bool served);

private:
    bool m_asking = false;
};

}  // namespace proof
