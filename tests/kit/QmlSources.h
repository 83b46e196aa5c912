#pragma once
// The app's QML files as the source tree holds them, for tests that read what the screens write.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>

struct QmlSource {
    QString path;  // from the top of the source tree
    QString text;
};

inline QList<QmlSource> qmlSources() {
    QList<QmlSource> sources;
    const QDir top(QStringLiteral(BRIMLOW_SOURCE_DIR));
    QDirIterator files(top.filePath(QStringLiteral("src")), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            sources.append({top.relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll())});
    }
    return sources;
}
