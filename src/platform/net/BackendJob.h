#pragma once
// The backend's queued-job protocol, shared by every client that sends slow work to the app's
// backend (the proof check, the food-photo analysis):
//
//   POST <path>            body: the client's JSON object      reply 200 {"id", "ahead"?}
//   GET  <path>/<job id>   every 3 s, for at most 480 s        reply 200 {"status", ...}
//
// "queued" (with "ahead") and "working" keep the poll going and reset the count of failed
// polls; five polls without a reply in a row are absorbed and the sixth ends the job;
// "done" hands the reply to the client, which reads its "result"; any other status is a
// failed job. Clients map the outcome onto their own errors and texts.
//
// Everything here runs on the thread that started it (the main thread in the app); progress
// is reported synchronously before the next request goes out.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>

#include "platform/net/WebClient.h"

namespace platform::BackendJob {

using Millis = std::chrono::milliseconds;

// Progress of a job as a client reports it to its screen.
struct Stage {
    enum Kind { Sending, Waiting, Checking };
    Kind kind = Sending;
    int ahead = 0;  // Waiting: jobs before this one (0 when the backend did not say)

    static Stage sending() { return {Sending, 0}; }
    static Stage waiting(int ahead) { return {Waiting, ahead}; }
    static Stage checking() { return {Checking, 0}; }
    friend bool operator==(const Stage &, const Stage &) = default;
};

struct Timing {
    Millis pollInterval{3000};
    Millis limit{480000};  // counted from the accepted submit
    Millis submitTimeout{60000};
    Millis pollTimeout{20000};
    Millis probeTimeout{8000};
    // Monotonic time for the deadline; empty: std::chrono::steady_clock.
    std::function<std::chrono::steady_clock::time_point()> now;
};

// One backend request (the app's client of its own backend, fetch() under it): the base
// address followed by `path`, the client header, and, when a body is given, the body as JSON
// (HttpRequest::setJsonBody). Sent once, with `timeout` for the whole exchange; redirects to
// another origin are not followed. An address that the base address and the path do not make
// (or that is not https) is HttpError::BadAddress, and nothing is sent: the client token never
// travels in the clear.
QCoro::Task<WebReply> call(QByteArray method, QString path, std::optional<QJsonObject> body, Millis timeout);

// GET of the configured probe page without the client header: true exactly for status 200.
QCoro::Task<bool> internetWorks(Millis timeout);

// The first `count` user-perceived characters (extended grapheme clusters) of `text`.
QString firstCharacters(const QString &text, int count);

// A JSON integer (a number without fraction within 64 bits), else nothing.
std::optional<qint64> integer(const QJsonValue &value);
// "ahead" of a reply: an integer clamped into int, else 0.
int ahead(const QJsonObject &reply);
// The reply's `key` when it is a string.
std::optional<QString> text(const QJsonObject &reply, const QString &key);
// The reply's `key` when it is a string, as a message for the screen: one short plain
// sentence (PlainText::message), whatever the server put there.
std::optional<QString> message(const QJsonObject &reply, const QString &key);

struct Job {
    QString path;       // the submit path; polls go to path + "/" + the job id
    QJsonObject body;   // the submit body
    bool probeWhenUnreachable = false;  // run the probe after a request without a reply
    Timing timing;
    std::function<void(Stage)> progress;  // Waiting and Checking reports
    std::function<bool()> keepGoing;      // asked after every wait; false stops the job
};

struct Outcome {
    enum Kind {
        Done,        // reply: the "done" poll reply
        CallFailed,  // error (and internetWorks): the submit got no answer, or the sixth poll
                     // in a row got none
        Refused,     // status and reply: a status the protocol did not expect (200 for a
                     // submit reply without a usable job id)
        JobFailed,   // reply: a poll reply whose status is none of queued, working, done
        TimedOut,    // the limit passed before "done"
        Stopped      // keepGoing said no
    };
    Kind kind = Done;
    HttpError error = HttpError::None;  // CallFailed: why the request got no answer
    bool internetWorks = false;  // CallFailed, for a job that asked for the probe: its answer
    int status = 0;
    QJsonObject reply;
};

// Submits the job and follows it to its end.
QCoro::Task<Outcome> run(Job job);

// The poll path for a job id: the id percent-encoded as one path segment. Nothing for an id
// that cannot name a job ("", ".", "..").
std::optional<QString> pollPath(const QString &submitPath, const QString &jobId);

}  // namespace platform::BackendJob
