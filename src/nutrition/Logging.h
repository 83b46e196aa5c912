#pragma once
// The nutrition module's log lines, in one category ("brimlow.nutrition") that can be turned up
// on its own with QT_LOGGING_RULES.
#include <QLoggingCategory>

namespace nutrition {
Q_DECLARE_LOGGING_CATEGORY(lcNutrition)
}  // namespace nutrition
