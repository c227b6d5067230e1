/*
 * Keeps sign-in sessions in the database: open() records a session and gives it a first pair of
 * tokens, renew() trades a renewal token for a fresh pair, and authenticate() maps an access token
 * back to its user and session. close() and purge() end sessions and drop stale tokens. Tokens
 * leave this code only inside the returned IssuedTokens, and the tables hold just their digests,
 * so every lookup hashes the presented token first. issue() writes both digests without a
 * transaction of its own and is called only from open() and renew(), each of which commits it
 * together with its own writes.
 */
#include "auth/sessions.h"

#include "auth/crypto.h"

namespace demo {

// The session row and its first tokens are committed in one transaction. An empty device kind is
// stored as NULL, not as an empty text.
IssuedTokens Sessions::open(const QString& userId, const QString& deviceKind, qint64 nowMs) {
    Transaction tx(db_);
    const QString sessionId = crypto::randomUuid();
    db_.run(QStringLiteral(
                "INSERT INTO sessions (id, user_id, device_kind, created_at) VALUES (:id, :u, :d, :t)"),
            {{QStringLiteral(":id"), sessionId},
             {QStringLiteral(":u"), userId},
             {QStringLiteral(":d"), deviceKind.isEmpty() ? QVariant() : QVariant(deviceKind)},
             {QStringLiteral(":t"), nowMs}});
    IssuedTokens tokens = issue(sessionId, nowMs);
    tx.commit();
    return tokens;
}

// The expiry columns are in milliseconds and the TTLs in seconds, hence the factor 1000. With an
// access TTL of 900 and nowMs 1000000, the access token expires at 1900000. expiresIn passes the
// access TTL on in seconds.
IssuedTokens Sessions::issue(const QString& sessionId, qint64 nowMs) {
    IssuedTokens tokens{sessionId, crypto::randomToken(), crypto::randomToken(), accessTtl_};
    db_.run(QStringLiteral("INSERT INTO access_tokens (digest, session_id, expires_at) VALUES (:d, :s, :e)"),
            {{QStringLiteral(":d"), crypto::tokenDigest(tokens.accessToken)},
             {QStringLiteral(":s"), sessionId},
             {QStringLiteral(":e"), nowMs + accessTtl_ * 1000}});
    db_.run(QStringLiteral("INSERT INTO refresh_tokens (digest, session_id, expires_at) VALUES (:d, :s, :e)"),
            {{QStringLiteral(":d"), crypto::tokenDigest(tokens.refreshToken)},
             {QStringLiteral(":s"), sessionId},
             {QStringLiteral(":e"), nowMs + refreshTtl_ * 1000}});
    return tokens;
}

// The checks run in a fixed order and the first match decides: closed account, revoked session,
// spent token, expiry. A spent token from an already revoked session is only refused as Revoked. A
// spent token in a live session ends that session even if it has meanwhile expired. On success the
// tokens are set and refusal stays at Unknown, so callers tell success by the tokens being
// present.
Renewal Sessions::renew(const QString& refreshToken, qint64 nowMs) {
    Transaction tx(db_);
    QSqlQuery row = db_.run(
        QStringLiteral("SELECT r.session_id, r.expires_at, r.spent_at, s.user_id, s.revoked_at, u.is_active"
                       " FROM refresh_tokens r JOIN sessions s ON s.id = r.session_id"
                       " JOIN users u ON u.id = s.user_id WHERE r.digest = :d"),
        {{QStringLiteral(":d"), crypto::tokenDigest(refreshToken)}});
    // No row means the digest is unknown or was purged after expiry, so there is no user id to
    // report either.
    if (!row.next()) {
        return {std::nullopt, {}, RenewalRefusal::Unknown};
    }
    const QString sessionId = row.value(0).toString();
    const qint64 expiresAt = row.value(1).toLongLong();
    const bool spent = !row.value(2).isNull();
    const QString userId = row.value(3).toString();
    const bool revoked = !row.value(4).isNull();
    const bool active = row.value(5).toInt() == 1;
    row.finish();
    // A closed account keeps nothing alive: each of its sessions ends at the first renewal any of them asks
    // for, so opening the account again later does not bring old sign-ins back.
    if (!active) {
        QSqlQuery open =
            db_.run(QStringLiteral("SELECT id FROM sessions WHERE user_id = :u AND revoked_at IS NULL"),
                    {{QStringLiteral(":u"), userId}});
        // The ids are collected and the cursor finished before close() starts writing, instead of
        // closing sessions while still reading them.
        QStringList sessions;
        while (open.next()) {
            sessions.append(open.value(0).toString());
        }
        open.finish();
        for (const QString& id : sessions) {
            close(id, QStringLiteral("account_closed"), nowMs);
        }
        tx.commit();
        return {std::nullopt, userId, RenewalRefusal::AccountClosed};
    }
    if (revoked) {
        return {std::nullopt, userId, RenewalRefusal::Revoked};
    }
    // A second use of a spent token ends the whole session with reason refresh_reused. close()
    // also deletes the session's access tokens, so the holder of the newer pair is signed out too.
    if (spent) {
        close(sessionId, QStringLiteral("refresh_reused"), nowMs);
        tx.commit();
        return {std::nullopt, userId, RenewalRefusal::Spent};
    }
    // A token expiring exactly at nowMs already counts as expired, which matches the strict
    // greater-than in authenticate() and the less-or-equal in purge().
    if (expiresAt <= nowMs) {
        return {std::nullopt, userId, RenewalRefusal::Expired};
    }
    // Spending the old token and issuing the new pair share one transaction, so the old token is
    // never left spent without replacements.
    db_.run(QStringLiteral("UPDATE refresh_tokens SET spent_at = :t WHERE digest = :d"),
            {{QStringLiteral(":t"), nowMs}, {QStringLiteral(":d"), crypto::tokenDigest(refreshToken)}});
    IssuedTokens tokens = issue(sessionId, nowMs);
    tx.commit();
    return {tokens, userId, RenewalRefusal::Unknown};
}

// Only an unexpired token of an unrevoked session whose user is active passes. Because the
// comparison is strict, a token whose expires_at equals nowMs is refused.
std::optional<Authenticated> Sessions::authenticate(const QString& accessToken, qint64 nowMs) {
    if (accessToken.isEmpty()) {
        return std::nullopt;
    }
    QSqlQuery row =
        db_.run(QStringLiteral("SELECT s.user_id, s.id FROM access_tokens a"
                               " JOIN sessions s ON s.id = a.session_id"
                               " JOIN users u ON u.id = s.user_id"
                               " WHERE a.digest = :d AND a.expires_at > :now AND s.revoked_at IS NULL"
                               " AND u.is_active = 1"),
                {{QStringLiteral(":d"), crypto::tokenDigest(accessToken)}, {QStringLiteral(":now"), nowMs}});
    if (!row.next()) {
        return std::nullopt;
    }
    return Authenticated{row.value(0).toString(), row.value(1).toString()};
}

// True only when the count is exactly one, meaning the session exists, is not revoked and its user
// is active.
bool Sessions::sessionAlive(const QString& sessionId) {
    return db_.scalar(QStringLiteral("SELECT count(*) FROM sessions s JOIN users u ON u.id = s.user_id"
                                     " WHERE s.id = :s AND s.revoked_at IS NULL AND u.is_active = 1"),
                      {{QStringLiteral(":s"), sessionId}})
               .toInt() == 1;
}

// Unlike renew(), this only reads. Nothing is spent, and a spent or expired token yields nothing
// instead of ending the session. The user's active flag is not among its conditions.
std::optional<Authenticated> Sessions::renewable(const QString& refreshToken, qint64 nowMs) {
    QSqlQuery row =
        db_.run(QStringLiteral("SELECT s.user_id, s.id FROM refresh_tokens r"
                               " JOIN sessions s ON s.id = r.session_id WHERE r.digest = :d"
                               " AND r.spent_at IS NULL AND r.expires_at > :now AND s.revoked_at IS NULL"),
                {{QStringLiteral(":d"), crypto::tokenDigest(refreshToken)}, {QStringLiteral(":now"), nowMs}});
    if (!row.next()) {
        return std::nullopt;
    }
    return Authenticated{row.value(0).toString(), row.value(1).toString()};
}

// The revoked_at IS NULL condition keeps the first revocation's time and reason when a session is
// closed twice. Deleting the access tokens makes authenticate() refuse them at once. Renewal
// tokens stay, so renew() answers Revoked for them rather than Unknown.
void Sessions::close(const QString& sessionId, const QString& reason, qint64 nowMs) {
    Transaction tx(db_);
    db_.run(
        QStringLiteral("UPDATE sessions SET revoked_at = :t, revoked_reason = :r"
                       " WHERE id = :s AND revoked_at IS NULL"),
        {{QStringLiteral(":t"), nowMs}, {QStringLiteral(":r"), reason}, {QStringLiteral(":s"), sessionId}});
    db_.run(QStringLiteral("DELETE FROM access_tokens WHERE session_id = :s"),
            {{QStringLiteral(":s"), sessionId}});
    tx.commit();
}

// Both deletions use expires_at <= now, the same bound at which authenticate() and renew() already
// refuse these tokens.
void Sessions::purge(qint64 nowMs) {
    Transaction tx(db_);
    db_.run(QStringLiteral("DELETE FROM access_tokens WHERE expires_at <= :now"),
            {{QStringLiteral(":now"), nowMs}});
    // Spent renewal tokens are kept until they expire: a spent one presented again must still be recognised
    // as a reuse, not taken for an unknown token.
    db_.run(QStringLiteral("DELETE FROM refresh_tokens WHERE expires_at <= :now"),
            {{QStringLiteral(":now"), nowMs}});
    tx.commit();
}

} // namespace demo
