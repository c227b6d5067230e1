/*
 * Keeps idempotency records in idempotency_keys. A body is fingerprinted, then claim() decides in
 * one transaction whether the command runs, replays the stored answer, is refused as a mismatch or
 * must wait. complete() later marks the row done with the answer. replayed(), mismatch() and
 * running() shape what the client gets, and purge() drops rows by created_at.
 */
#include "rules/idempotency.h"

#include "auth/crypto.h"
#include "wire/envelope.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace demo {

namespace {
// Every statement shares these binds and kWhere, so each one addresses the same row by all four
// key parts.
Binds keyBinds(const IdempotencyKey& key) {
    return {{QStringLiteral(":u"), key.userId},
            {QStringLiteral(":m"), key.method},
            {QStringLiteral(":p"), key.path},
            {QStringLiteral(":k"), key.key}};
}
const QString kWhere = QStringLiteral(" WHERE user_id = :u AND method = :m AND path = :p AND key = :k");
} // namespace

QString Idempotency::fingerprint(const QByteArray& body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // QJsonObject keeps its keys sorted, so the compact form is canonical; a body that is not JSON (or none)
    // is fingerprinted as it came.
    if (error.error == QJsonParseError::NoError && !document.isNull()) {
        // Only the digest of the compact form is compared, so {"a":1,"b":2} and {"b":2, "a":1}
        // give one fingerprint.
        return crypto::digest(document.toJson(QJsonDocument::Compact));
    }
    return crypto::digest(body);
}

Idempotency::Claim Idempotency::claim(const IdempotencyKey& key, const QString& fingerprint, qint64 nowMs) {
    Transaction tx(db_);
    QSqlQuery row = db_.run(
        QStringLiteral(
            "SELECT fingerprint, state, status, content_type, body, created_at FROM idempotency_keys") +
            kWhere,
        keyBinds(key));
    if (row.next()) {
        const QString storedFingerprint = row.value(0).toString();
        const bool done = row.value(1).toString() == QLatin1String("done");
        const int status = row.value(2).toInt();
        const QByteArray contentType = row.value(3).toByteArray();
        const QByteArray body = row.value(4).toByteArray();
        const qint64 createdAt = row.value(5).toLongLong();
        row.finish();
        // A differing body is refused before the state is looked at, even when the first answer is
        // already stored.
        if (storedFingerprint != fingerprint) {
            return {Outcome::Mismatch, {}};
        }
        if (done) {
            return {Outcome::Replay, Response{status, body, contentType, {}}};
        }
        // With the default lease of 60 000 ms, a claim made 30 000 ms ago is Running, while one
        // made 90 000 ms ago is taken over.
        if (nowMs - createdAt < leaseMs_) {
            return {Outcome::Running, {}};
        }
        // Taking over restarts the lease from now. Only this path and the insert commit; the
        // refusing paths return having written nothing.
        db_.run(QStringLiteral("UPDATE idempotency_keys SET created_at = :t") + kWhere, [&] {
            Binds b = keyBinds(key);
            b.emplace_back(QStringLiteral(":t"), nowMs);
            return b;
        }());
        tx.commit();
        return {Outcome::Proceed, {}};
    }
    row.finish();
    // With no row yet, a running row is inserted with this fingerprint; state, status and body
    // wait for complete().
    Binds binds = keyBinds(key);
    binds.emplace_back(QStringLiteral(":f"), fingerprint);
    binds.emplace_back(QStringLiteral(":t"), nowMs);
    db_.run(QStringLiteral(
                "INSERT INTO idempotency_keys (user_id, method, path, key, fingerprint, state, created_at)"
                " VALUES (:u, :m, :p, :k, :f, 'running', :t)"),
            binds);
    tx.commit();
    return {Outcome::Proceed, {}};
}

void Idempotency::complete(const IdempotencyKey& key, const Response& response) {
    // The flag is cleared before throwing, so each call of failNextCompletion() makes only one
    // completion fail.
    if (failNextCompletion_) {
        failNextCompletion_ = false;
        throw DatabaseError("the answer was not stored (a fault set up for a test)");
    }
    Binds binds = keyBinds(key);
    binds.emplace_back(QStringLiteral(":s"), response.status);
    binds.emplace_back(QStringLiteral(":c"), QString::fromLatin1(response.contentType));
    binds.emplace_back(QStringLiteral(":b"), response.body);
    // Marks the row done with the answer's status, content type and body, so a later claim with
    // the same fingerprint replays it.
    db_.run(QStringLiteral(
                "UPDATE idempotency_keys SET state = 'done', status = :s, content_type = :c, body = :b") +
                kWhere,
            binds);
}

void Idempotency::purge(qint64 olderThanMs) {
    // created_at is the claim time and is refreshed on takeover, so a row's age counts from its
    // latest claim.
    db_.run(QStringLiteral("DELETE FROM idempotency_keys WHERE created_at < :t"),
            {{QStringLiteral(":t"), olderThanMs}});
}

Response Idempotency::replayed(Response stored) {
    stored.headers.emplaceBack("Idempotent-Replayed", "true");
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(stored.body, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        QJsonObject record = document.object();
        // A report that says whether it repeats an earlier command (pay-sheet generation's `repeated`) says
        // so on the repeat too.
        bool changed = false;
        // A flag is set to true only where the stored record already carries it as a boolean.
        // Other records keep their stored bytes unchanged.
        for (const QString& flag : {QStringLiteral("idempotent_replay"), QStringLiteral("repeated")}) {
            if (record.value(flag).isBool()) {
                record.insert(flag, true);
                changed = true;
            }
        }
        if (changed) {
            stored.body = QJsonDocument(record).toJson(QJsonDocument::Compact);
        }
    }
    return stored;
}

Response Idempotency::mismatch() {
    return refuse(
        422,
        {QStringLiteral("idempotency_key_reused"),
         QStringLiteral("Этот ключ повтора уже использован для другой команды"),
         QStringLiteral("С тем же ключом раньше пришли другие данные; вторую команду сервер не выполнил."),
         QStringLiteral("закройте форму и откройте её заново"),
         {},
         {}});
}

Response Idempotency::running() {
    return refuse(409,
                  {QStringLiteral("idempotency_in_progress"),
                   QStringLiteral("Эта команда ещё выполняется"),
                   QStringLiteral("Первая отправка с тем же ключом ещё не закончилась."),
                   QStringLiteral("подождите несколько секунд и обновите данные; повторно не отправляйте"),
                   {},
                   {}});
}

} // namespace demo
