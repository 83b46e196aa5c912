// The library's own texts fit the lines their screens give them in the 390-point window: a
// text that ends in "…" there is cut for every user. Each text is laid out by a QML Text with
// the screen's font size, width and line limit, in the app's fonts.
#include "gym/GymLibrary.h"
#include "improvement/SkillLibrary.h"
#include "kit/Symbols.h"

#include <QFont>
#include <QFontMetricsF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <memory>

namespace {

constexpr qreal Window = 390;

// A symbol's width beside text of `size` points, at the size the kit draws it.
qreal symbolWidth(const QString &name, qreal size) {
    QFont font(kit::symbolFontFamily());
    font.setPixelSize(kit::symbolPixelSize(size));
    return QFontMetricsF(font).horizontalAdvance(kit::symbolText(name));
}

}  // namespace

class TestTextFit : public QObject {
    Q_OBJECT
    QQmlEngine m_engine;
    std::unique_ptr<QQmlComponent> m_text;

private slots:
    void initTestCase() {
        kit::installFonts();
        m_text = std::make_unique<QQmlComponent>(&m_engine);
        m_text->setData("import QtQuick\nText { wrapMode: Text.Wrap; elide: Text.ElideRight; textFormat: Text.PlainText }",
                        QUrl());
        QVERIFY2(m_text->isReady(), qPrintable(m_text->errorString()));
    }

    void fits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("lines");

        // The workout player's how-to: 13 points, three lines, in a column inset 20 on each
        // side and padded 8 more.
        const qreal player = Window - 2 * 20 - 2 * 8;
        for (const gym::Exercise &e : gym::GymLibrary::exercises())
            QTest::addRow("player how-to %s", qPrintable(e.id)) << e.howTo << 13 << player << 3;

        // A track row's "why": 12 points, two lines, beside the done mark (22) and the
        // chevron (12), spacing 12, in a card padded 12 on a page padded 16.
        const qreal row = Window - 2 * 16 - 2 * 12 - symbolWidth(QStringLiteral("circle"), 22) - 2 * 12 -
                          symbolWidth(QStringLiteral("chevron.right"), 12);
        for (improvement::SkillTrack track : improvement::allTracks())
            for (const improvement::Skill &s : improvement::SkillLibrary::skills(track))
                QTest::addRow("track row why %s", qPrintable(s.id)) << s.why << 12 << row << 2;
    }

    void fits() {
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        QFETCH(qreal, width);
        QFETCH(int, lines);
        std::unique_ptr<QObject> item(m_text->create());
        QVERIFY(item);
        QFont font = item->property("font").value<QFont>();
        font.setPixelSize(pixelSize);
        item->setProperty("font", font);
        item->setProperty("maximumLineCount", lines);
        item->setProperty("width", width);
        item->setProperty("text", text);
        QVERIFY2(!item->property("truncated").toBool(),
                 qPrintable(QStringLiteral("cut at %1 lines of %2 pt: %3").arg(lines).arg(width).arg(text)));
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
