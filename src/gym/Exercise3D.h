#pragma once
// What the 3D exercise page is given: the page text (bundled, read once), the base address
// it is loaded with (the product web site's root) and the script that sets its two globals
// before the page's own scripts run. Qt WebEngine itself is never linked: only the QML file
// that shows the page imports it, when a card is on screen and OpenGL is there.
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace gym::Exercise3D {

// A JavaScript expression for `text`: the one-element JSON array holding it followed by
// "[0]". Slashes are escaped (so "</script>" cannot close a script) and so are U+2028 and
// U+2029 (line ends to older JavaScript).
QString literal(const QString &text);
// "window.EXERCISE = <id>; window.EXERCISE_NAME = <title>;"
QString script(const QString &exerciseID, const QString &title);
// The bundled page; empty when it is missing or not UTF-8.
const QString &html();
// The script that hands three.js to the page before the page's own scripts run: its text as a
// string in `window.EXERCISE_THREE`, which the page runs only once a WebGL context has opened.
// Scanning a string costs a fraction of compiling the library, which a page drawing its flat
// version never needs. Empty when the library is missing or not UTF-8. Made once; the library's
// own text is not kept.
const QString &libraryScript();
// Once a process, when a screen that can show a card opens, on a worker thread: makes the
// library script and asks the kernel to read Chromium's files ahead, so the first card's set-up
// on the app's thread neither escapes 850 KB nor waits on the disk. Loads nothing.
void prepare();
QUrl baseUrl();
// Before the application object exists, while the process is one thread: the settings
// WebEngine needs where it can run (as root, the sandbox switched off in the environment).
void prepareProcess();
// Whether this process can show the page: a window system with OpenGL, and a Chromium that
// will start (settled once, before the first web view).
bool webEngineUsable();

// How the page's Chromium runs: inside its sandbox (a user with user namespaces), without it
// when the environment already says so or as root (where the sandbox cannot start), or not at
// all (no sandbox can start, and Chromium would end the app). `userNamespaces` is asked only
// when it decides.
enum class SandboxPlan { Sandboxed, AlreadyOff, OffAsRoot, Unavailable };
SandboxPlan sandboxPlan(bool root, bool disabledByEnvironment, const std::function<bool()> &userNamespaces);

}  // namespace gym::Exercise3D

namespace gym {

// QML face: the singleton `Exercise3DPage` of Brimlow.Gym.
class Exercise3DPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(bool usable READ usable CONSTANT)
    Q_PROPERTY(QUrl baseUrl READ baseUrl CONSTANT)
    Q_PROPERTY(QUrl viewUrl READ viewUrl CONSTANT)
public:
    using QObject::QObject;
    static Exercise3DPage *create(QQmlEngine *, QJSEngine *);
    bool available() const { return !Exercise3D::html().isEmpty(); }
    bool usable() const;
    QUrl baseUrl() const { return Exercise3D::baseUrl(); }
    QUrl viewUrl() const;
    Q_INVOKABLE QString html() const { return Exercise3D::html(); }
    Q_INVOKABLE QString libraryScript() const { return Exercise3D::libraryScript(); }
    Q_INVOKABLE void prepare() const { Exercise3D::prepare(); }
    Q_INVOKABLE QString script(const QString &exerciseID, const QString &title) const {
        return Exercise3D::script(exerciseID, title);
    }
};

}  // namespace gym
