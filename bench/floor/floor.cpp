// The floor that start-up is measured against: the least a Qt Quick app of this shape does
// before its first frame. A 390 x 844 window with one Text in Inter holding an emoji, one
// Basic Button and one TextField (with --text-only: the Text alone). Prints the same
// first-frame line as the app (FirstFrame.h) and exits at its first frame.
//
// With --keyring, the window is shown only once one libsecret look-up (an item of the app's
// service, through an encrypted session) has answered from the session's Secret Service,
// started before the window is made: what any app pays whose first screen depends on a saved
// secret.

// Ahead of Qt's headers: GLib's use `signals` as a member name.
#include "platform/secrets/ItemSchema.h"

#include "FirstFrame.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstring>
#include <functional>

namespace {

const char *const fullPage = R"(
import QtQuick
import QtQuick.Controls.Basic
ApplicationWindow {
    width: 390; height: 844; visible: true; color: "#0b0b0f"
    Column {
        anchors.centerIn: parent
        spacing: 16
        Text { text: "Welcome back \u{1F44B}"; color: "white"; font.family: "Inter"; font.pixelSize: 28 }
        Button { text: "Sign in" }
        TextField { placeholderText: "E-mail"; width: 300 }
    }
}
)";

const char *const textPage = R"(
import QtQuick
Window {
    width: 390; height: 844; visible: true; color: "#0b0b0f"
    Text { anchors.centerIn: parent; text: "Welcome back \u{1F44B}"; color: "white"; font.family: "Inter"; font.pixelSize: 28 }
}
)";

}  // namespace

int main(int argc, char **argv) {
    const bool textOnly = argc > 1 && std::strcmp(argv[1], "--text-only") == 0;
    const bool keyring = argc > 1 && std::strcmp(argv[1], "--keyring") == 0;
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    bool answered = !keyring;
    QQuickWindow *window = nullptr;
    std::function<void()> onAnswer = [&] {
        answered = true;
        if (window)
            window->setVisible(true);
    };
    if (keyring) {
        // On the main thread's GLib context, which Qt's event loop runs.
        secret_password_lookup(
            platform::secretitems::itemSchema(), nullptr,
            [](GObject *, GAsyncResult *result, gpointer data) {
                GError *error = nullptr;
                secret_password_free(secret_password_lookup_finish(result, &error));
                g_clear_error(&error);
                (*static_cast<std::function<void()> *>(data))();
            },
            &onAnswer, "user", "session.v1", "server", "Brimlow", "type", "base64", nullptr);
    }
    QFont font = QGuiApplication::font();
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")});
    QGuiApplication::setFont(font);
    QQmlApplicationEngine engine;
    QByteArray page = textOnly ? textPage : fullPage;
    if (!answered)
        page.replace("visible: true", "visible: false");
    engine.loadData(page);
    if (engine.rootObjects().isEmpty())
        return 1;
    window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        bench::printFirstFrame();
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    if (answered)
        window->setVisible(true);
    return app.exec();
}
