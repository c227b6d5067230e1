/*
 * Wires one database to the sessions, idempotency keys, notifier, router, HTTP transport and live
 * channel, and purges stale sessions and keys at start and then hourly. Separately, it opens the
 * data directory's database or, on a first start, generates one under a draft name, writes the
 * accounts file, and only then renames the draft into place and reopens it. A file at the final
 * path therefore exists only after a complete generation.
 */
#include "server.h"

#include "demo_accounts.h"
#include "endpoints/endpoints.h"
#include "seed/seed.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace demo {

namespace {
constexpr qint64 kHour = 3600LL * 1000;
// Idempotency keys are promised for at least a day; two leave room for a client that retries late.
constexpr qint64 kKeyRetention = 48 * kHour;
} // namespace

// Members are built in their order of declaration in the header, and each takes references to ones
// built before it; db_ must come first.
Server::Server(std::unique_ptr<Database> db, const Options& options)
    : db_(std::move(db)), sessions_(*db_, options.accessTtlSeconds), idempotency_(*db_),
      notifier_(*db_), services_{*db_, sessions_, idempotency_, notifier_},
      http_(router_, services_, options.webRoot),
      realtime_(http_, sessions_, notifier_, std::chrono::seconds(options.pingIntervalSeconds)) {
    addAllRoutes(router_);
    if (options.failFirstAnswerStore) {
        idempotency_.failNextCompletion();
    }
    // Purges once before the first hourly tick; the timer is a member, so its connection ends with
    // the Server.
    cleanUp();
    cleanup_.setInterval(std::chrono::hours(1));
    QObject::connect(&cleanup_, &QTimer::timeout, [this] { cleanUp(); });
    cleanup_.start();
}

Server::~Server() {
    // Closes live connections while the members they use still exist.
    realtime_.closeAll();
}

quint16 Server::listen(const QHostAddress& address, quint16 port) {
    return http_.listen(address, port);
}

void Server::cleanUp() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    sessions_.purge(now);
    // Idempotency keys go once older than 48 hours; sessions by their own expiry against now.
    idempotency_.purge(now - kKeyRetention);
}

QString databasePath(const QString& dataDir) {
    return QDir(dataDir).absoluteFilePath(QStringLiteral("tarvel-demo.sqlite"));
}

tarvel::Result<OpenedData> openDataDirectory(const Options& options) {
    const QString path = databasePath(options.dataDir);
    // An existing file is opened as it is and reported as not fresh.
    if (QFile::exists(path)) {
        auto opened = Database::open(path);
        if (!opened) {
            return tarvel::fail(opened.error());
        }
        return OpenedData{std::move(opened).value(), false};
    }

    // Generated under another name and moved into place only when complete, with the accounts file written:
    // a start that fails half-way leaves no database that looks finished.
    const QString draft = path + QStringLiteral(".new");
    // Removes the draft and its WAL and shared-memory side files from an interrupted start, so
    // generation begins on an empty file.
    for (const QString& leftover : {draft, draft + QStringLiteral("-wal"), draft + QStringLiteral("-shm")}) {
        QFile::remove(leftover);
    }
    const QString accountsPath = demoAccountsPath(options.dataDir);
    if (QFile::exists(accountsPath)) {
        // Phrases of a database that is gone open nothing; leaving them would only mislead.
        QFile::remove(accountsPath);
    }
    {
        // The block scope closes the draft's connection before the rename below.
        auto opened = Database::open(draft);
        if (!opened) {
            return tarvel::fail(opened.error());
        }
        auto& db = **opened;
        const QDateTime now = QDateTime::currentDateTime();
        std::vector<seed::DemoAccount> accounts;
        try {
            // The reference date and nowMs come from the same reading of the clock.
            accounts = seed::generate(db, {options.seed, options.scale, now.date(), now.toMSecsSinceEpoch()});
        } catch (const DatabaseError& error) {
            return tarvel::fail(
                QStringLiteral("демо-данные не созданы: %1").arg(QString::fromUtf8(error.what())));
        }
        if (const auto written = writeDemoAccounts(accountsPath, accounts); !written) {
            return tarvel::fail(written.error());
        }
    }
    if (!QFile::rename(draft, path)) {
        // The phrases match no database at the final path, so the accounts file goes too.
        QFile::remove(accountsPath);
        return tarvel::fail(QStringLiteral("не удалось переименовать %1 в %2").arg(draft, path));
    }
    auto opened = Database::open(path);
    if (!opened) {
        return tarvel::fail(opened.error());
    }
    // Reopened from its final path and reported as fresh.
    return OpenedData{std::move(opened).value(), true};
}

} // namespace demo
