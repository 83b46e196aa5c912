#pragma once
// The food scanner's log lines, one category for the area ("brimlow.scan"), so it can be
// turned up or down on its own.
#include <QLoggingCategory>

namespace scan {
Q_DECLARE_LOGGING_CATEGORY(lcScan)
}
