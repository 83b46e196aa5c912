// The scan sheet's screens with sample data: every phase and result screen loads without a
// QML warning and shows its parts; Close logs nothing; a plate is edited and logged; the food
// picker searches and adds.
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QtTest>

#include "support/QmlTestHost.h"
#include "nutrition/TrackerStore.h"
#include "platform/desktop/Haptics.h"
#include "support/PlatformRecorders.h"
#include "platform/text/PlainText.h"
#include "scan/FoodAI.h"
#include "scan/FoodScanModel.h"
#include "app/dev/previews/scan/Previews.h"


using namespace scan;

class TstScanSheetScreens : public QObject {
    Q_OBJECT
    QmlTestHost m_host{QStringLiteral("qrc:/Brimlow/Dev/")};  // the sheet as its preview shows it
    QObject *m_owner = nullptr;
    QQuickItem *m_root = nullptr;

    // The preview screen: the sheet open in `mode` with sample state `sample`.
    QQuickItem *open(const QString &mode, const QString &sample) {
        m_owner = new QObject(this);
        m_root = m_host.show(QStringLiteral("FoodScanPreview.qml"), Previews::sheet(m_owner, mode, sample));
        if (!m_root)
            return nullptr;
        if (!QTest::qWaitFor([this] { return sheet()->property("opened").toBool(); }))
            return nullptr;
        return m_root;
    }
    QObject *sheet() const { return m_root->property("sheet").value<QObject *>(); }
    FoodScanModel *model() const { return sheet()->property("model").value<FoodScanModel *>(); }
    nutrition::TrackerStore *tracker() const { return model()->tracker(); }
    // As a user's scroll does: the list no longer keeps its top in view.
    void scrollToEnd() {
        QQuickItem *list = m_host.find(QStringLiteral("scanList"));
        list->setProperty("keepTop", false);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        platform::Haptics::setEngine(std::make_shared<platform::RecordingHaptics>());
        m_host.setUpProcess(this, {QStringLiteral("Keychain:")});
    }
    void init() {
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    }
    void cleanup() {
        m_host.finish();
        delete m_owner;
        m_owner = nullptr;
        m_root = nullptr;
    }

