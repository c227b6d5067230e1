// Sign-in, renewal, sign-out and expiry, as the client relies on them.
#include "api_fixture.h"

#include <QThread>

namespace demo::testing {
namespace {

using AuthTest = ApiTest;

// Reads a string member. A missing or non-string member gives an empty QString, which is what the
// isEmpty checks below catch for an absent token.
QString field(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toString();
}

TEST_F(AuthTest, SignInAnswersTokensAndTheUser) {
    // The login carries leading spaces and a trailing tab. The passphrase comes from the server
    // fixture for the guard account, so a refusal here points at trimming.
    const QJsonObject answer =
        client->login(QStringLiteral("  guard \t"), server.passphrase(QStringLiteral("guard")));
    ASSERT_FALSE(answer.isEmpty()) << "the login name is trimmed before it is looked up";
    EXPECT_FALSE(field(answer, "access_token").isEmpty());
    EXPECT_FALSE(field(answer, "refresh_token").isEmpty());
    // The access and refresh tokens must be distinct values; either one alone would otherwise
    // stand for both.
    EXPECT_NE(field(answer, "access_token"), field(answer, "refresh_token"));
    // expires_in is the access token's lifetime in seconds under the default server arguments;
    // ShortTokenTest below shortens it to two.
    EXPECT_EQ(answer.value(QStringLiteral("expires_in")).toInt(), 900);
    EXPECT_TRUE(answer.value(QStringLiteral("demo_banner")).toBool());
    EXPECT_TRUE(answer.value(QStringLiteral("min_app_version")).isString());

    const QJsonObject user = answer.value(QStringLiteral("user")).toObject();
    // The guard holds exactly this one role, and his permissions include viewing his own payslip.
    EXPECT_EQ(user.value(QStringLiteral("roles")).toArray(), QJsonArray{QStringLiteral("guard")});
    EXPECT_TRUE(user.value(QStringLiteral("permissions"))
                    .toArray()
                    .contains(QStringLiteral("core.payslip.view_own")));
    EXPECT_FALSE(field(user, "employee_id").isEmpty())
        << "the guard's account is linked to his employee card";
    EXPECT_TRUE(user.value(QStringLiteral("hidden_fields")).isArray());

    const Reply me = client->get(QStringLiteral("/api/v1/me"), field(answer, "access_token"));
    EXPECT_EQ(me.status, 200);
    // The /me body must equal the user object from sign-in field for field, so the two views of
    // the signed-in user cannot differ.
    EXPECT_EQ(me.json(), user);
}

TEST_F(AuthTest, WrongNameOrPhraseGetsOneAndTheSameRefusal) {
    const QString phrase = server.passphrase(QStringLiteral("finance"));
    // Three failures of different kinds: the right name with a wrong phrase, an unknown name with
    // a real phrase, and a real phrase with a leading space. The last one shows that the password,
    // unlike the login, is taken exactly as typed.
    const Reply wrongPhrase = client->postJson(QStringLiteral("/api/v1/auth/login"),
                                               {{QStringLiteral("login"), QStringLiteral("finance")},
                                                {QStringLiteral("password"), phrase + QStringLiteral("x")}});
    const Reply unknownName = client->postJson(
        QStringLiteral("/api/v1/auth/login"),
        {{QStringLiteral("login"), QStringLiteral("nobody")}, {QStringLiteral("password"), phrase}});
    const Reply phraseWithSpaces = client->postJson(
        QStringLiteral("/api/v1/auth/login"), {{QStringLiteral("login"), QStringLiteral("finance")},
                                               {QStringLiteral("password"), QStringLiteral(" ") + phrase}});
    // Every body is compared byte for byte with the first, so a different message, field or field
    // order in any of them would fail the check.
    for (const Reply* reply : {&wrongPhrase, &unknownName, &phraseWithSpaces}) {
        EXPECT_EQ(reply->status, 401);
        EXPECT_EQ(reply->body, wrongPhrase.body) << "nothing in the answer tells which of the two was wrong";
    }
    EXPECT_EQ(field(wrongPhrase.json(), "code"), QStringLiteral("invalid_credentials"));

    // A login that is blank after trimming and an empty password are a form error. The answer is
    // 422 with each field named, not the 401 for wrong credentials.
    const Reply empty = client->postJson(
        QStringLiteral("/api/v1/auth/login"),
        {{QStringLiteral("login"), QStringLiteral("   ")}, {QStringLiteral("password"), QString()}});
    EXPECT_EQ(empty.status, 422);
    const QJsonObject fields = empty.json().value(QStringLiteral("fields")).toObject();
    EXPECT_TRUE(fields.contains(QStringLiteral("login")));
    EXPECT_TRUE(fields.contains(QStringLiteral("password")));
}

TEST_F(AuthTest, RenewalTurnsTheTokenOverAndAReuseEndsTheSession) {
    const QJsonObject first = signIn(QStringLiteral("accountant"));
    // Posts a refresh token to the renewal route without any bearer, since renewal rests on the
    // refresh token alone.
    const auto renew = [&](const QString& token) {
        return client->postJson(QStringLiteral("/api/v1/auth/refresh"),
                                {{QStringLiteral("refresh_token"), token}});
    };
    // A successful renewal replaces both tokens, and the new access token works at once.
    const Reply second = renew(field(first, "refresh_token"));
    ASSERT_EQ(second.status, 200);
    const QJsonObject renewed = second.json();
    EXPECT_NE(field(renewed, "refresh_token"), field(first, "refresh_token"));
    EXPECT_NE(field(renewed, "access_token"), field(first, "access_token"));
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), field(renewed, "access_token")).status, 200);

    // The spent token presented again: refused, and everything that sign-in led to stops working.
    const Reply reused = renew(field(first, "refresh_token"));
    // Presenting the already-replaced token is taken as reuse. Besides the 401 with
    // refresh_invalid, the newest refresh token and access token of that chain stop working as
    // well.
    EXPECT_EQ(reused.status, 401);
    EXPECT_EQ(field(reused.json(), "code"), QStringLiteral("refresh_invalid"));
    EXPECT_EQ(renew(field(renewed, "refresh_token")).status, 401);
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), field(renewed, "access_token")).status, 401);

    // A token that was never issued is refused too. The fresh sign-in through tokenOf is a
    // separate session and still answers 200.
    EXPECT_EQ(renew(QStringLiteral("never-issued")).status, 401);
    // Another sign-in of the same person is another family and lives on.
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), tokenOf(QStringLiteral("accountant"))).status, 200);
}

