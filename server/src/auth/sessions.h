#pragma once
// Sign-in sessions: a session is the family of tokens one sign-in leads to. Access tokens are short-lived;
// a renewal token is spent by its one use and replaced, and a spent one presented again means it was stolen
// or copied, so the whole family is revoked.
#include "storage/database.h"

#include <QString>

#include <optional>

namespace demo {

struct IssuedTokens {
    QString sessionId;
    QString accessToken;
    QString refreshToken;
    qint64 expiresIn = 0; // seconds
};

struct Authenticated {
    QString userId;
    QString sessionId;
};

enum class RenewalRefusal { Unknown, Spent, Revoked, Expired, AccountClosed };

struct Renewal {
    std::optional<IssuedTokens> tokens;
    QString userId;
    RenewalRefusal refusal = RenewalRefusal::Unknown;
};

class Sessions {
  public:
    Sessions(Database& db, qint64 accessTtlSeconds, qint64 refreshTtlSeconds = 30LL * 24 * 3600)
        : db_(db), accessTtl_(accessTtlSeconds), refreshTtl_(refreshTtlSeconds) {}

    IssuedTokens open(const QString& userId, const QString& deviceKind, qint64 nowMs);
    Renewal renew(const QString& refreshToken, qint64 nowMs);
    // A live access token of a live session, else nothing.
    std::optional<Authenticated> authenticate(const QString& accessToken, qint64 nowMs);
    bool sessionAlive(const QString& sessionId);
    // The session a renewal token could still renew (known, not spent, not expired, its session not ended),
    // else nothing. Used for sign-out, which needs no live access token.
    std::optional<Authenticated> renewable(const QString& refreshToken, qint64 nowMs);
    void close(const QString& sessionId, const QString& reason, qint64 nowMs);
    // Forgets tokens that can no longer be used.
    void purge(qint64 nowMs);

    qint64 accessTtl() const { return accessTtl_; }

  private:
    IssuedTokens issue(const QString& sessionId, qint64 nowMs);
    Database& db_;
    qint64 accessTtl_;
    qint64 refreshTtl_;
};

} // namespace demo
