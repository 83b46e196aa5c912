#include "platform/net/WebClient.h"

#include "platform/data/JsonDocument.h"

namespace platform {

QCoro::Task<WebReply> fetch(HttpRequest request) {
    // Awaited tasks are locals: GCC 12 mishandles temporaries across a suspension.
    QCoro::Task<HttpResponse> sending = exchange(std::move(request));
    WebReply reply;
    reply.http = co_await sending;
    reply.json = parseJsonObject(reply.http.body);
    co_return reply;
}

}  // namespace platform
