#pragma once
// The one shape of the app's web clients. A client makes its request: its address (each
// service has its own rules for it), headers and limits, and a JSON body through
// HttpRequest::setJsonBody, so written by JsonWriter. It sends it once with fetch(), over
// exchange(), and gets the reply with its body read by the one JSON reader (JsonDocument). It
// maps the status and the object onto its own errors and texts; nothing is sent again. The
// app's own backend adds its address rules, its client header and its queued jobs on top
// (BackendJob). View models never send a request: they ask a client.
#include "platform/net/NetworkExchange.h"

#include <QJsonObject>
#include <optional>

#include <QCoroTask>

namespace platform {

struct WebReply {
    HttpResponse http;
    // The body when it is one JSON object; nothing for an empty body, a body past its cap,
    // invalid JSON, an array or a scalar.
    std::optional<QJsonObject> json;

    bool answered() const { return http.answered(); }
    int status() const { return http.status; }
    // The body's object, or an empty one when it is none.
    QJsonObject object() const { return json.value_or(QJsonObject()); }
};

// Sends `request` once and reads its reply. Never throws.
QCoro::Task<WebReply> fetch(HttpRequest request);

}  // namespace platform