TEST_F(AuthTest, SignOutEndsTheSession) {
    const QJsonObject session = signIn(QStringLiteral("hr"));
    const QString access = field(session, "access_token");
    // Logout takes the refresh token in the body and the access token as bearer. It answers 204
    // with an empty body.
    const Reply out =
        client->postJson(QStringLiteral("/api/v1/auth/logout"),
                         {{QStringLiteral("refresh_token"), field(session, "refresh_token")}}, access);
    EXPECT_EQ(out.status, 204);
    EXPECT_TRUE(out.body.isEmpty());
    // After logout both tokens of the session are refused.
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), access).status, 401);
    EXPECT_EQ(client
                  ->postJson(QStringLiteral("/api/v1/auth/refresh"),
                             {{QStringLiteral("refresh_token"), field(session, "refresh_token")}})
                  .status,
              401);
}

// Sign-out is taken on the renewal token alone: the access token has often expired while the window sat
// idle, and the renewal token must not outlive the sign-out for its whole month.
TEST_F(AuthTest, SignOutEndsTheRenewalWhateverTheAccessToken) {
    // A 204 row also expects the session's refresh token to be refused afterwards. The 401 row
    // expects that token still to renew, because the logout named a token the server does not
    // know.
    struct Case {
        const char* why;
        const char* bearer; // "valid", "expired", "forged" or "none"
        bool knownRenewal;
        int status;
    };
    const Case cases[] = {
        {"no access token", "none", true, 204},
        {"an expired access token", "expired", true, 204},
        {"an access token the server never issued", "forged", true, 204},
        {"a valid access token", "valid", true, 204},
        {"neither a valid access token nor a known renewal token", "none", false, 401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row signs in afresh, so one row's logout cannot affect the next.
        const QJsonObject session = signIn(QStringLiteral("hr"));
        const QString bearer = QString::fromLatin1(c.bearer);
        if (bearer == QLatin1String("expired")) {
            // Sets expires_at to zero in the database on every access token of the hr account. The
            // next check makes sure /me really refuses the token, so the row tests an expired
            // bearer and not a valid one.
            sqlColumn(
                QStringLiteral("UPDATE access_tokens SET expires_at = 0 WHERE session_id IN (SELECT s.id"
                               " FROM sessions s JOIN users u ON u.id = s.user_id WHERE u.login = 'hr')"),
                true);
            ASSERT_EQ(client->get(QStringLiteral("/api/v1/me"), field(session, "access_token")).status, 401);
        }
        // none sends no bearer at all, and forged sends a string the server never issued. expired
        // and valid both send the session's own token, which differ only by the update above.
        const QString access = bearer == QLatin1String("none")     ? QString()
                               : bearer == QLatin1String("forged") ? QStringLiteral("forged-access-token")
                                                                   : field(session, "access_token");
        const QString renewal =
            c.knownRenewal ? field(session, "refresh_token") : QStringLiteral("never-issued");
        const Reply out = client->postJson(QStringLiteral("/api/v1/auth/logout"),
                                           {{QStringLiteral("refresh_token"), renewal}}, access);
        EXPECT_EQ(out.status, c.status) << out.body.toStdString();
        // Renewal is always tried with the session's real refresh token. This shows whether the
        // logout ended it.
        const Reply renewed =
            client->postJson(QStringLiteral("/api/v1/auth/refresh"),
                             {{QStringLiteral("refresh_token"), field(session, "refresh_token")}});
        if (c.status == 204) {
            EXPECT_EQ(renewed.status, 401) << "the renewal token ended with the sign-out";
            EXPECT_EQ(field(renewed.json(), "code"), QStringLiteral("refresh_invalid"));
        } else {
            EXPECT_EQ(field(out.json(), "code"), QStringLiteral("refresh_invalid"));
            EXPECT_EQ(renewed.status, 200) << "a refused sign-out ends nothing";
        }
    }
}

// A closed account renews nothing: the refusal is the one for a spent token, and every session of the account
// ends, so opening the account again does not bring the old ones back.
TEST_F(AuthTest, AClosedAccountCannotRenewAndItsSessionsEnd) {
    const QJsonObject first = signIn(QStringLiteral("accountant"));
    // Two sign-ins make two sessions of one account, so the test can show that closing the account
    // ends both, not only the one presented.
    const QJsonObject second = signIn(QStringLiteral("accountant"));
    const auto renew = [&](const QJsonObject& session) {
        return client->postJson(QStringLiteral("/api/v1/auth/refresh"),
                                {{QStringLiteral("refresh_token"), field(session, "refresh_token")}});
    };
    // The refusal for an unknown token is taken before the account is closed, as the reference
    // body that the closed account's refusal must equal.
    const Reply unknown =
        client->postJson(QStringLiteral("/api/v1/auth/refresh"),
                         {{QStringLiteral("refresh_token"), QStringLiteral("never-issued")}});
    // The account is closed by a direct update in the database, outside the API.
    sqlColumn(QStringLiteral("UPDATE users SET is_active = 0 WHERE login = 'accountant'"), true);

    const Reply refused = renew(first);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.body, unknown.body) << "nothing tells a closed account from an unknown token";
    // After one refused renewal, no unrevoked session of the account is left. The refusal revoked
    // the second session as well, not only the one presented.
    EXPECT_EQ(sqlColumn(QStringLiteral("SELECT count(*) FROM sessions s JOIN users u ON u.id = s.user_id"
                                       " WHERE u.login = 'accountant' AND s.revoked_at IS NULL")),
              QStringList{QStringLiteral("0")});

    // Reopening the account brings back neither old session; only a new sign-in works.
    sqlColumn(QStringLiteral("UPDATE users SET is_active = 1 WHERE login = 'accountant'"), true);
    EXPECT_EQ(renew(first).status, 401);
    EXPECT_EQ(renew(second).status, 401);
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), tokenOf(QStringLiteral("accountant"))).status, 200)
        << "a new sign-in of the opened account works";
}

