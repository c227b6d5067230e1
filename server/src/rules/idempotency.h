#pragma once
// Commands sent with an "Idempotency-Key" are remembered per (user, method, path, key) with a fingerprint of
// their body. A repeat gets the first answer and creates nothing; the same key with another body is refused;
// a repeat that arrives while the first is still being carried out is told to wait.
#include "storage/database.h"
#include "wire/message.h"

#include <QString>

namespace demo {

struct IdempotencyKey {
    QString userId;
    QString method;
    QString path;
    QString key;
};

class Idempotency {
  public:
    enum class Outcome { Proceed, Replay, Mismatch, Running };
    struct Claim {
        Outcome outcome = Outcome::Proceed;
        Response stored; // the first answer, for Replay
    };

    // leaseMs: how long a claim without an answer blocks repeats; after that the first attempt is taken for
    // dead (the server stopped in the middle) and a repeat may run the command again.
    explicit Idempotency(Database& db, qint64 leaseMs = 60'000) : db_(db), leaseMs_(leaseMs) {}

    // The fingerprint of a JSON body: keys in a fixed order, so the same data typed in another order match.
    static QString fingerprint(const QByteArray& body);

    // The router claims inside the command's transaction, so a claim is committed only together with its
    // answer; a claim left without one (Running) comes from a store written by an older build.
    Claim claim(const IdempotencyKey& key, const QString& fingerprint, qint64 nowMs);
    // Keeps a successful answer for repeats. Call it inside the command's own transaction: the answer and
    // what it answers are written together or not at all.
    void complete(const IdempotencyKey& key, const Response& response);
    // For tests only: the next complete() throws as a failing store would.
    void failNextCompletion() { failNextCompletion_ = true; }
    // Forgets keys older than the cut-off (kept at least a day; see the server's clean-up timer).
    void purge(qint64 olderThanMs);

    // The stored first answer as a repeat receives it: marked by a header, and where the record itself
    // carries `idempotent_replay` (money records do), with that flag set, so that a form can tell that the
    // answer is the record it made before.
    static Response replayed(Response stored);

    static Response mismatch();
    static Response running();

  private:
    Database& db_;
    qint64 leaseMs_;
    bool failNextCompletion_ = false;
};

} // namespace demo
