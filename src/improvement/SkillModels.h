#pragma once
// What the improvement screens show of the skill library and the user's done marks. Each
// model follows the store's changes itself, so a mark set on the skill screen shows on the
// track rows and the hub counts at once (a QML binding to a function call would not
// re-evaluate).
#include "improvement/ImprovementStore.h"
#include "improvement/SkillLibrary.h"
#include "kit/RecordList.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace improvement {

// Base of the three models: holds the store and reports its changes.
class StoreFollower : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(improvement::ImprovementStore *store READ store WRITE setStore NOTIFY storeChanged)
public:
    using QObject::QObject;
    ImprovementStore *store() const { return m_store; }
    void setStore(ImprovementStore *store);
signals:
    void storeChanged();
    void marksChanged();  // the store changed, or another store was set
protected:
    bool isDone(const QString &id) const { return m_store && m_store->isDone(id); }
private:
    QPointer<ImprovementStore> m_store;
    QMetaObject::Connection m_connection;
};

// The two skill tiles of the hub: "3/18 done · basic → hard".
class SkillHubModel : public improvement::StoreFollower {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int socialDone READ socialDone NOTIFY marksChanged)
    Q_PROPERTY(int defenseDone READ defenseDone NOTIFY marksChanged)
    Q_PROPERTY(QString socialDetail READ socialDetail NOTIFY marksChanged)
    Q_PROPERTY(QString defenseDetail READ defenseDetail NOTIFY marksChanged)
    Q_PROPERTY(QString socialTitle READ socialTitle CONSTANT)
    Q_PROPERTY(QString defenseTitle READ defenseTitle CONSTANT)
    Q_PROPERTY(QColor socialColor READ socialColor CONSTANT)
    Q_PROPERTY(QColor defenseColor READ defenseColor CONSTANT)
public:
    using StoreFollower::StoreFollower;
    int socialDone() const;
    int defenseDone() const;
    QString socialDetail() const;
    QString defenseDetail() const;
    QString socialTitle() const { return title(SkillTrack::Social); }
    QString defenseTitle() const { return title(SkillTrack::Defense); }
    QColor socialColor() const { return color(SkillTrack::Social); }
    QColor defenseColor() const { return color(SkillTrack::Defense); }
};

// One button of the level picker.
struct LevelChoice {
    Q_GADGET
    QML_VALUE_TYPE(levelchoice)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString title;
    QColor color;
    friend bool operator==(const LevelChoice &, const LevelChoice &) = default;
};

// The rows of one track at the chosen level, in library order, each with its done mark.
class SkillTrackModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(improvement::ImprovementStore *store READ store WRITE setStore NOTIFY storeChanged)
    // "social" or "defense"; anything else reads as social.
    Q_PROPERTY(QString track READ track WRITE setTrack NOTIFY trackChanged)
    // 0 basic, 1 medium, 2 hard.
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(QString title READ title NOTIFY trackChanged)
    Q_PROPERTY(bool isDefense READ isDefense NOTIFY trackChanged)
    // The picker's buttons (LevelChoice) for basic, medium, hard.
    Q_PROPERTY(kit::RecordList *levels READ levels CONSTANT)
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, WhyRole, DoneRole };

    explicit SkillTrackModel(QObject *parent = nullptr);

    ImprovementStore *store() const { return m_store; }
    void setStore(ImprovementStore *store);
    QString track() const { return rawValue(m_track); }
    void setTrack(const QString &raw);
    int level() const { return int(m_level); }
    void setLevel(int level);
    QString title() const { return improvement::title(m_track); }
    bool isDefense() const { return m_track == SkillTrack::Defense; }
    kit::RecordList *levels() const { return m_levels; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QString skillId(int row) const;
    // The level picker: a light haptic, then the level changes.
    Q_INVOKABLE void pickLevel(int level);

signals:
    void storeChanged();
    void trackChanged();
    void levelChanged();

private:
    void rebuild();
    void marksChanged();

    QPointer<ImprovementStore> m_store;
    QMetaObject::Connection m_connection;
    SkillTrack m_track = SkillTrack::Social;
    SkillLevel m_level = SkillLevel::Basic;
    QList<const Skill *> m_rows;
    kit::RecordList *m_levels = kit::RecordList::of<LevelChoice>(this);
};

// One skill in full, and its done button.
class SkillDetailModel : public improvement::StoreFollower {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString skillID READ skillID WRITE setSkillID NOTIFY skillChanged)
    Q_PROPERTY(bool found READ found NOTIFY skillChanged)
    Q_PROPERTY(QString title READ skillTitle NOTIFY skillChanged)
    Q_PROPERTY(QString why READ why NOTIFY skillChanged)
    Q_PROPERTY(QStringList steps READ steps NOTIFY skillChanged)
    Q_PROPERTY(QString action READ action NOTIFY skillChanged)
    Q_PROPERTY(QString levelTitle READ levelTitle NOTIFY skillChanged)
    Q_PROPERTY(QString trackTitle READ trackTitle NOTIFY skillChanged)
    Q_PROPERTY(QColor trackColor READ trackColor NOTIFY skillChanged)
    Q_PROPERTY(bool isDefense READ isDefense NOTIFY skillChanged)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY skillChanged)  // "Practice" or "Challenge"
    Q_PROPERTY(bool done READ done NOTIFY doneChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY doneChanged)
    Q_PROPERTY(QString buttonSymbol READ buttonSymbol NOTIFY doneChanged)
public:
    explicit SkillDetailModel(QObject *parent = nullptr);

    QString skillID() const { return m_id; }
    void setSkillID(const QString &id);
    bool found() const { return m_skill != nullptr; }
    QString skillTitle() const { return m_skill ? m_skill->title : QString(); }
    QString why() const { return m_skill ? m_skill->why : QString(); }
    QStringList steps() const { return m_skill ? m_skill->steps : QStringList(); }
    QString action() const { return m_skill ? m_skill->action : QString(); }
    QString levelTitle() const { return m_skill ? title(m_skill->level) : QString(); }
    QString trackTitle() const { return m_skill ? title(m_skill->track) : QString(); }
    QColor trackColor() const { return m_skill ? color(m_skill->track) : QColor(); }
    bool isDefense() const { return m_skill && m_skill->track == SkillTrack::Defense; }
    QString actionTitle() const;
    bool done() const { return m_skill && isDone(m_skill->id); }
    QString buttonText() const;
    QString buttonSymbol() const;

    // The done button: toggles the mark (which saves), then a success haptic when the skill
    // is now done or a light one when the mark was removed. Nothing for an unknown skill.
    Q_INVOKABLE void toggle();

signals:
    void skillChanged();
    void doneChanged();

private:
    QString m_id;
    const Skill *m_skill = nullptr;
};

}  // namespace improvement
