// The floor that start-up is measured against: the least a Qt Quick app of this shape does
// before its first frame. A 390 x 844 window with one Text in Inter holding an emoji, one
// Basic Button and one TextField (with --text-only: the Text alone). Prints the same
// first-frame line as the app (FirstFrame.h) and exits at its first frame.
#include "FirstFrame.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <cstring>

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
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication app(argc, argv);
    QFont font = QGuiApplication::font();
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Noto Color Emoji")});
    QGuiApplication::setFont(font);
    QQmlApplicationEngine engine;
    engine.loadData(textOnly ? textPage : fullPage);
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
        bench::printFirstFrame();
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    return app.exec();
}