    void phases_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("label pick") << "label" << "pick" << QStringList{"scanIntro", "choosePhoto", "pickNote"}
                                    << QStringList{"hintField", "photoPreview", "takePhoto"};
        QTest::newRow("food pick") << "food" << "pick" << QStringList{"scanIntro", "hintField"}
                                   << QStringList{"photoPreview"};
        QTest::newRow("working") << "label" << "working" << QStringList{"photoPreview", "workingCard"}
                                 << QStringList{"scanIntro", "failureCard"};
        // A photo that was read and found wanting can only be taken anew; one whose lookup got
        // no answer can also go again.
        QTest::newRow("failed") << "label" << "failed" << QStringList{"failureCard", "retakeButton"}
                                << QStringList{"workingCard", "retryButton"};
        QTest::newRow("offline") << "label" << "offline" << QStringList{"failureCard", "retryButton", "retakeButton"}
                                 << QStringList{"workingCard"};
        QTest::newRow("label per 100 g") << "label" << "label"
                                         << QStringList{"labelResult", "gramsField", "oneServing", "ateTiles"}
                                         << QStringList{"servingsStepper"};
        QTest::newRow("label per serving") << "label" << "labelServing"
                                           << QStringList{"labelResult", "servingsStepper"}
                                           << QStringList{"gramsField", "oneServing"};
        QTest::newRow("plate") << "food" << "food"
                               << QStringList{"foodResult", "checkBanner", "foodItemRow", "totalTiles", "addAFood"}
                               << QStringList{"nothingLeft"};
        QTest::newRow("empty plate") << "food" << "foodEmpty" << QStringList{"nothingLeft", "addAFood"}
                                     << QStringList{"foodItemRow"};
    }

    void phases() {
        QFETCH(QString, mode);
        QFETCH(QString, sample);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, hidden);
        QVERIFY(open(mode, sample));
        for (const QString &name : shown)
            QVERIFY2(m_host.waitFor(name), qPrintable(name));
        for (const QString &name : hidden)
            QVERIFY2(!m_host.find(name), qPrintable(name));
    }

    void labelResultTexts() {
        QVERIFY(open(QStringLiteral("label"), QStringLiteral("label")));
        QVERIFY(m_host.waitFor(QStringLiteral("labelResult")));
        QCOMPARE(m_host.text(QStringLiteral("basisText")), QStringLiteral("Per 100 g"));
        // 63 kcal per 100 g and a serving of 150 g.
        QCOMPARE(model()->gramsText(), QStringLiteral("150"));
        QQuickItem *ate = m_host.find(QStringLiteral("ateTiles"));
        QCOMPARE(QmlTestHost::find(ate, QStringLiteral("tileValue"))->property("text").toString(), QStringLiteral("94.5"));
        // Letters in the grams field: zeros and no logging.
        model()->setGramsText(QStringLiteral("abc"));
        QCOMPARE(QmlTestHost::find(ate, QStringLiteral("tileValue"))->property("text").toString(), QStringLiteral("0"));
        QVERIFY(!m_host.find(QStringLiteral("addToToday"))->isEnabled());
    }

    void closeLogsNothing() {
        QVERIFY(open(QStringLiteral("label"), QStringLiteral("label")));
        const auto before = tracker()->today().entries.size();
        m_host.tap(m_host.waitFor(QStringLiteral("scanClose")));
        QTRY_VERIFY(!sheet()->property("visible").toBool());
        QCOMPARE(tracker()->today().entries.size(), before);
    }

    void escapeLogsNothing() {
        QVERIFY(open(QStringLiteral("food"), QStringLiteral("food")));
        const auto before = tracker()->today().entries.size();
        QTest::keyClick(m_host.window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet()->property("visible").toBool());
        QVERIFY(model()->ended());
        QCOMPARE(tracker()->today().entries.size(), before);
    }

    // Steps and removal on screen, then the plate goes into today's log and the sheet closes.
    void plateEditedAndLogged() {
        QVERIFY(open(QStringLiteral("food"), QStringLiteral("food")));
        QQuickItem *row = m_host.waitFor(QStringLiteral("foodItemRow"));
        QVERIFY(row);
        QCOMPARE(QmlTestHost::find(row, QStringLiteral("itemAmount"))->property("text").toString(), QStringLiteral("150 g"));
        m_host.tap(QmlTestHost::find(row, QStringLiteral("stepPlus")));
        QTRY_COMPARE(QmlTestHost::find(row, QStringLiteral("itemAmount"))->property("text").toString(), QStringLiteral("160 g"));
        const int before = model()->items()->count();
        m_host.tap(QmlTestHost::find(row, QStringLiteral("removeItem")));
        QTRY_COMPARE(model()->items()->count(), before - 1);
        const double kcal = std::round(model()->items()->totalKcal());
        scrollToEnd();
        QQuickItem *add = m_host.waitFor(QStringLiteral("addToToday"));
        QTRY_VERIFY(add->mapToScene(QPointF(0, add->height())).y() < 844);
        // Taps reach the list again once it stood still after the removal.
        QTRY_VERIFY(!sheet()->findChild<QQuickItem *>(QStringLiteral("scanListShield"))->property("enabled").toBool());
        const auto logged = tracker()->today().entries.size();
        m_host.tap(add);
        QTRY_VERIFY(!sheet()->property("visible").toBool());
        const auto entries = tracker()->today().entries;
        QCOMPARE(entries.size(), logged + 1);
        QCOMPARE(entries.last().name, QStringLiteral("Chicken with rice and broccoli"));
        QCOMPARE(entries.last().kcal, kcal);
    }

    // A quick double tap on a row's cross, scrolled to the end: the first tap removes the row
    // and the content slides down under the still pointer, by the row's height; the second
    // tap, real mouse events through the window, acts on nothing that slid there (another
    // row's cross or step button, the name field) until the list has stood still.
    void doubleTapRemovesOneRowOnly() {
        QVERIFY(open(QStringLiteral("food"), QStringLiteral("food")));
        QVERIFY(m_host.waitFor(QStringLiteral("foodItemRow")));
        QQuickItem *list = m_host.find(QStringLiteral("scanList"));
        QQuickItem *shield = sheet()->findChild<QQuickItem *>(QStringLiteral("scanListShield"));
        QVERIFY(shield);
        QStringList ids;
        for (const FoodItem &item : model()->items()->items())
            ids << item.id.toString(QUuid::WithoutBraces);
        // A row on show for an item of the plate (the view keeps released rows for reuse).
        const auto rowOf = [&](QQuickItem *item) -> QQuickItem * {
            for (QQuickItem *i = item; i; i = i->parentItem())
                if (i->objectName() == QLatin1String("foodItemRow"))
                    return i;
            return nullptr;
        };
        const auto live = [&](QQuickItem *item) {
            QQuickItem *row = rowOf(item);
            return !row || ids.contains(QUuid(row->property("itemId").toString()).toString(QUuid::WithoutBraces));
        };
        // What a press at `at` reaches, topmost first as drawn, the shield left aside: whether
        // it is something that acts (a mouse area, a text field).
        const auto actsAt = [&](QPointF at, QQuickItem *besides) {
            const std::function<QQuickItem *(QQuickItem *)> top = [&](QQuickItem *item) -> QQuickItem * {
                QList<QQuickItem *> kids = item->childItems();
                std::stable_sort(kids.begin(), kids.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
                for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
                    QQuickItem *k = *it;
                    if (k == shield || !k->isVisible() || !live(k))
                        continue;
                    if (QQuickItem *found = top(k))
                        return found;
                }
                return item->contains(item->mapFromScene(at)) ? item : nullptr;
            };
            QQuickItem *hit = top(m_host.window->contentItem());
            if (!hit || (besides && rowOf(hit) == besides))
                return false;
            bool acts = false;
            for (QQuickItem *i = hit; i; i = i->parentItem()) {
                if (i->objectName() == QLatin1String("removeItem"))
                    return false;  // crosses wait for the list on their own
                acts = acts || i->inherits("QQuickMouseArea") || i->inherits("QQuickTextInput");
            }
            return acts;
        };
        // A cross on show whose row's height brings something that acts under the pointer; rows
        // go one by one, as a user removes them, until there is one.
        const auto tapWhenStill = [&](QQuickItem *item) {
            QTRY_VERIFY(!shield->property("enabled").toBool());  // the hand aims again once the list stood still
            const int before = model()->items()->count();
            QTest::mouseClick(m_host.window.get(), Qt::LeftButton, Qt::NoModifier, QmlTestHost::centre(item));
            QTRY_COMPARE(model()->items()->count(), before - 1);
            ids.clear();
            for (const FoodItem &item : model()->items()->items())
                ids << item.id.toString(QUuid::WithoutBraces);
        };
        QQuickItem *cross = nullptr;
        while (!cross && model()->items()->count() > 1) {
            scrollToEnd();
            QmlTestHost::settle(m_host.window.get());
            QQuickItem *lowest = nullptr;
            const std::function<void(QQuickItem *)> look = [&](QQuickItem *item) {
                if (cross || !item->isVisible() || !live(item))
                    return;
                if (item->objectName() == QLatin1String("removeItem")) {
                    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
                    const qreal slide = rowOf(item)->height();
                    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
                    if (shown.contains(at) && (!lowest || at.y() > lowest->mapToScene(QPointF()).y()))
                        lowest = item;
                    if (shown.contains(at) && shown.contains(at - QPointF(0, slide)) &&
                        actsAt(at - QPointF(0, slide), rowOf(item)))
                        cross = item;
                    return;
                }
                for (QQuickItem *child : item->childItems())
                    look(child);
            };
            look(list);
            if (!cross && lowest)
                tapWhenStill(lowest);
        }
        QVERIFY2(cross, "no row whose removal slides something that acts under the pointer");
        const QPoint at = QmlTestHost::centre(cross);
        tapWhenStill(cross);
        // The list lays out anew and slides before the hand comes down again.
        QTRY_VERIFY(actsAt(at, nullptr));
        const QList<FoodItem> before = model()->items()->items();
        const QString name = model()->name();
        QTest::mouseDClick(m_host.window.get(), Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(shield->property("enabled").toBool());  // still moving: the shield took both taps
        QVERIFY(!m_host.actionsPending());  // and no kit button under it took one to act later
        QCOMPARE(model()->items()->items(), before);  // nothing removed, nothing stepped
        QCOMPARE(model()->name(), name);
        QQuickItem *focused = m_host.window->activeFocusItem();
        QVERIFY2(!focused || !focused->inherits("QQuickTextInput"), focused->metaObject()->className());
        // Once the list stands still, taps act again.
        QTRY_VERIFY(!shield->property("enabled").toBool());
    }

    // A plate's note from outside: three million characters as one word or as words, and
    // characters that reorder the text, ring or steer a terminal, or break the line. The sheet
    // gets it cleaned and cut to one short sentence, so its layout is bounded.
    void outsideNoteIsBounded() {
        QVERIFY(open(QStringLiteral("food"), QStringLiteral("food")));
        QVERIFY(m_host.waitFor(QStringLiteral("estimateNote")));
        const QString hostile = QStringLiteral("\u202Eevil\u202C\u0007\u001B[2J\nline");
        for (const QString &note : {QString(3'000'000, QLatin1Char('x')), QStringLiteral("evil ").repeated(600'000), hostile}) {
            QJsonObject answer = QJsonDocument::fromJson(R"({"is_food":true,"dish":"Rice","items":[{"name":"Rice","grams":100}]})").object();
            answer.insert(QStringLiteral("note"), note);
            model()->showEstimate(FoodAI::plateEstimate(answer));
            QVERIFY(model()->estimateNote().size() <= platform::PlainText::maxMessageCharacters);
            QQuickItem *shown = m_host.waitFor(QStringLiteral("estimateNote"));
            QVERIFY(shown);
            QCOMPARE(shown->property("text").toString(), model()->estimateNote());
            QVERIFY(shown->property("lineCount").toInt() <= 4);
        }
        QCOMPARE(m_host.text(QStringLiteral("estimateNote")), QStringLiteral("evil[2J line"));
    }

    // A food's values wrap only between their pairs: "C" and its number never part, at any width.
    void plateValuesWrapBetweenPairs() {
        QVERIFY(open(QStringLiteral("food"), QStringLiteral("food")));
        QQuickItem *row = m_host.waitFor(QStringLiteral("foodItemRow"));
        QVERIFY(row);
        QQuickItem *line = QmlTestHost::find(row, QStringLiteral("itemLine"));
        const QString shown = line->property("text").toString();
        QString plain = shown;
        QCOMPARE(plain.replace(QChar(0xa0), QLatin1Char(' ')), row->property("line").toString());
        QTextLayout layout(shown, line->property("font").value<QFont>());
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);  // as Text.Wrap
        layout.setTextOption(wrap);
        for (int width = 80; width <= 320; width += 4) {
            layout.beginLayout();
            for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine())
                l.setLineWidth(width);
            layout.endLayout();
            for (int i = 1; i < layout.lineCount(); ++i) {
                const int start = layout.lineAt(i).textStart();
                QVERIFY2(shown.mid(start - 2, 2) == QStringLiteral("· "),
                         qPrintable(QStringLiteral("%1 pt: a line starts at \"%2\"").arg(width).arg(shown.mid(start))));
            }
        }
    }

    // The food picker: a search by alias or name, a pick adds a row and closes the picker.
    void pickerSearchesAndAdds() {
        QVERIFY(open(QStringLiteral("food"), QStringLiteral("foodEmpty")));
        QVERIFY(m_host.waitFor(QStringLiteral("addAFood")));
        QMetaObject::invokeMethod(sheet(), "openPicker");
        QQuickItem *search = m_host.waitFor(QStringLiteral("foodSearch"));
        QVERIFY(search);
        QTRY_COMPARE(m_host.count(QStringLiteral("foodChoice")) > 3, true);
        const FoodChoice first = FoodChoice::basics().first();
        search->setProperty("text", QStringLiteral("  ") + first.name.toUpper() + QStringLiteral(" "));
        QTRY_COMPARE(model()->choices()->count(), 1);
        QVERIFY(!m_host.find(QStringLiteral("noFoodMatch")));
        // A search that keeps nothing says so, and the line goes with the next match.
        search->setProperty("text", QStringLiteral(" zzzz "));
        QTRY_COMPARE(model()->choices()->count(), 0);
        QTRY_COMPARE(m_host.text(QStringLiteral("noFoodMatch")), QStringLiteral("No food matches “zzzz”."));
        search->setProperty("text", first.name);
        QTRY_COMPARE(m_host.count(QStringLiteral("foodChoice")), 1);
        QVERIFY(!m_host.find(QStringLiteral("noFoodMatch")));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = m_host.find(QStringLiteral("foodChoice"))) && row->mapToScene(QPointF(0, 0)).y() < 300);
        m_host.tap(row);
        QTRY_COMPARE(model()->items()->count(), 1);
        QTRY_VERIFY(!m_host.find(QStringLiteral("foodSearch")));
        QCOMPARE(model()->items()->items().first().name, first.name);
    }

    // The library lists photos alone (the scanner reads no video); a photo chosen there is
    // scanned.
    void libraryOffersPhotosOnly() {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
        const QString pictures = home.path() + QStringLiteral("/Pictures");
        QVERIFY(QDir().mkpath(pictures));
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        QVERIFY(photo.save(pictures + QStringLiteral("/plate.jpg")));
        QFile clip(pictures + QStringLiteral("/clip.mp4"));
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.close();

        QVERIFY(open(QStringLiteral("food"), QStringLiteral("pick")));
        m_host.tap(m_host.waitFor(QStringLiteral("choosePhoto")));
        QQuickItem *cell = m_host.waitFor(QStringLiteral("pickerCell_plate.jpg"));
        QVERIFY(cell);
        QVERIFY(!m_host.find(QStringLiteral("pickerCell_clip.mp4")));
        QObject *library = sheet()->findChild<QObject *>(QStringLiteral("scanLibrary"));
        QVERIFY(library);
        QTRY_VERIFY(library->property("opened").toBool());
        m_host.tap(cell);
        m_host.tap(m_host.find(QStringLiteral("pickerAdd")));
        QTRY_VERIFY(model()->hasImage());
    }

    // Going from a plate to the barcode: the label pick screen, the plate gone.
    void scanTheBarcodeInstead() {
        QVERIFY(open(QStringLiteral("food"), QStringLiteral("food")));
        QQuickItem *button = m_host.waitFor(QStringLiteral("scanBarcodeInstead"));
        // The result shows from its top.
        QTRY_VERIFY(button->mapToScene(QPointF(0, 0)).y() > 0);
        m_host.tap(button);
        QTRY_COMPARE(model()->mode(), FoodScanModel::Label);
        QVERIFY(m_host.waitFor(QStringLiteral("scanIntro")));
        QCOMPARE(model()->items()->count(), 0);
        QVERIFY(!m_host.find(QStringLiteral("hintField")));
    }
};

QTEST_MAIN(TstScanSheetScreens)
#include "tst_scansheet_screens.moc"
