// Sign-in, renewal, sign-out and expiry, as the client relies on them.
#include "api_fixture.h"

#include <QThread>

namespace demo::testing {
namespace {

using AuthTest = ApiTest;

QString field(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toString();
}

TEST_F(AuthTest, SignInAnswersTokensAndTheUser) {
    const QJsonObject answer =
        client->login(QStringLiteral("  guard \t"), server.passphrase(QStringLiteral("guard")));
    ASSERT_FALSE(answer.isEmpty()) << "the login name is trimmed before it is looked up";
    EXPECT_FALSE(field(answer, "access_token").isEmpty());
    EXPECT_FALSE(field(answer, "refresh_token").isEmpty());
    EXPECT_NE(field(answer, "access_token"), field(answer, "refresh_token"));
    EXPECT_EQ(answer.value(QStringLiteral("expires_in")).toInt(), 900);
    EXPECT_TRUE(answer.value(QStringLiteral("demo_banner")).toBool());
    EXPECT_TRUE(answer.value(QStringLiteral("min_app_version")).isString());

    const QJsonObject user = answer.value(QStringLiteral("user")).toObject();
    EXPECT_EQ(user.value(QStringLiteral("roles")).toArray(), QJsonArray{QStringLiteral("guard")});
    EXPECT_TRUE(user.value(QStringLiteral("permissions"))
                    .toArray()
                    .contains(QStringLiteral("core.payslip.view_own")));
    EXPECT_FALSE(field(user, "employee_id").isEmpty())
        << "the guard's account is linked to his employee card";
    EXPECT_TRUE(user.value(QStringLiteral("hidden_fields")).isArray());

    const Reply me = client->get(QStringLiteral("/api/v1/me"), field(answer, "access_token"));
    EXPECT_EQ(me.status, 200);
    EXPECT_EQ(me.json(), user);
}

TEST_F(AuthTest, WrongNameOrPhraseGetsOneAndTheSameRefusal) {
    const QString phrase = server.passphrase(QStringLiteral("finance"));
    const Reply wrongPhrase = client->postJson(QStringLiteral("/api/v1/auth/login"),
                                               {{QStringLiteral("login"), QStringLiteral("finance")},
                                                {QStringLiteral("password"), phrase + QStringLiteral("x")}});
    const Reply unknownName = client->postJson(
        QStringLiteral("/api/v1/auth/login"),
        {{QStringLiteral("login"), QStringLiteral("nobody")}, {QStringLiteral("password"), phrase}});
    const Reply phraseWithSpaces = client->postJson(
        QStringLiteral("/api/v1/auth/login"), {{QStringLiteral("login"), QStringLiteral("finance")},
                                               {QStringLiteral("password"), QStringLiteral(" ") + phrase}});
    for (const Reply* reply : {&wrongPhrase, &unknownName, &phraseWithSpaces}) {
        EXPECT_EQ(reply->status, 401);
        EXPECT_EQ(reply->body, wrongPhrase.body) << "nothing in the answer tells which of the two was wrong";
    }
    EXPECT_EQ(field(wrongPhrase.json(), "code"), QStringLiteral("invalid_credentials"));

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
    const auto renew = [&](const QString& token) {
        return client->postJson(QStringLiteral("/api/v1/auth/refresh"),
                                {{QStringLiteral("refresh_token"), token}});
    };
    const Reply second = renew(field(first, "refresh_token"));
    ASSERT_EQ(second.status, 200);
    const QJsonObject renewed = second.json();
    EXPECT_NE(field(renewed, "refresh_token"), field(first, "refresh_token"));
    EXPECT_NE(field(renewed, "access_token"), field(first, "access_token"));
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), field(renewed, "access_token")).status, 200);

    // The spent token presented again: refused, and everything that sign-in led to stops working.
    const Reply reused = renew(field(first, "refresh_token"));
    EXPECT_EQ(reused.status, 401);
    EXPECT_EQ(field(reused.json(), "code"), QStringLiteral("refresh_invalid"));
    EXPECT_EQ(renew(field(renewed, "refresh_token")).status, 401);
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), field(renewed, "access_token")).status, 401);

    EXPECT_EQ(renew(QStringLiteral("never-issued")).status, 401);
    // Another sign-in of the same person is another family and lives on.
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), tokenOf(QStringLiteral("accountant"))).status, 200);
}

TEST_F(AuthTest, SignOutEndsTheSession) {
    const QJsonObject session = signIn(QStringLiteral("hr"));
    const QString access = field(session, "access_token");
    const Reply out =
        client->postJson(QStringLiteral("/api/v1/auth/logout"),
                         {{QStringLiteral("refresh_token"), field(session, "refresh_token")}}, access);
    EXPECT_EQ(out.status, 204);
    EXPECT_TRUE(out.body.isEmpty());
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), access).status, 401);
    EXPECT_EQ(client
                  ->postJson(QStringLiteral("/api/v1/auth/refresh"),
                             {{QStringLiteral("refresh_token"), field(session, "refresh_token")}})
                  .status,
              401);
}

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
    QThread::msleep(2300);
    const Reply expired = client->get(QStringLiteral("/api/v1/me"), access);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(field(expired.json(), "code"), QStringLiteral("unauthorized"));

    const Reply renewed =
        client->postJson(QStringLiteral("/api/v1/auth/refresh"),
                         {{QStringLiteral("refresh_token"), field(session, "refresh_token")}});
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/me"), field(renewed.json(), "access_token")).status, 200);
}

} // namespace
} // namespace demo::testing
