#pragma once
// The section screen's state and rules: the section looked up afresh on every change of the
// document, its open and solved problems, the add bar's draft with dictation, and the dialogs'
// state. Every change of data goes through a ProblemStore operation.
//
// Dictation comes from a recogniser object handed in by the screen. It is used through its
// published properties `transcript` (text), `isRecording` (flag) and `errorMessage` (text;
// empty or null means none) and its methods `toggle()` and `stop()`, so tests can give it a
// stand-in with the same face.
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace problems {

class ProblemStore;
struct Problem;

// One group of a section's problems (open or solved) as rows of the list.
class SectionProblemsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { ProblemIdRole = Qt::UserRole + 1, TextRole, SolvedRole, IsTodayRole, HasPlanRole, TimesWorkedRole };
    struct Row {
        QUuid id;
        QString text;
        bool solved = false;
        bool isToday = false;
        bool hasPlan = false;
        qint64 timesWorked = 0;
        friend bool operator==(const Row &, const Row &) = default;
    };
    using QAbstractListModel::QAbstractListModel;

    // Replaces the rows; nothing is announced when they are the same.
    void setRows(const QList<Row> &rows);
    const QList<Row> &rows() const { return m_rows; }
    int count() const { return static_cast<int>(m_rows.size()); }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Row> m_rows;
};

class SectionDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(problems::ProblemStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString sectionID READ sectionID WRITE setSectionID NOTIFY sectionIDChanged)
    Q_PROPERTY(QObject *recognizer READ recognizer WRITE setRecognizer NOTIFY recognizerChanged)

    // The section as the document has it now.
    Q_PROPERTY(bool exists READ exists NOTIFY sectionChanged)
    Q_PROPERTY(QString name READ name NOTIFY sectionChanged)
    Q_PROPERTY(QString title READ title NOTIFY sectionChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY sectionChanged)
    Q_PROPERTY(double colorIndex READ colorIndex NOTIFY sectionChanged)
    Q_PROPERTY(int openCount READ openCount NOTIFY sectionChanged)
    Q_PROPERTY(int solvedCount READ solvedCount NOTIFY sectionChanged)
    Q_PROPERTY(QString countsText READ countsText NOTIFY sectionChanged)
    Q_PROPERTY(QString openLabel READ openLabel NOTIFY sectionChanged)
    Q_PROPERTY(QString solvedLabel READ solvedLabel NOTIFY sectionChanged)
    Q_PROPERTY(problems::SectionProblemsModel *openProblems READ openProblems CONSTANT)
    Q_PROPERTY(problems::SectionProblemsModel *solvedProblems READ solvedProblems CONSTANT)
    Q_PROPERTY(bool showSolved READ showSolved WRITE setShowSolved NOTIFY showSolvedChanged)

    // The add bar.
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(QString speechPrefix READ speechPrefix NOTIFY draftChanged)
    Q_PROPERTY(bool canSend READ canSend NOTIFY draftChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged)

    // Dialogs.
    Q_PROPERTY(bool showRename READ showRename NOTIFY showRenameChanged)
    Q_PROPERTY(QString renameText READ renameText WRITE setRenameText NOTIFY renameTextChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY editingChanged)
    Q_PROPERTY(QString editText READ editText WRITE setEditText NOTIFY editTextChanged)
    Q_PROPERTY(bool showDeleteConfirm READ showDeleteConfirm NOTIFY showDeleteConfirmChanged)
    // The problem whose detail sheet is open: its id ("" while none) and its text then.
    Q_PROPERTY(QString openedProblemID READ openedProblemID NOTIFY openedProblemChanged)
    Q_PROPERTY(QString openedProblemText READ openedProblemText NOTIFY openedProblemChanged)

