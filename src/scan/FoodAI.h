#pragma once
// Claude reading a photo for the food scanner with the user's own key: a package's nutrition
// table into facts, or a plate into an estimate. Both ask for JSON that follows a schema.
#include "scan/ClaudeCoach.h"
#include "scan/Photo.h"
#include "scan/ScanTypes.h"

#include <QJsonObject>

#include <QCoroTask>

namespace scan {

struct FoodAI {
    QString key;
    std::chrono::milliseconds timeout = ClaudeCoach::defaultTimeout;  // each request's

    QCoro::Task<CoachResult<NutritionFacts>> readLabel(Photo photo) const;
    QCoro::Task<CoachResult<FoodEstimate>> estimateFood(Photo photo, QString note) const;

    // The pieces of the exchange, for tests.
    static QString labelPrompt();
    static QString platePrompt();
    static QJsonObject labelSchema();
    static QJsonObject plateSchema();
    static QJsonObject body(const QString &jpegBase64, const QString &prompt, const QJsonObject &schema);
    static NutritionFacts labelFacts(const QJsonObject &answer);
    static FoodEstimate plateEstimate(const QJsonObject &answer);

private:
    QCoro::Task<CoachResult<QJsonObject>> ask(Photo photo, QString prompt, QJsonObject schema) const;
};

}  // namespace scan
