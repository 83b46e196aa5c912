// Today's message cover: its lines stack without overlapping, also when one wraps.
#include "support/QmlTestHost.h"

#include <QStandardPaths>
#include <QtTest>

namespace {
// The message lines, top to bottom.
QList<QQuickItem *> lineItems(QQuickItem *root) {
    QList<QQuickItem *> found;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == QLatin1String("messageLine"))
                found.append(child);
            walk(child);
        }
    };
    walk(root);
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return found;
}
}  // namespace

class TstDailyMessageView : public QObject {
    Q_OBJECT
    QmlTestHost host{QStringLiteral("qrc:/Brimlow/Goals/")};

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        host.setUpProcess(this);
    }
    void cleanup() { host.finish(); }

    // A line too long for one row takes the rows it needs and the next line starts below it,
    // also after the width changed once the lines were measured (the cover shown at start-up
    // is built before the window has its size).
    void linesNeverOverlap_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("three lines, the middle one wraps")
            << QStringLiteral("Nobody sees the work.\nEverybody sees the results.\nKeep working in silence.");
        QTest::newRow("four lines, a later one wraps")
            << QStringLiteral("Hey,\nyour worth isn't your grades,\nyour followers or your looks.\nIt's who you are when nobody watches.");
    }
    void linesNeverOverlap() {
        QFETCH(QString, message);
        QQuickItem *view = host.show(QStringLiteral("DailyMessageView.qml"), {{QStringLiteral("message"), message}});
        QVERIFY(view);
        view->setWidth(800);
        QmlTestHost::settle(host.window.get());
        view->setWidth(390);
        QmlTestHost::settle(host.window.get());
        const QList<QQuickItem *> lines = lineItems(view);
        QCOMPARE(lines.size(), message.count(QLatin1Char('\n')) + 1);
        bool wrapped = false;
        for (int i = 0; i < lines.size(); ++i) {
            const int rowHeight = lines[i]->property("font").value<QFont>().pixelSize();
            wrapped = wrapped || lines[i]->height() > 2 * rowHeight;
            if (i > 0)
                QVERIFY2(lines[i]->y() >= lines[i - 1]->y() + lines[i - 1]->height() + 10 - 0.5,
                         qPrintable(QStringLiteral("line %1 overlaps the line above").arg(i)));
        }
        QVERIFY2(wrapped, "the fixture needs a line that wraps");
    }
};

QTEST_MAIN(TstDailyMessageView)
#include "tst_dailymessageview.moc"
