#pragma once
// The brimlow-backend program: TestHttpsServer playing the app's backend for trying the app
// by hand. Each feature adds its routes in its own file, backend_<feature>.cpp, with one line
// at file scope (no other file changes):
//
//   static const BackendFeature reset("password reset", [](Backend &b) {
//       b.server.route("POST", "/v1/reset/send", [&b](const TestHttpsServer::Request &r) {
//           if (!b.authorized(r)) return Backend::unauthorized();
//           ...
//       });
//   });
//
// Files named backend_*.cpp are compiled into the program only, never into the test library.
#include "support/TestHttpsServer.h"

#include <QByteArray>
#include <functional>

struct Backend {
    TestHttpsServer &server;
    QByteArray clientToken;  // what the app must send as "x-stf-client"

    // The request carries the client header with the expected token.
    bool authorized(const TestHttpsServer::Request &request) const;
    static TestHttpsServer::Reply unauthorized();  // 401 {"detail":"Unauthorized"}
    static TestHttpsServer::Reply json(int status, const QByteArray &body);
    // A reply too long to read inline, from tests/support/data/ (built into the program).
    static QByteArray fixture(const char *fileName);
};

struct BackendFeature {
    using Install = std::function<void(Backend &)>;
    BackendFeature(const char *name, Install install);
    const char *name;
    Install install;
};

// Every feature registered so far, in link order.
const QList<const BackendFeature *> &backendFeatures();
