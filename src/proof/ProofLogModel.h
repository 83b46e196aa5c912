/*
 * Declares the two QML types that show logged proofs, and the value type for one media file. Both
 * models hold the store through a QPointer, so a store that is absent or destroyed gives zeros,
 * empty texts or false instead of a dangling pointer. Getters read the store when called, which
 * makes the notify signals essential: without them a binding keeps its old value. The detail model
 * needs a store and a proof id, which may be set in either order.
 */
#pragma once
// The proof log (every logged proof, newest first, under three counts) and one proof's
// details. Read-only views over the problems store; they follow its changes.
#include "kit/RecordList.h"
#include "problems/ProblemStore.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QUuid>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace proof {

// A row number is only a position counted from the newest proof, so it shifts when a proof is
// added. Use the id role to refer to a proof for longer.
class ProofLogModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int solvedCount READ solvedCount NOTIFY countsChanged)
    Q_PROPERTY(int proofCount READ proofCount NOTIFY countsChanged)
    Q_PROPERTY(int streak READ streak NOTIFY countsChanged)

public:
    // Numbering starts after Qt::UserRole to stay clear of Qt's built-in roles. A new role needs a
    // case in data() and a name in roleNames(), or QML cannot read it.
    enum Role { IdRole = Qt::UserRole + 1, ProblemTextRole, SectionNameRole, SectionColorRole, InitialsRole,
                DateLineRole, SolvedRole };

    explicit ProofLogModel(QObject *parent = nullptr);

    problems::ProblemStore *store() const { return m_store; }
    void setStore(problems::ProblemStore *store);
    int solvedCount() const { return m_store ? m_store->solvedCount() : 0; }
    // Also gives rowCount() its value, so the shown count and the number of rows agree.
    int proofCount() const { return m_store ? int(m_store->data().proofs.size()) : 0; }
    int streak() const { return m_store ? m_store->streak() : 0; }

    // The date, " · ", the number of files and " proof" ("s" unless exactly one).
    static QString dateLine(const problems::ProofEntry &entry);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // Kept apart from countsChanged, so new proofs do not make bindings on the store itself run
    // again.
    void storeChanged();
    void countsChanged();

private:
    QPointer<problems::ProblemStore> m_store;
};

// One file of a logged proof: `kind` is "photo", "video" or "missing"; `url` the local file
// (empty when missing); `text` the missing-file sentence.
struct ProofFile {
    Q_GADGET
    QML_VALUE_TYPE(prooffile)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QUrl url MEMBER url)
    Q_PROPERTY(QString text MEMBER text)

public:
    QString fileName;
    QString kind;
    QUrl url;
    QString text;
    friend bool operator==(const ProofFile &, const ProofFile &) = default;
};

// One signal covers the whole object, since a new id or a changed store can alter each of the
// displayed values at once. It also triggers the refill of the items.
class ProofDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY changed)
    Q_PROPERTY(QString proofID READ proofID WRITE setProofID NOTIFY changed)
    Q_PROPERTY(bool found READ found NOTIFY changed)
    Q_PROPERTY(QString sectionName READ sectionName NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(int sectionColor READ sectionColor NOTIFY changed)
    Q_PROPERTY(QString problemText READ problemText NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool solved READ solved NOTIFY changed)
    // ProofFile rows in stored order.
    Q_PROPERTY(kit::RecordList *items READ items CONSTANT)

public:
    explicit ProofDetailModel(QObject *parent = nullptr);

    problems::ProblemStore *store() const { return m_store; }
    void setStore(problems::ProblemStore *store);
    // The same form as the list's id role, upper case without braces, so a value from there reads
    // back unchanged.
    QString proofID() const { return m_id.isNull() ? QString() : m_id.toString(QUuid::WithoutBraces).toUpper(); }
    void setProofID(const QString &id);

    // Tells an unknown proof from one whose texts are empty, as the text getters return an empty
    // string for both.
    bool found() const { return entry() != nullptr; }
    QString sectionName() const { return entry() ? entry()->sectionName : QString(); }
    QString initials() const;
    int sectionColor() const { return entry() ? int(entry()->sectionColor) : 0; }
    QString problemText() const { return entry() ? entry()->problemText : QString(); }
    QString dateText() const;
    QString note() const { return entry() ? entry()->note : QString(); }
    bool solved() const { return entry() && entry()->solved; }
    kit::RecordList *items() const { return m_items; }

    static QString missingText(problems::ProofMedia::Kind kind);

signals:
    void changed();

private:
    // Null without a store, with a null id, or when no proof has the id; callers test for it
    // before reading a field.
    const problems::ProofEntry *entry() const;
    QList<ProofFile> files() const;

    QPointer<problems::ProblemStore> m_store;
    QUuid m_id;
    // Created once and then refilled in place. The pointer stays the same, which is what lets the
    // property be CONSTANT.
    kit::RecordList *m_items = kit::RecordList::of<ProofFile>(this);
};

}  // namespace proof
