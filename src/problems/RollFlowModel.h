#pragma once
// The roll flow's screen state: which phase is on show, the texts chosen by the document,
// and the reel entry to draw. The roll itself and its spin belong to the store's RollSpin,
// which outlives this model; the model follows it.
#include "problems/ProblemStore.h"  // complete for the moc of the store property
#include "problems/RollSpin.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace problems {

// The document's sections as the section chooser lists them.
class RollSectionsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { SectionIdRole = Qt::UserRole + 1, NameRole, InitialsRole, ColorIndexRole, OpenCountRole, OpenTextRole };
    using QAbstractListModel::QAbstractListModel;

    void reset(const QList<ProblemSection> &sections);
    int count() const { return static_cast<int>(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Row {
        QUuid id;
        QString name;
        double colorIndex = 0;
        int open = 0;
    };
    QList<Row> m_rows;
};

// One entry of the reel as the card shows it; not `valid` before a roll.
struct ReelEntry {
    Q_GADGET
    QML_VALUE_TYPE(reelentry)
    Q_PROPERTY(bool valid MEMBER valid)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString sectionName MEMBER sectionName)
    Q_PROPERTY(QString initials MEMBER initials)
    Q_PROPERTY(double colorIndex MEMBER colorIndex)

public:
    bool valid = false;
    QString text;
    QString sectionName;
    QString initials;
    double colorIndex = 0;
    friend bool operator==(const ReelEntry &, const ReelEntry &) = default;
};

class RollFlowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(bool showIntro READ showIntro WRITE setShowIntro NOTIFY showIntroChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(int openCount READ openCount NOTIFY documentChanged)
    Q_PROPERTY(QString rollAllSubtitle READ rollAllSubtitle NOTIFY documentChanged)
    Q_PROPERTY(bool hasPick READ hasPick NOTIFY documentChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY documentChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY documentChanged)
    Q_PROPERTY(problems::RollSectionsModel *sections READ sections CONSTANT)
    Q_PROPERTY(int reelIndex READ reelIndex NOTIFY reelIndexChanged)
    Q_PROPERTY(int reelLength READ reelLength NOTIFY reelChanged)
    // The reel entry at reelIndex.
    Q_PROPERTY(problems::ReelEntry entry READ entry NOTIFY reelIndexChanged)
    // The problem the reel ends on; empty before the first roll.
    Q_PROPERTY(QString landedText READ landedText NOTIFY reelChanged)
    Q_PROPERTY(QString rollerHeader READ rollerHeader NOTIFY rollerHeaderChanged)
    Q_PROPERTY(bool showConfetti READ showConfetti NOTIFY showConfettiChanged)

public:
    enum Phase { Intro, Menu, ChooseSection, Empty, Rolling, Landed };
    Q_ENUM(Phase)

    explicit RollFlowModel(QObject *parent = nullptr);

    ProblemStore *store() const { return m_store; }
    void setStore(ProblemStore *store);
    bool showIntro() const { return m_showIntro; }
    void setShowIntro(bool on);

    Phase phase() const { return m_phase; }
    int openCount() const { return m_openCount; }
    QString rollAllSubtitle() const;
    bool hasPick() const { return m_hasPick; }
    QString emptyTitle() const;
    QString emptyText() const;
    RollSectionsModel *sections() const { return m_sections; }
    int reelIndex() const;
    int reelLength() const;
    ReelEntry entry() const;
    QString landedText() const;
    QString rollerHeader() const;
    bool showConfetti() const { return m_showConfetti; }
    RollSpin *spin() const { return m_spin; }

    // Once per presentation: the introduction, else the empty state when a pick is stored,
    // else the menu. A spin still running from an earlier presentation is shown rolling.
    Q_INVOKABLE void setUp();
    Q_INVOKABLE void takeChallenge();  // intro -> menu
    Q_INVOKABLE void openChooser();    // menu -> section chooser
    Q_INVOKABLE void back();           // section chooser -> menu
    Q_INVOKABLE void rollAll();
    Q_INVOKABLE void rollSection(const QString &sectionID);

    // "1 open problem", "3 open problems".
    static QString openProblemsText(int count);

signals:
    void storeChanged();
    void showIntroChanged();
    void phaseChanged();
    void documentChanged();
    void reelIndexChanged();
    void reelChanged();
    void rollerHeaderChanged();
    void showConfettiChanged();
    // A step of the spin; the reel card animates its change for this long.
    void stepped(double animationSeconds);

private:
    void setPhase(Phase phase);
    void roll(const std::optional<QUuid> &sectionID);
    void refreshDocument();

    QPointer<ProblemStore> m_store;
    QPointer<RollSpin> m_spin;
    RollSectionsModel *m_sections;
    Phase m_phase = Intro;
    bool m_showIntro = false;
    bool m_started = false;
    bool m_showConfetti = false;
    int m_openCount = 0;
    bool m_hasPick = false;
};

}  // namespace problems