public:
    explicit SectionDetailModel(QObject *parent = nullptr);
    ~SectionDetailModel() override;

    ProblemStore *store() const { return m_store; }
    void setStore(ProblemStore *store);
    QString sectionID() const { return m_sectionText; }
    void setSectionID(const QString &id);
    QObject *recognizer() const { return m_recognizer; }
    void setRecognizer(QObject *recognizer);

    bool exists() const { return m_exists; }
    QString name() const;  // as drawn
    QString title() const;
    QString initials() const;
    double colorIndex() const { return static_cast<double>(m_colorIndex); }
    int openCount() const { return m_open->count(); }
    int solvedCount() const { return m_solved->count(); }
    QString countsText() const;
    QString openLabel() const;
    QString solvedLabel() const;
    SectionProblemsModel *openProblems() const { return m_open; }
    SectionProblemsModel *solvedProblems() const { return m_solved; }
    bool showSolved() const { return m_showSolved; }
    void setShowSolved(bool on);

    QString draft() const { return m_draft; }
    void setDraft(const QString &text);
    QString speechPrefix() const { return m_prefix; }
    bool canSend() const;
    bool isRecording() const;
    QString errorMessage() const;
    bool hasError() const { return !errorMessage().isEmpty(); }

    bool showRename() const { return m_showRename; }
    QString renameText() const { return m_renameText; }
    void setRenameText(const QString &text);
    bool isEditing() const { return !m_editing.isNull(); }
    QString editText() const { return m_editText; }
    void setEditText(const QString &text);
    bool showDeleteConfirm() const { return m_showDeleteConfirm; }
    QString openedProblemID() const;
    QString openedProblemText() const { return m_openedText; }

    // The send button: stops dictation, then adds the trimmed draft (one problem per line)
    // and empties the draft. A blank draft adds nothing and stays as it is.
    Q_INVOKABLE void addDraft();
    // The microphone button: a light tick, then stops dictation or starts it with the
    // trimmed draft kept as the prefix of what is dictated.
    Q_INVOKABLE void toggleSpeech();
    // The screen went away.
    Q_INVOKABLE void stopSpeech();
    // "OK" on the microphone alert.
    Q_INVOKABLE void clearError();

    Q_INVOKABLE void beginRename();
    Q_INVOKABLE void saveRename();
    Q_INVOKABLE void cancelRename();
    Q_INVOKABLE void beginEdit(const QString &problemID);
    Q_INVOKABLE void saveEdit();
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void askDeleteSection();
    Q_INVOKABLE void cancelDeleteSection();
    // Stops dictation, deletes the section with all its problems and asks to leave.
    Q_INVOKABLE void deleteSection();

    // Leading full swipe on an open problem: solved, with the success haptic.
    Q_INVOKABLE void swipeSolved(const QString &problemID);
    // Context menu "Mark solved": solved, without a haptic.
    Q_INVOKABLE void markSolved(const QString &problemID);
    Q_INVOKABLE void reopen(const QString &problemID);
    Q_INVOKABLE void deleteProblem(const QString &problemID);
    Q_INVOKABLE void openProblem(const QString &problemID);
    Q_INVOKABLE void closeProblem();
    Q_INVOKABLE void toggleSolvedGroup() { setShowSolved(!m_showSolved); }

signals:
    void storeChanged();
    void sectionIDChanged();
    void recognizerChanged();
    void sectionChanged();
    void showSolvedChanged();
    void draftChanged();
    void isRecordingChanged();
    void errorMessageChanged();
    void showRenameChanged();
    void renameTextChanged();
    void editingChanged();
    void editTextChanged();
    void showDeleteConfirmChanged();
    void openedProblemChanged();
    // The section is gone by the user's wish: the screen should leave.
    void dismissRequested();

private slots:
    void refresh();
    void onTranscriptChanged();
    void onRecognizerDestroyed();

private:
    const Problem *findProblem(const QUuid &id) const;
    void stopRecognizer();
    void callRecognizer(const char *signature);
    QString transcript() const;
    void setDraftAndPrefix(const QString &draft, const QString &prefix);

    QPointer<ProblemStore> m_store;
    QString m_sectionText;
    QUuid m_sectionID;
    QPointer<QObject> m_recognizer;
    QList<QMetaObject::Connection> m_recognizerConnections;

    bool m_exists = false;
    QString m_name;
    qint64 m_colorIndex = 0;
    SectionProblemsModel *m_open;
    SectionProblemsModel *m_solved;
    bool m_showSolved = false;

    QString m_draft;
    QString m_prefix;
    QString m_lastTranscript;
    // Dictated text goes into the draft from the tap on the microphone until the draft is
    // sent; a last result that arrives after sending is not put back.
    bool m_takeTranscripts = false;

    bool m_showRename = false;
    QString m_renameText;
    QUuid m_editing;
    QString m_editText;
    bool m_showDeleteConfirm = false;
    QUuid m_opened;
    QString m_openedText;
};

}  // namespace problems
