#pragma once
// The running server: the store, the session and idempotency rules, the notifier, the router with every
// endpoint family, the HTTP transport and the live channel, wired together.
#include "auth/sessions.h"
#include "http/http_server.h"
#include "http/router.h"
#include "options.h"
#include "realtime/notifier.h"
#include "realtime/realtime.h"
#include "result.h"
#include "rules/idempotency.h"
#include "storage/database.h"

#include <QTimer>

#include <memory>
#include <variant>

namespace demo {

class Server {
  public:
    Server(std::unique_ptr<Database> db, const Options& options);
    ~Server();

    // The bound port, or 0 when the address cannot be taken.
    quint16 listen(const QHostAddress& address, quint16 port);

    Database& db() { return *db_; }
    Notifier& notifier() { return notifier_; }
    HttpServer& http() { return http_; }

  private:
    void cleanUp();

    std::unique_ptr<Database> db_;
    Sessions sessions_;
    Idempotency idempotency_;
    Notifier notifier_;
    Router router_;
    Services services_;
    HttpServer http_;
    Realtime realtime_;
    QTimer cleanup_;
};

struct OpenedData {
    std::unique_ptr<Database> db;
    bool fresh = false;
};

// Opens the data directory's database, generating a fresh one (and the accounts file) on the first start.
tarvel::Result<OpenedData> openDataDirectory(const Options& options);

QString databasePath(const QString& dataDir);

} // namespace demo
