#pragma once
// The SQLite store. Every statement goes through prepare() and bound values: input never becomes SQL text.
// Failures of the store are exceptions inside the server (a request that hits one is answered with the
// internal-error envelope and its transaction rolled back); opening returns an error value instead, because
// that one is for the person starting the server.
#include "result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace demo {

class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using Binds = std::vector<std::pair<QString, QVariant>>; // ":name" → value

class Database {
  public:
    // The schema version this build writes; an older database is migrated up to it, a newer one refused.
    static int latestSchemaVersion();

    // Opens (creating when missing) and brings the schema up to date. ":memory:" works for tests.
    static tarvel::Result<std::unique_ptr<Database>> open(const QString& path);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Prepares, binds and runs one statement; throws DatabaseError on failure.
    QSqlQuery run(const QString& sql, const Binds& binds = {});
    // For many rows of one statement (the generator): prepare once, then exec() with each row's values.
    QSqlQuery prepare(const QString& sql);
    static void exec(QSqlQuery& query, const Binds& binds);
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const Binds& binds = {});
    // Rows changed by the last run() of an UPDATE/INSERT/DELETE.
    int changes();

    void begin();
    void commit();
    void rollback();

    const QString& path() const { return path_; }
    int schemaVersion();

  private:
    Database(QString connection, QString path);
    QString connection_;
    QString path_;
    int depth_ = 0;
    bool poisoned_ = false;
};

// Rolls back unless committed: a thrown failure or an early refusal leaves nothing half-written.
class Transaction {
  public:
    explicit Transaction(Database& db) : db_(db) { db_.begin(); }
    ~Transaction() {
        if (!done_) {
            try {
                db_.rollback();
            } catch (const DatabaseError&) {
                // Nothing more can be done from a destructor; SQLite drops the transaction with the
                // connection.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        db_.commit();
        done_ = true;
    }

  private:
    Database& db_;
    bool done_ = false;
};

} // namespace demo
