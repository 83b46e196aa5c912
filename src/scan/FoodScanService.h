#pragma once
// Runs the food scans of the signed-in user. It belongs to the session, not to the scan
// sheet, so a scan outlives the sheet that started it; a scan reaches its sheet only through
// a guard and only while the sheet still waits for it. Also serves the sheet the saved-key
// question and the food table.
#include "scan/FoodScanPipeline.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace scan {

class FoodScanModel;

class FoodScanService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the signed-in session")
    Q_PROPERTY(int running READ running NOTIFY runningChanged)

public:
    struct Table {
        std::function<QList<FoodChoice>()> cached;
        std::function<QCoro::Task<QList<FoodChoice>>()> refresh;
    };

    // With the real sources.
    explicit FoodScanService(QObject *parent = nullptr);
    FoodScanService(ScanSources sources, Table table, QObject *parent = nullptr);
    ~FoodScanService() override;

    // Starts a scan of the photo for the sheet; returns at once.
    void start(FoodScanModel *sheet, const Photo &photo, ScanMode mode, const QUuid &token,
               const QString &hint);
    // Scans started and not yet finished (a stale one runs on until its sources answer).
    int running() const { return m_running; }

    // The sheet opened for a label: the on-device reader loads its language data meanwhile,
    // so the user does not wait for it after taking the photo.
    void prepareLabelReading() const;

    bool hasKey() const;
    QList<FoodChoice> cachedTable() const;
    QCoro::Task<QList<FoodChoice>> refreshTable() const;

    static ScanSources liveSources();
    static Table liveTable();

signals:
    void runningChanged();

private:
    ScanSources m_sources;
    Table m_table;
    int m_running = 0;
};

}  // namespace scan