// Starts the server with --access-ttl 2, so an access token lapses while the test runs.
class ShortTokenTest : public ApiTest {
  protected:
    QStringList serverArguments() const override {
        return {QStringLiteral("--access-ttl"), QStringLiteral("2")};
    }
};

TEST_F(ShortTokenTest, AnAccessTokenPastItsLifeIsRefusedAndRenewalRevivesTheSession) {
    const QJsonObject session = signIn(QStringLiteral("timekeeper"));
    EXPECT_EQ(session.value(QStringLiteral("expires_in")).toInt(), 2);
    const QString access = field(session, "access_token");
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), access).status, 200);
    // Waits 2.3 seconds, a little past the two-second lifetime the server reported.
    QThread::msleep(2300);
    const Reply expired = client->get(QStringLiteral("/api/v1/me"), access);
    EXPECT_EQ(expired.status, 401);
    // An expired access token gets the general unauthorized code, not the refresh_invalid used for
    // renewal tokens.
    EXPECT_EQ(field(expired.json(), "code"), QStringLiteral("unauthorized"));

    // The refresh token outlives the access token, and renewing gives an access token that works
    // again.
    const Reply renewed =
        client->postJson(QStringLiteral("/api/v1/auth/refresh"),
                         {{QStringLiteral("refresh_token"), field(session, "refresh_token")}});
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), field(renewed.json(), "access_token")).status, 200);
}

} // namespace
} // namespace demo::testing
