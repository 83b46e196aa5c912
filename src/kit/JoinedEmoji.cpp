#include "kit/JoinedEmoji.h"

#include "kit/Symbols.h"
#include "platform/text/Graphemes.h"

#include <QQuickTextDocument>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <unicode/uchar.h>

namespace kit {
namespace {

constexpr QChar joiner(0x200D);

// An emoji joined of several (🏋️‍♀️, 🏳️‍🌈, 👩🏽‍💻): a joiner after a pictograph. A joiner
// inside a word of another script (Devanagari and the like) is not one.
bool isJoinedEmoji(const QString &character) {
    return character.contains(joiner) && u_hasBinaryProperty(character.toUcs4().value(0), UCHAR_EXTENDED_PICTOGRAPHIC);
}

class Highlighter : public QSyntaxHighlighter {
public:
    explicit Highlighter(QTextDocument *document) : QSyntaxHighlighter(document) {
        m_emoji.setFontFamilies(QStringList{emojiFontFamily()});
        // No other font for any of its parts: the emoji font leaves the selectors out itself.
        m_emoji.setFontStyleStrategy(QFont::NoFontMerging);
    }

protected:
    void highlightBlock(const QString &text) override {
        if (!text.contains(joiner))
            return;
        qsizetype at = 0;
        for (const QString &character : platform::Graphemes::split(text)) {
            if (isJoinedEmoji(character))
                setFormat(int(at), int(character.size()), m_emoji);
            at += character.size();
        }
    }

private:
    QTextCharFormat m_emoji;
};

}  // namespace

JoinedEmoji::JoinedEmoji(QObject *parent) : QObject(parent) {}

JoinedEmoji::~JoinedEmoji() { delete m_highlighter; }

void JoinedEmoji::setDocument(QQuickTextDocument *document) {
    if (document == m_document)
        return;
    delete m_highlighter;
    m_document = document;
    if (m_document && m_document->textDocument())
        m_highlighter = new Highlighter(m_document->textDocument());
    emit documentChanged();
}

}  // namespace kit
