// Label photos made outside the reading code (tests/scan/corpus/make_labels.py), read and
// parsed as a scan does: a table in each language, flat, tilted with perspective, blurred,
// saved at JPEG quality 60, stored sideways, and at 4000 x 3000 with the package small. A
// value read is the printed per-100 g value or nothing: never the portion column's, another
// row's or a kJ figure.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTask>

#include "scan/LabelReader.h"

using namespace scan;

class TstLabelPhotos : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QMap<int, QJsonObject> m_truth;

private slots:
    void initTestCase() {
        QStringList args{QStringLiteral(BRIMLOW_LABEL_CORPUS_SCRIPT), m_dir.path(), QStringLiteral("--only")};
        for (const int i : photoIndices())
            args << QString::number(i);
        QProcess make;
        make.start(QStringLiteral("/usr/bin/python3"), args);
        QVERIFY(make.waitForFinished(300000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
        QFile index(m_dir.filePath(QStringLiteral("labels.json")));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QJsonArray photos = QJsonDocument::fromJson(index.readAll()).array();
        for (const QJsonValue &v : photos) {
            const QJsonObject o = v.toObject();
            m_truth[o.value(QLatin1String("file")).toString().mid(6, 3).toInt()] = o;
        }
        QCOMPARE(m_truth.size(), photoIndices().size());
    }

    void photos_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("mustRead");  // values that must be read, not only left empty
        for (const auto &[index, mustRead] : photoTable())
            QTest::addRow("%d", index) << index << mustRead;
    }
    void photos() {
        QFETCH(int, index);
        QFETCH(QStringList, mustRead);
        const QJsonObject truth = m_truth.value(index);
        QFile file(m_dir.filePath(truth.value(QLatin1String("file")).toString()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList rows = QCoro::waitFor(LabelReader::rows(Photo::fromBytes(file.readAll())));
        const NutritionFacts f = LabelParser::parse(rows);
        const QByteArray seen = (truth.value(QLatin1String("file")).toString() + QLatin1String(": ") +
                                 rows.join(QLatin1String(" | "))).toUtf8();
        const QList<std::pair<QString, std::optional<double>>> values{
            {QStringLiteral("kcal"), f.kcal}, {QStringLiteral("protein"), f.protein},
            {QStringLiteral("carbs"), f.carbs}, {QStringLiteral("fat"), f.fat}};
        for (const auto &[name, value] : values) {
            const double printed = truth.value(name).toDouble();
            if (value)
                QVERIFY2(qAbs(*value - printed) < 0.01,
                         qPrintable(QStringLiteral("%1 read as %2, printed %3 in %4").arg(name).arg(*value).arg(printed)
                                        .arg(QString::fromUtf8(seen))));
            else
                QVERIFY2(!mustRead.contains(name), qPrintable(name + QStringLiteral(" not read: ") + QString::fromUtf8(seen)));
        }
    }

private:
    static QList<std::pair<int, QStringList>> photoTable() {
        const QStringList all{QStringLiteral("kcal"), QStringLiteral("protein"), QStringLiteral("carbs"),
                              QStringLiteral("fat")};
        return {
            {0, all},                         // English, flat, kJ/kcal pair, portion column
            {2, {QStringLiteral("kcal")}},    // German, flat, a figure read as letters
            {6, all},                         // English, tilted, kJ and kcal on two lines, portion column
            {8, {}},                          // German, tilted 8 degrees, portion column
            {16, all},                        // Italian, blurred, portion column
            {22, all},                        // Italian, JPEG quality 60, portion column
            {61, all},                        // Dutch, stored sideways, portion column
            {68, all},                        // German, 4000 x 3000, kcal/kJ pair
        };
    }
    static QList<int> photoIndices() {
        QList<int> out;
        for (const auto &row : photoTable())
            out << row.first;
        return out;
    }
};

QTEST_MAIN(TstLabelPhotos)
#include "tst_labelphotos.moc"
