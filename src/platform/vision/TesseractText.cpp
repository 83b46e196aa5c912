// Text recognition through Tesseract, in a module loaded on first use. The engine and its
// language data load on the first request and stay for the process's life.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QtGlobal>

#include <clocale>
#include <locale.h>
#include <memory>
#include <mutex>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>

// Tesseract asks OpenMP for several threads per line; they spin while they wait, which on a
// busy machine turns a one-second label into minutes. OpenMP is already loaded with Qt, so
// its limits from the environment come too late: let it size each team by the free cores.
extern "C" void omp_set_dynamic(int);

namespace {

// Tesseract reads its data and parameters with the C library's number functions, which
// follow the locale: the work runs under the "C" locale of this thread only, so the rest of
// the app keeps the user's.
class CLocaleHere {
public:
    CLocaleHere() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        m_old = c ? uselocale(c) : locale_t(0);
    }
    ~CLocaleHere() {
        if (m_old)
            uselocale(m_old);
    }
private:
    locale_t m_old = locale_t(0);
};

QByteArray dataPath() {
    const QByteArray env = qgetenv("BRIMLOW_TESSDATA");
    if (!env.isEmpty())
        return env;
    return QByteArrayLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

struct Engine {
    std::mutex mutex;  // one engine, one request at a time
    std::unique_ptr<tesseract::TessBaseAPI> api;
    bool failed = false;

    tesseract::TessBaseAPI *get() {
        if (api || failed)
            return api.get();
        auto fresh = std::make_unique<tesseract::TessBaseAPI>();
        // The dictionaries correct words towards the language; a label's figures and short
        // words read better without them, and loading is quicker.
        std::vector<std::string> names{"load_system_dawg", "load_freq_dawg"};
        std::vector<std::string> values{"0", "0"};
        const QByteArray path = dataPath();
        if (fresh->Init(path.constData(), "eng+nld+deu+fra+ita+spa", tesseract::OEM_DEFAULT, nullptr, 0, &names,
                        &values, false) != 0) {
            qWarning("vision: Tesseract could not load its language data from %s", path.constData());
            failed = true;
            return nullptr;
        }
        fresh->SetPageSegMode(tesseract::PSM_AUTO);
        api = std::move(fresh);
        return api.get();
    }
};

Engine &engine() {
    static Engine e;
    return e;
}

}  // namespace

extern "C" Q_DECL_EXPORT bool brimlow_text_recognize(const QImage &image, QStringList &texts, QList<QRectF> &boxes) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull() || grey.width() < 3 || grey.height() < 3)
        return false;
    CLocaleHere c;
    omp_set_dynamic(1);
    Engine &e = engine();
    std::lock_guard lock(e.mutex);
    tesseract::TessBaseAPI *api = e.get();
    if (!api)
        return false;
    api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    const bool ok = api->Recognize(nullptr) == 0;
    if (ok) {
        const double w = grey.width();
        const double h = grey.height();
        std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
        if (it) {
            do {
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
                int left = 0, top = 0, right = 0, bottom = 0;
                if (!text || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
                    continue;
                const QString line = QString::fromUtf8(text.get()).trimmed();
                if (line.isEmpty())
                    continue;
                texts.append(line);
                // Bottom-left origin, normalised.
                boxes.append(QRectF(left / w, 1.0 - bottom / h, (right - left) / w, (bottom - top) / h));
            } while (it->Next(tesseract::RIL_TEXTLINE));
        }
    }
    api->Clear();
    return ok;
}
