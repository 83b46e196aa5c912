#pragma once
// Qt WebEngine's and Chromium's own output, which tells a user of the app nothing they can
// act on, goes under the category "brimlow.webengine.chromium", off by default (turn it on
// with QT_LOGGING_RULES="brimlow.webengine.chromium=true"): the WebEngine context's dump at
// the first page, the warnings WebEngine's QML module gives about its own value types, its
// note on the sandbox, the page's console and Chromium's log lines.
#include <QLoggingCategory>
#include <QString>

namespace gym {

Q_DECLARE_LOGGING_CATEGORY(lcChromium)

namespace WebEngineLog {

// Whether a message logged under `category` comes from WebEngine rather than the app.
bool fromWebEngine(const char *category, const QString &message);

// Before the application object exists, while the process is one thread: routes WebEngine's
// messages through the category, and asks Chromium for its log lines only while the
// category's warnings are on.
void install();

}  // namespace WebEngineLog
}  // namespace gym
