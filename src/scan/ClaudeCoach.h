#pragma once
// The app's one client of Anthropic's Messages API: the user's saved key (read only), one
// request and its reply, and the text of a reply. Holds no state and retries nothing.
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <optional>
#include <variant>

#include <QCoroTask>

namespace scan {

class CoachError {
public:
    enum class Kind { Server, NoKey, BadKey, RateLimited, Busy, Refused, Network };

    static CoachError server(const QString &text) { return CoachError(Kind::Server, text); }
    // A reply with a status the client has no case for and no message of its own: a server
    // error carrying "Error " and the status.
    static CoachError status(int status);
    static CoachError of(Kind kind) { return CoachError(kind, {}); }

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }  // the carried text of Server
    QString description() const;
    // What a screen can show: the description, or nothing for an error that only names a
    // status code (a redirect, a teapot): a number tells the user nothing, and the screen
    // shows its own text for the failure instead.
    QString screenText() const;
    friend bool operator==(const CoachError &, const CoachError &) = default;

private:
    CoachError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}
    Kind m_kind;
    QString m_text;
    bool m_statusOnly = false;
};

template <typename T>
using CoachResult = std::variant<T, CoachError>;

namespace ClaudeCoach {

inline constexpr const char *keyAccount = "anthropic.apiKey";

// The key as stored (UTF-8, untrimmed); nothing when missing, not UTF-8 or empty.
std::optional<QString> savedKey();

// One POST of `body` to "/v1/messages" under the configured https base address. The key is
// sent only there, never after a redirect; a key holding control characters fails as a bad
// key without sending anything.
// `timeout` bounds the whole exchange and each silence in it.
inline constexpr std::chrono::milliseconds defaultTimeout{120000};
QCoro::Task<CoachResult<QJsonObject>> send(QJsonObject body, QString apiKey,
                                           std::optional<QString> beta = std::nullopt,
                                           std::chrono::milliseconds timeout = defaultTimeout);

// The reply's text blocks joined by newlines, trimmed.
QString text(const QJsonObject &reply);

}  // namespace ClaudeCoach
}  // namespace scan
