#pragma once
// The food scan sheet's state and rules: the photo and its scan token, the phase, the texts
// of the pick screen and the result screens, the label factor, the plate's items, and logging
// the one food into today's log. A new model is made every time the sheet opens; the scans
// themselves run in the session's scan service and reach the model only through a guard.
#include "nutrition/TrackerStore.h"
#include "scan/FoodItemsModel.h"
#include "scan/FoodScanService.h"
#include "scan/FoodTableModel.h"
#include "scan/Photo.h"
#include "scan/ScanTypes.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace scan {


class FoodScanModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(scan::FoodScanService *service READ service WRITE setService NOTIFY serviceChanged)
    Q_PROPERTY(nutrition::TrackerStore *tracker READ tracker WRITE setTracker NOTIFY trackerChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(PhaseKind phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)
    Q_PROPERTY(QImage preview READ preview NOTIFY imageChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY hasKeyChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString gramsText READ gramsText WRITE setGramsText NOTIFY gramsTextChanged)
    Q_PROPERTY(double servings READ servings WRITE setServings NOTIFY servingsChanged)
    Q_PROPERTY(QString hint READ hint WRITE setHint NOTIFY hintChanged)
    // Pick screen and frame.
    Q_PROPERTY(QString title READ title NOTIFY modeChanged)
    Q_PROPERTY(QString pickSymbol READ pickSymbol NOTIFY modeChanged)
    Q_PROPERTY(QString pickTitle READ pickTitle NOTIFY modeChanged)
    Q_PROPERTY(QString pickSubtitle READ pickSubtitle NOTIFY modeChanged)
    Q_PROPERTY(QStringList tips READ tips NOTIFY modeChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    // Working and failure cards.
    Q_PROPERTY(QString workingText READ workingText NOTIFY workingTextChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY phaseChanged)
    Q_PROPERTY(bool canRetry READ canRetry NOTIFY phaseChanged)
    // Label result.
    Q_PROPERTY(QString labelSource READ labelSource NOTIFY phaseChanged)
    Q_PROPERTY(QString labelSourceSymbol READ labelSourceSymbol NOTIFY phaseChanged)
    Q_PROPERTY(QString basisText READ basisText NOTIFY phaseChanged)
    Q_PROPERTY(QString labelNote READ labelNote NOTIFY phaseChanged)
    Q_PROPERTY(bool per100 READ per100 NOTIFY phaseChanged)
    Q_PROPERTY(bool hasServing READ hasServing NOTIFY phaseChanged)
    Q_PROPERTY(QVariant readKcal READ readKcal NOTIFY phaseChanged)
    Q_PROPERTY(QVariant readProtein READ readProtein NOTIFY phaseChanged)
    Q_PROPERTY(QVariant readCarbs READ readCarbs NOTIFY phaseChanged)
    Q_PROPERTY(QVariant readFat READ readFat NOTIFY phaseChanged)
    Q_PROPERTY(QString servingsText READ servingsText NOTIFY servingsChanged)
    Q_PROPERTY(double factor READ factor NOTIFY eatenChanged)
    Q_PROPERTY(double ateKcal READ ateKcal NOTIFY eatenChanged)
    Q_PROPERTY(double ateProtein READ ateProtein NOTIFY eatenChanged)
    Q_PROPERTY(double ateCarbs READ ateCarbs NOTIFY eatenChanged)
    Q_PROPERTY(double ateFat READ ateFat NOTIFY eatenChanged)
    Q_PROPERTY(bool canAddLabel READ canAddLabel NOTIFY eatenChanged)
    // Food result.
    Q_PROPERTY(QString foodSource READ foodSource NOTIFY phaseChanged)
    Q_PROPERTY(QString foodSourceSymbol READ foodSourceSymbol NOTIFY phaseChanged)
    Q_PROPERTY(QString estimateNote READ estimateNote NOTIFY phaseChanged)
    Q_PROPERTY(scan::FoodItemsModel *items READ items CONSTANT)
    Q_PROPERTY(scan::FoodTableModel *choices READ choices CONSTANT)

public:
    enum Mode { Label = int(ScanMode::Label), Food = int(ScanMode::Food) };
    Q_ENUM(Mode)
    enum PhaseKind {
        LabelResult = FoodScanSheet::Phase::Label,
        FoodResult = FoodScanSheet::Phase::Food,
        Failed = FoodScanSheet::Phase::Failed,
        Pick = FoodScanSheet::Phase::Pick,
        Working = FoodScanSheet::Phase::Working,
    };
    Q_ENUM(PhaseKind)

    // Grams above this read as no amount: nothing eaten is that heavy, and every figure
    // built from it must stay a number that can be written and stored.
    static constexpr double maxGrams = 1e6;

    explicit FoodScanModel(QObject *parent = nullptr);
    ~FoodScanModel() override;

    FoodScanService *service() const { return m_service; }
    void setService(FoodScanService *service);
    nutrition::TrackerStore *tracker() const { return m_tracker; }
    void setTracker(nutrition::TrackerStore *tracker);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    PhaseKind phase() const { return PhaseKind(m_phase.kind); }
    const FoodScanSheet::Phase &phaseValue() const { return m_phase; }
    bool hasImage() const { return !m_photo.isNull(); }
    const Photo &photo() const { return m_photo; }
    QImage preview() const { return m_preview; }
    bool loading() const { return m_loads > 0; }
    bool hasKey() const { return m_hasKey; }
    QUuid scanToken() const { return m_token; }

    QString name() const { return m_name; }
    void setName(const QString &name);
    QString gramsText() const { return m_gramsText; }
    void setGramsText(const QString &text);
    double servings() const { return m_servings; }
    void setServings(double servings);
    QString hint() const { return m_hint; }
    void setHint(const QString &hint);

    QString title() const;
    QString pickSymbol() const;
    QString pickTitle() const;
    QString pickSubtitle() const;
    QStringList tips() const;
    QString note() const;
    QString workingText() const;
    QString failureText() const { return m_phase.kind == FoodScanSheet::Phase::Failed ? m_phase.message : QString(); }
    // The scan failed on the way to a server: the same photo can be scanned again (retry()).
    bool canRetry() const { return m_phase.kind == FoodScanSheet::Phase::Failed && m_phase.retry; }

    QString labelSource() const;
    QString labelSourceSymbol() const;
    QString basisText() const;
    QString labelNote() const;
    bool per100() const { return m_phase.facts.per100; }
    bool hasServing() const { return m_phase.facts.servingGrams.has_value(); }
    QVariant readKcal() const { return number(m_phase.facts.kcal); }
    QVariant readProtein() const { return number(m_phase.facts.protein); }
    QVariant readCarbs() const { return number(m_phase.facts.carbs); }
    QVariant readFat() const { return number(m_phase.facts.fat); }
    QString servingsText() const;
    double factor() const;
    Macros eaten() const;
    double ateKcal() const { return eaten().kcal; }
    double ateProtein() const { return eaten().protein; }
    double ateCarbs() const { return eaten().carbs; }
    double ateFat() const { return eaten().fat; }
    bool canAddLabel() const { return factor() > 0; }

    QString foodSource() const;
    QString foodSourceSymbol() const;
    QString estimateNote() const { return m_phase.estimate.note; }
    FoodItemsModel *items() { return &m_items; }
    FoodTableModel *choices() { return &m_choices; }

    // The factor for a typed grams text on a per-100 label: 0 for anything that is not a
    // usable amount.
    static double gramsFactor(const QString &gramsText);

    // Starts a scan of the photo; ignored while a photo is set or after the sheet ended.
    void use(const Photo &photo, const QImage &preview);
    // Decodes a chosen file off the GUI thread, then uses it. `removeAfter` for the camera's
    // own temporary files. A file that is no image starts nothing.
    Q_INVOKABLE void loadFile(const QUrl &file, bool removeAfter = false);
    // A fresh temporary path for the camera to write to.
    Q_INVOKABLE QString cameraFile() const;
    Q_INVOKABLE void reset();
    // Scans the same photo again after a failure that canRetry() allows; ignored otherwise.
    Q_INVOKABLE void retry();
    Q_INVOKABLE void stepServings(int direction);
    Q_INVOKABLE void useServing();
    Q_INVOKABLE void addLabel();
    Q_INVOKABLE void addFood();
    Q_INVOKABLE void addChoice(int tableIndex);
    // Leaves without logging.
    Q_INVOKABLE void close();
    // Written by the scan pipeline, for the current token only.
    void setWorkingText(const QString &text);
    void showFacts(const NutritionFacts &facts);
    void showEstimate(const FoodEstimate &estimate);
    // `retry`: the failure was not the photo's (see canRetry()).
    void fail(const QString &message, bool retry = false);

    // Logs one entry (rounded) and ends the sheet; at most once, never after Close. Without a
    // food log, or with an amount that is no finite number, nothing is logged, the sheet stays
    // and the reason goes to the log.
    void add(const QString &fallback, const Macros &amounts);
    bool ended() const { return m_ended; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void serviceChanged();
    void trackerChanged();
    void modeChanged();
    void phaseChanged();
    void imageChanged();
    void loadingChanged();
    void hasKeyChanged();
    void nameChanged();
    void gramsTextChanged();
    void servingsChanged();
    void hintChanged();
    void noteChanged();
    void workingTextChanged();
    void eatenChanged();
    void dismissRequested();

private:
    // The development tools' sample states set the sheet by hand, as no scan runs for them.
    friend class ScanSamples;

    static QVariant number(const std::optional<double> &value);
    void setPhase(const FoodScanSheet::Phase &phase);
    // Starts a scan of the current photo under a fresh token.
    void scan();
    void readKey();
    void refreshTable();

    QPointer<FoodScanService> m_service;
    QPointer<nutrition::TrackerStore> m_tracker;
    Mode m_mode = Label;
    FoodScanSheet::Phase m_phase;
    Photo m_photo;
    QImage m_preview;
    QUuid m_token = QUuid::createUuid();
    QString m_name;
    QString m_gramsText = QStringLiteral("100");
    double m_servings = 1;
    QString m_hint;
    QString m_workingText;
    bool m_hasKey = false;
    bool m_ended = false;
    bool m_tableAsked = false;
    int m_loads = 0;
    FoodItemsModel m_items;
    FoodTableModel m_choices;
};

}  // namespace scan
