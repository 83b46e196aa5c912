/*
 * Starts scans for the sheet and counts those still running. It owns the sources and the food
 * table, so a scan does not depend on the sheet that began it. Absent source functions are
 * replaced by a plain default.
 */
#include "scan/FoodScanService.h"

#include "scan/FoodScanModel.h"

namespace scan {

FoodScanService::FoodScanService(QObject *parent)
    : FoodScanService(liveSources(), liveTable(), parent) {}

FoodScanService::FoodScanService(ScanSources sources, Table table, QObject *parent)
    : QObject(parent), m_sources(std::move(sources)), m_table(std::move(table)) {}

FoodScanService::~FoodScanService() = default;

void FoodScanService::start(FoodScanModel *sheet, const Photo &photo, ScanMode mode,
                            const QUuid &token, const QString &hint) {
    // Raised before the call because a QCoro task starts running at once; each finished scan takes
    // one off, so two overlapping scans count as 2.
    ++m_running;
    emit runningChanged();
    // The scan holds copies only: the photo, the texts and the sources.
    auto scan = analyze(QPointer<FoodScanModel>(sheet), photo, mode, token, hint, m_sources);
    QCoro::connect(std::move(scan), this, [this] {
        --m_running;
        emit runningChanged();
    });
}

void FoodScanService::prepareLabelReading() const {
    if (m_sources.prepareLabel)
        m_sources.prepareLabel();
}

bool FoodScanService::hasKey() const {
    return m_sources.savedKey && m_sources.savedKey().has_value();
}

QList<FoodChoice> FoodScanService::cachedTable() const {
    return m_table.cached ? m_table.cached() : FoodChoice::basics();
}

// Without a refresh function the answer is the cached table, or the basics if that is absent too.
QCoro::Task<QList<FoodChoice>> FoodScanService::refreshTable() const {
    if (!m_table.refresh)
        co_return cachedTable();
    auto refresh = m_table.refresh();
    co_return co_await std::move(refresh);
}

}  // namespace scan
