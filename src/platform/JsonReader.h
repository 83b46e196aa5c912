#pragma once
// Reads a JSON text front to back without building a tree, so a document's records are read
// straight into their fields: a long-time user's problems document parses in a fraction of
// the time and without the parse tree's megabytes.
//
// It takes and refuses exactly the texts Qt's reader (QJsonDocument::fromJson) does, and gives
// the values that reader gives, because documents written or read by either must read alike:
// - the same grammar, with Qt's leniencies: any escaped character other than the listed ones
//   stands for itself ("\q" is "q"), control characters may stand unescaped in a text, a
//   number may be written ".5" or "1.";
// - UTF-8 checked by the same rules (overlong forms, surrogates and anything past U+10FFFF
//   refused); an escaped lone surrogate is kept as it is;
// - a number that is an integer in 64 bits stays one, others are read as double by Qt's
//   own conversion (a number no double holds makes the text invalid);
// - at most 1024 arrays and objects inside one another; a UTF-8 byte order mark before the
//   text is skipped.
// A member named twice in one object counts with its last value; the records' readers take
// care of that (see platform::readRecord).
#include <QByteArrayView>
#include <QJsonValue>
#include <QString>

namespace platform {

class JsonReader {
public:
    enum class Type { Null, Bool, Number, String, Array, Object, Invalid };

    // A number as Qt's reader keeps it: an integer when the text is one and fits in 64 bits.
    struct Number {
        bool isInteger = false;
        qint64 integer = 0;
        double real = 0;
        double toDouble() const { return isInteger ? double(integer) : real; }
        QJsonValue toJsonValue() const { return isInteger ? QJsonValue(integer) : QJsonValue(real); }
    };

    // The text of a string where it stands in the document, quotes left out.
    struct Text {
        const char *begin = nullptr;
        const char *end = nullptr;
        bool escaped = false;  // holds a backslash: decoded by toString
        bool ascii = true;
        QByteArrayView raw() const { return QByteArrayView(begin, end - begin); }
    };

    // `text` must outlive the reader.
    explicit JsonReader(QByteArrayView text);

    // False once the text was found invalid; every later call then does nothing.
    bool ok() const { return m_ok; }

    // The document's one value: skips a byte order mark and white space. Any other type than
    // an object (or an array) makes the text no document for the stores.
    Type beginDocument();
    // After the document's value: true when only white space follows and all was valid.
    bool endDocument();

    // The type of the value at the cursor, without reading it. Invalid when no value can
    // start there; reading or skipping it then fails the reader.
    Type peek() const;

    // Each reads the value at the cursor, which must be of its type (see peek); on invalid text
    // they fail the reader and return false.
    bool readBool(bool &value);
    bool readNumber(Number &value);
    bool readText(Text &value);
    // Reads and checks any value, containers with all they hold; with `text`, gives where the
    // value stands in the document.
    bool skip(QByteArrayView *text = nullptr);

    // An object: enterObject() at its '{', then nextMember() until false (its '}' read, or
    // invalid text). Between the two, the member's key is at hand and its value at the cursor;
    // read or skip it before the next call.
    bool enterObject();
    bool nextMember();
    const Text &key() const { return m_key; }
    bool keyIs(QLatin1StringView name) const;
    QString keyString() const { return toString(m_key); }

    // An array: enterArray() at its '[', then nextElement() until false; each true leaves one
    // element at the cursor.
    bool enterArray();
    bool nextElement();

    // A string's value, as Qt's reader gives it.
    static QString toString(const Text &text);

private:
    bool fail() {
        m_ok = false;
        return false;
    }
    bool eatSpace();
    char nextToken();
    bool scanText(Text &value);  // at the opening quote
    bool scanNumber(Number &value);
    bool open();  // one level deeper; false past the limit
    bool skipValue();

    const char *m_begin;
    const char *m_pos;
    const char *m_end;
    int m_depth = 0;
    bool m_ok = true;
    bool m_fresh = false;  // a container was just entered: nothing of it read yet
    Text m_key;
};

}  // namespace platform
