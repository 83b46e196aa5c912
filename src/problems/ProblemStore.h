#pragma once
// The per-user owner of the problems document and the proof files. Every change goes
// through an operation here: it edits the document in one step, notifies once, and saves
// the whole document ("data.json", then its keychain copy) before returning.
#include "problems/StarterCatalogue.h"
#include "problems/UserData.h"
#include "goals/GoalBook.h"
#include "platform/data/DocumentFile.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace problems {

class ProblemStore : public goals::GoalBook {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the signed-in session")
    Q_PROPERTY(QString userID READ userID CONSTANT)
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(bool onboarded READ onboarded NOTIFY onboardedChanged)
    Q_PROPERTY(int streak READ streak NOTIFY proofsChanged)
    Q_PROPERTY(int workedDays READ workedDays NOTIFY proofsChanged)
    Q_PROPERTY(int solvedCount READ solvedCount NOTIFY sectionsChanged)

public:
    // Builds the locations, creates the proofs folder and loads: the file, else the keychain
    // copy, else the defaults. Writes nothing.
    explicit ProblemStore(const QString &userID, QObject *parent = nullptr);

    // Starts reading and decoding the user's document on a worker thread, for a store made for
    // that user soon after (the signed-in shell's first screen): its constructor takes the
    // result when the file is unchanged since, and reads the file itself otherwise. Safe to
    // call from any thread; a second call for the same user while one is waiting does nothing.
    static void preload(const QString &userID);

    const UserData &data() const { return m_data; }
    const std::optional<SavingsGoal> &savingsGoal() const override { return m_data.savings; }
    const QList<PersonalGoal> &personalGoals() const override { return m_data.goals; }
    QString userID() const { return m_userID; }
    QString folder() const { return m_file.folder(); }
    QString proofsFolder() const;
    bool onboarded() const { return m_data.onboarded; }

    // Sections and problems.
    ProblemSection addSection(const QString &name);
    void renameSection(const QUuid &sectionID, const QString &name);
    void deleteSection(QUuid sectionID);
    void addProblems(const QString &text, const QUuid &sectionID);
    void updateProblem(const QUuid &problemID, const QUuid &sectionID, const QString &text);
    void deleteProblem(QUuid problemID, QUuid sectionID);
    void updateNotes(const QString &notes, const QUuid &problemID, const QUuid &sectionID);
    void setSolved(bool solved, const QUuid &problemID, const QUuid &sectionID);

    // Onboarding.
    void addStarterProblems(const QHash<StarterCategory, QStringList> &picked);
    void markOnboarded();

    // The daily pick and proofs.
    void pick(const Problem &problem, const ProblemSection &section);
    void submitProof(const DailyPick &pick, const QString &note, const QList<ProofMedia> &media, bool solved,
                     std::optional<bool> aiChecked);

    // Savings goal. An amount or target that is not a finite number is refused (false) and
    // nothing changes: it could never be saved.
    bool setSavingsGoal(const QString &name, double amount, GoalPeriod period, const QString &currency,
                        std::optional<double> target) override;
    void checkInSavings(bool saved) override;
    void undoSavingsCheckIn() override;
    void deleteSavingsGoal() override;

    // Personal goals.
    void addGoal(const QString &title, GoalPeriod period) override;
    void deleteGoal(const QUuid &goalID) override;
    void checkInGoal(const QUuid &goalID, std::optional<bool> done) override;

    // Queries.
    int streak() const;
    std::optional<ProofEntry> todaysProof() const;
    int workedDays() const;
    int solvedCount() const;

    // Proof files. Names are an upper-case UUID, a dot and the extension.
    std::optional<QString> saveMedia(const QByteArray &bytes, const QString &ext);
    std::optional<QString> importMedia(const QString &sourcePath);
    std::optional<QString> importMedia(const QUrl &source);  // local files only
    void deleteMedia(const QStringList &names);
    // Where a proof file lives; empty unless `fileName` is one plain file name (names come
    // from the document, which must not steer a path elsewhere).
    QString proofFilePath(const QString &fileName) const;
    static bool isPlainFileName(const QString &name);

    // Brings a late keychain copy into `mine`: records by their ids, `mine`'s kept, and none
    // that the restoring mark's `note` says was deleted since the restore began (nor a savings
    // goal deleted meanwhile). Run again on its own result, it gives the same.
    static void mergeCopy(UserData &mine, UserData &&copy, const QJsonObject &note = {});

signals:
    // Once per operation that changed the document (and after a load that found one).
    void changed();
    // Finer notices for list models; each comes before changed().
    void sectionsChanged();
    void pickChanged();
    void proofsChanged();
    void onboardedChanged();
    // The keychain copy, answered late, was brought together with the document (after changed()).
    void copyRestored();
    // savingsChanged() and goalsChanged() are goals::GoalBook's.

private:
    enum Part { Sections = 1, Pick = 2, Proofs = 4, Onboarded = 8, Savings = 16, Goals = 32, All = 63 };
    // Notifies the parts an operation touched, then saves.
    void commit(int parts);
    void notify(int parts);
    void save();
    ProblemSection *section(const QUuid &id);
    std::optional<QString> newMediaName(const QString &ext) const;
    void removeStaleMediaTemporaries() const;
    // While the restoring mark stands: what a later merge must not take back from the copy.
    void noteDeleted(const QUuid &id);
    void noteSavingsDeleted(bool deleted);

    QString m_userID;
    platform::DocumentFile m_file;
    UserData m_data;
};

}  // namespace problems
