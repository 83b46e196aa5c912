// The samples set the sheet's state by hand, as no scan of ours runs; the sheet lets them.
#include "app/dev/ScanSamples.h"

#include <QBuffer>
#include <QPainter>
#include <QUuid>

namespace scan {

using Phase = FoodScanSheet::Phase;

namespace {

// A drawn package (a barcode on a white label) or a plate of food.
QImage samplePhoto(ScanMode mode) {
    // A new QImage starts with undefined pixels, so both branches fill the whole rectangle before
    // drawing anything else.
    QImage image(800, 480, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (mode == ScanMode::Label) {
        p.fillRect(image.rect(), QColor(236, 232, 220));
        p.fillRect(QRect(220, 110, 360, 260), Qt::white);
        int x = 250;
        // Widths cycle through 2 to 6 pixels and gaps through 2 to 5, computed from `i` alone, so
        // every run draws the same stripes: bars start at x 250, 254, 263. They do not encode the
        // number printed below.
        for (int i = 0; i < 46; ++i) {
            const int w = 2 + (i * 7) % 5;
            p.fillRect(QRect(x, 140, w, 170), Qt::black);
            x += w + 2 + (i * 3) % 4;
        }
        p.setPen(Qt::black);
        p.drawText(QRect(220, 320, 360, 40), Qt::AlignCenter, QStringLiteral("8 710398 527141"));
    } else {
        p.fillRect(image.rect(), QColor(92, 64, 44));
        p.setBrush(QColor(245, 245, 240));
        // Without this the default pen would outline the plate and each food. The plate comes
        // first because later ellipses paint over it.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(400, 240), 220, 200);
        p.setBrush(QColor(214, 160, 80));
        p.drawEllipse(QPoint(340, 200), 80, 60);
        p.setBrush(QColor(80, 160, 70));
        p.drawEllipse(QPoint(460, 210), 70, 55);
        p.setBrush(QColor(235, 225, 200));
        p.drawEllipse(QPoint(400, 310), 95, 50);
    }
    return image;
}

}  // namespace

// Settles the mode, then sets the photo, then plays the result through the sheet's own methods. An
// unlisted state still gets the photo but no result.
void ScanSamples::fill(FoodScanModel *sheet, const QString &state) {
    if (!sheet)
        return;
    FoodScanModel &m = *sheet;
    const bool food = state == QLatin1String("food") || state == QLatin1String("foodEmpty")
                   || state == QLatin1String("plate200");
    // Must precede samplePhoto(), which picks its drawing from the mode. The label states do not
    // switch back, so they rely on the mode the sheet already has.
    if (food && m.m_mode != FoodScanModel::Food)
        m.setMode(FoodScanModel::Food);
    if (state == QLatin1String("pick"))
        return;
    m.m_token = QUuid::createUuid();  // no scan of ours runs: nothing writes but this
    // The cast needs both enums to number their modes alike.
    const QImage image = samplePhoto(ScanMode(m.m_mode));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 80);
    // The photo holds the encoded JPEG, the preview the image as drawn. Both are assigned
    // directly, so the signal has to be emitted by hand.
    m.m_photo = Photo::fromBytes(bytes);
    m.m_preview = image;
    emit m.imageChanged();
    if (state == QLatin1String("working")) {
        m.setPhase(Phase::working());
        m.setWorkingText(m.m_mode == FoodScanModel::Label ? ScanTexts::lookingUp(QStringLiteral("8710398527141")) : QString());
    } else if (state == QLatin1String("failed")) {
        m.fail(ScanTexts::labelFailed);
    } else if (state == QLatin1String("offline")) {
        m.fail(ScanTexts::barcodeOffline(QStringLiteral("8710398527141")), true);
    } else if (state == QLatin1String("label") || state == QLatin1String("labelServing")) {
        // The two samples fill different fields: "labelServing" sets no name, serving weight or
        // fat, which keep their defaults.
        NutritionFacts f;
        if (state == QLatin1String("label")) {
            f.name = QStringLiteral("Skyr Natural");
            f.servingGrams = 150;
            f.kcal = 63;
            f.protein = 11;
            f.carbs = 4;
            f.fat = 0.2;
            f.fromBarcode = true;
        } else {
            f.per100 = false;
            f.kcal = 210;
            f.protein = 6.5;
            f.carbs = 28;
            f.fromAI = true;
        }
        m.showFacts(f);
    } else if (food) {
        FoodEstimate e;
        e.name = QStringLiteral("Chicken with rice and broccoli");
        e.source = FoodEstimate::Source::Server;
        e.isFood = true;
        e.note = QStringLiteral("Portions judged from a standard dinner plate.");
        // Inside the lambda `m` is the macros, not the sheet.
        const auto item = [](const char *name, double grams, Macros m, bool matched, bool added, bool drink) {
            FoodItem i;
            i.name = QString::fromUtf8(name);
            i.grams = grams;
            i.per100 = m;
            i.matched = matched;
            i.added = added;
            i.drink = drink;
            return i;
        };
        // "foodEmpty" matches neither branch, so it shows a recognised meal with an empty list.
        if (state == QLatin1String("food")) {
            // One item per flag: the oil is added, the sauce unmatched, the juice a drink.
            e.items = {item("Chicken breast, grilled", 150, {165, 31, 0, 3.6}, true, false, false),
                       item("White rice, cooked", 180, {130, 2.7, 28, 0.3}, true, false, false),
                       item("Broccoli", 80, {34, 2.8, 7, 0.4}, true, false, false),
                       item("Sunflower oil", 10, {884, 0, 0, 100}, true, true, false),
                       item("Garlic sauce", 30, {300, 1, 8, 30}, false, false, false),
                       item("Orange juice", 250, {45, 0.7, 10, 0.2}, true, false, true)};
        } else if (state == QLatin1String("plate200")) {
            // Weights stay within 20 to 319 and never repeat; item 0 is unmatched, added and a
            // drink at once, item 1 weighs 57 and is plainly matched.
            for (int i = 0; i < 200; ++i)
                e.items.append(item("Sample food", 20 + (i * 37) % 300, {100.0 + i, 5, 10, 3}, i % 7 != 0, i % 11 == 0,
                                    i % 5 == 0));
        }
        m.showEstimate(e);
    }
}

}  // namespace scan
