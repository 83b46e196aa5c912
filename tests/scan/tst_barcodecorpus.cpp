// Barcodes on photos made outside the reader by tests/scan/corpus/make_barcodes.py: codes
// from zint printed small on packages in 4000 x 3000 JPEGs (quality 60), tilted, in
// perspective, blurred, some stored sideways with an EXIF orientation. Read through the real
// module, each photo must give its own code or, for a code that is not a retail one, nothing;
// another valid-looking number is the worst outcome.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <QCoroTask>

#include "scan/BarcodeLookup.h"
#include "scan/Photo.h"

using namespace scan;

namespace {

// A few photos of the corpus's usual mix (among them codes the single-pass reader read as
// another valid number or missed, and codes to ignore), and the kinds the mix left out.
struct Batch {
    const char *folder;
    const char *seed;
    const char *count;
    const char *kinds;  // empty: the usual mix
};
const Batch batches[] = {
    {"mix", "24", "8", ""},
    {"more", "7", "3", "ean8,qr,ean13"},
};

constexpr int makeTimeoutMs = 5 * 60 * 1000;  // a few seconds a photo, longer on a busy machine

}  // namespace

class TstBarcodeCorpus : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QList<QStringList> m_photos;  // file, kind, expected digits (empty: ignore)

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        for (const Batch &b : batches) {
            const QString folder = m_dir.filePath(QLatin1String(b.folder));
            QStringList args{QStringLiteral(BRIMLOW_BARCODE_CORPUS_SCRIPT), folder, QStringLiteral("--seed"),
                             QLatin1String(b.seed), QStringLiteral("--count"), QLatin1String(b.count),
                             QStringLiteral("--jobs"), QStringLiteral("2")};
            if (*b.kinds)
                args << QStringLiteral("--kinds") << QLatin1String(b.kinds);
            QProcess make;
            make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            make.start(QStringLiteral("python3"), args);
            QVERIFY2(make.waitForFinished(makeTimeoutMs) && make.exitStatus() == QProcess::NormalExit &&
                         make.exitCode() == 0,
                     "the corpus script failed (it needs python3, zint and ImageMagick)");
            QFile truth(folder + QStringLiteral("/truth.tsv"));
            QVERIFY(truth.open(QIODevice::ReadOnly));
            for (const QByteArray &line : truth.readAll().split('\n')) {
                QStringList cols = QString::fromUtf8(line).split(QLatin1Char('\t'));
                if (cols.size() == 3) {
                    cols[0] = folder + QLatin1Char('/') + cols[0];
                    m_photos << cols;
                }
            }
        }
        QCOMPARE(m_photos.size(), 11);
    }

    void photos_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        for (const QStringList &p : std::as_const(m_photos))
            QTest::newRow(qPrintable(QFileInfo(p[0]).fileName())) << p[0] << p[2];
    }
    void photos() {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const std::optional<QString> code = QCoro::waitFor(BarcodeLookup::code(Photo::fromFile(file)));
        QCOMPARE(code.value_or(QStringLiteral("nothing")), expected.isEmpty() ? QStringLiteral("nothing") : expected);
    }
};

QTEST_GUILESS_MAIN(TstBarcodeCorpus)
#include "tst_barcodecorpus.moc"
