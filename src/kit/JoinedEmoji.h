#pragma once
// Draws each joined emoji in a multi-line text field (a TextEdit's document) as the one
// picture it stands for while it is typed, as shown texts draw it (Graphemes::drawable).
// Qt 6.4 gives the presentation selector (U+FE0F) before an emoji's joiner to the first font
// that maps it (DejaVu Sans here), not to the emoji's own font, which has none, and shapes
// the emoji in two pieces (🏋️‍♀️ as 🏋 and ♀); a field whose own font has a pictograph of
// the sequence (♀ in DejaVu Sans) cuts it too. Every joined emoji is drawn from the emoji font
// alone, which joins it, selectors and all. Only how it is drawn changes: the text, its undo
// and what the screen hears stay as typed. A one-line TextInput has no formats of its own
// characters to set, so it draws such an emoji in two pieces still.
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QSyntaxHighlighter;

namespace kit {

class JoinedEmoji : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The text control's textDocument.
    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
public:
    explicit JoinedEmoji(QObject *parent = nullptr);
    ~JoinedEmoji() override;

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);

signals:
    void documentChanged();

private:
    QPointer<QQuickTextDocument> m_document;
    QPointer<QSyntaxHighlighter> m_highlighter;
};

}  // namespace kit
