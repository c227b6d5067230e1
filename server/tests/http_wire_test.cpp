// Conventions every answer keeps: health, envelopes for unknown paths, bad bodies and hostile input, CORS.
#include "api_fixture.h"

#include <QUrl>

namespace demo::testing {
namespace {

using WireTest = ApiTest;

// Health needs no token: the request carries no Authorization header, yet the answer must still be
// a JSON object whose status is "ok".
TEST_F(WireTest, HealthAnswersAnObjectWithStatusUnsigned) {
    const Reply reply = client->get(QStringLiteral("/api/v1/health"));
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json().value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
    EXPECT_TRUE(reply.header("Content-Type").startsWith("application/json"));
}

// Checks the shared refusal shape: the HTTP status, a machine-readable code, and a non-empty
// message. The raw body is printed on failure so that a wrong status shows what the server
// actually said.
void expectEnvelope(const Reply& reply, int status, const QString& code) {
    EXPECT_EQ(reply.status, status) << reply.body.toStdString();
    const QJsonObject envelope = reply.json();
    EXPECT_EQ(envelope.value(QStringLiteral("code")).toString(), code) << reply.body.toStdString();
    EXPECT_FALSE(envelope.value(QStringLiteral("message")).toString().isEmpty());
}

// Every case goes through expectEnvelope, so routing (404, 405), sign-in (401), body parsing (400)
// and validation (422) must all answer with the same envelope shape.
TEST_F(WireTest, RefusalsAreEnvelopes) {
    const QString token = tokenOf(QStringLiteral("admin"));
    const QByteArray bearer = "Bearer " + token.toLatin1();
    struct Case {
        const char* what;
        QByteArray method;
        QString path;
        QByteArray body;
        Headers headers;
        int status;
        const char* code;
    };
    // The case for "/people/employees" expects 404 because this fixture starts the server without
    // --web. BuiltInterfaceTest below starts it with that option and expects the start page for
    // such an address. The sign-in case sends no token, so its bad body must be refused as
    // bad_json, not as unauthorized.
    const Case cases[] = {
        {"unknown path under the API",
         "GET",
         QStringLiteral("/api/v1/no-such-thing"),
         {},
         {{"Authorization", bearer}},
         404,
         "not_found"},
        {"unknown path outside the API without --web",
         "GET",
         QStringLiteral("/people/employees"),
         {},
         {},
         404,
         "not_found"},
        {"method the path does not take",
         "DELETE",
         QStringLiteral("/api/v1/health"),
         {},
         {},
         405,
         "method_not_allowed"},
        {"protected path without a token", "GET", QStringLiteral("/api/v1/me"), {}, {}, 401, "unauthorized"},
        {"protected path with a made-up token",
         "GET",
         QStringLiteral("/api/v1/me"),
         {},
         {{"Authorization", "Bearer nonsense"}},
         401,
         "unauthorized"},
        {"malformed JSON",
         "POST",
         QStringLiteral("/api/v1/customers"),
         "{\"name\": ",
         {{"Authorization", bearer}, {"Content-Type", "application/json"}},
         400,
         "bad_json"},
        {"JSON that is not an object",
         "POST",
         QStringLiteral("/api/v1/customers"),
         "[1, 2]",
         {{"Authorization", bearer}, {"Content-Type", "application/json"}},
         400,
         "bad_json"},
        {"malformed JSON at sign-in",
         "POST",
         QStringLiteral("/api/v1/auth/login"),
         "login=finance",
         {{"Content-Type", "application/json"}},
         400,
         "bad_json"},
        {"invalid input names its fields",
         "POST",
         QStringLiteral("/api/v1/customers"),
         "{\"inn\": \"12\"}",
         {{"Authorization", bearer}, {"Content-Type", "application/json"}},
         422,
         "validation_failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectEnvelope(client->send(c.method, c.path, c.body, c.headers), c.status,
                       QString::fromLatin1(c.code));
    }
    // The same invalid customer body is sent again to read the per-field map. "inn" carries a
    // value the server refuses and "name" is absent, so both must appear under "fields".
    const QJsonObject fields = client
                                   ->send("POST", QStringLiteral("/api/v1/customers"), "{\"inn\": \"12\"}",
                                          {{"Authorization", bearer}, {"Content-Type", "application/json"}})
                                   .json()
                                   .value(QStringLiteral("fields"))
                                   .toObject();
    EXPECT_TRUE(fields.contains(QStringLiteral("name")));
    EXPECT_TRUE(fields.contains(QStringLiteral("inn")));
}

// SQL-looking text is sent through the query string, a path segment, body fields and sign-in. Each
// must be handled as plain data with an ordinary answer.
TEST_F(WireTest, SqlLookingInputIsDataAndChangesNothing) {
    const QString token = tokenOf(QStringLiteral("admin"));
    // The limit=1 page supplies one known employee id and the registry total. Both are compared
    // again at the end to show nothing was deleted or added.
    const QJsonObject before = client->get(QStringLiteral("/api/v1/employees?limit=1"), token).json();
    const QString id = before.value(QStringLiteral("items"))
                           .toArray()
                           .at(0)
                           .toObject()
                           .value(QStringLiteral("id"))
                           .toString();
    const qint64 total = before.value(QStringLiteral("total")).toInteger();
    ASSERT_FALSE(id.isEmpty());

    const QString injected = QStringLiteral("x' OR '1'='1'; DROP TABLE employees; --");
    // Percent-encoding keeps the quotes, spaces and semicolons intact in the URL, so the server
    // receives exactly the injected text.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(injected));
    const Reply search = client->get(QStringLiteral("/api/v1/employees?q=") + encoded, token);
    EXPECT_EQ(search.status, 200);
    // The search must match nobody. A total of 0, rather than the whole registry, shows the quote
    // did not widen the filter.
    EXPECT_EQ(search.json().value(QStringLiteral("total")).toInteger(), 0);

    // Used as an id in the path, the same text is only an unknown employee and gets 404.
    expectEnvelope(client->get(QStringLiteral("/api/v1/employees/") + encoded, token), 404,
                   QStringLiteral("not_found"));
    // The birth date with trailing SQL makes the whole patch invalid (422). The last name sent
    // beside it is checked at the end to prove it was not stored either.
    expectEnvelope(client->patchJson(QStringLiteral("/api/v1/employees/") + id,
                                     {{QStringLiteral("last_name"), QStringLiteral("Новая")},
                                      {QStringLiteral("birth_date"),
                                       QStringLiteral("1990-01-01'); DELETE FROM employees; --")}},
                                     token),
                   422, QStringLiteral("validation_failed"));
    // Sign-in with SQL-looking login and password is refused as invalid credentials, not with a
    // server error and not with a session.
    expectEnvelope(client->postJson(QStringLiteral("/api/v1/auth/login"),
                                    {{QStringLiteral("login"), QStringLiteral("admin' --")},
                                     {QStringLiteral("password"), QStringLiteral("' OR 1=1 --")}}),
                   401, QStringLiteral("invalid_credentials"));

    // A name is only a name: stored as typed, found as typed, and nothing else moves.
    const Reply stored = client->patchJson(QStringLiteral("/api/v1/employees/") + id,
                                           {{QStringLiteral("city"), injected}}, token);
    // A field with free text accepts the same string, and the reply echoes it character for
    // character.
    ASSERT_EQ(stored.status, 200) << stored.body.toStdString();
    EXPECT_EQ(stored.json().value(QStringLiteral("city")).toString(), injected);
    const QJsonObject after = client->get(QStringLiteral("/api/v1/employees/") + id, token).json();
    // The last name still equals the one from the first read, so the refused patch with "Новая"
    // changed nothing.
    EXPECT_EQ(
        after.value(QStringLiteral("last_name")),
        before.value(QStringLiteral("items")).toArray().at(0).toObject().value(QStringLiteral("last_name")));
    // The total is unchanged after all the attempts, so no row was removed or added.
    EXPECT_EQ(client->get(QStringLiteral("/api/v1/employees?limit=1"), token)
                  .json()
                  .value(QStringLiteral("total"))
                  .toInteger(),
              total);
}

TEST_F(WireTest, CorsGrantsTheAppAndDevelopmentOriginsOnly) {
    struct Case {
        QByteArray origin;
        bool granted;
    };
    const Case cases[] = {{"tarvel://localhost", true},     {"http://127.0.0.1:55173", true},
                          {"http://localhost:55173", true}, {"http://localhost:5173", false},
                          {"https://example.org", false},   {"null", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin.toStdString());
        const Reply plain = client->send("GET", QStringLiteral("/api/v1/health"), {}, {{"Origin", c.origin}});
        EXPECT_EQ(plain.status, 200);
        // For a refused origin the expected value is an empty byte array, so the reply must carry
        // no value in Access-Control-Allow-Origin.
        EXPECT_EQ(plain.header("Access-Control-Allow-Origin"), c.granted ? c.origin : QByteArray());

        const Reply preflight = client->send(
            "OPTIONS", QStringLiteral("/api/v1/customers"), {},
            {{"Origin", c.origin},
             {"Access-Control-Request-Method", "POST"},
             {"Access-Control-Request-Headers", "authorization, content-type, idempotency-key"}});
        // The preflight answers 204 for every origin, granted or not; only the allow headers
        // differ.
        EXPECT_EQ(preflight.status, 204);
        EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), c.granted ? c.origin : QByteArray());
        if (c.granted) {
            // A granted preflight must allow PATCH and the Idempotency-Key header that commands
            // send.
            EXPECT_TRUE(preflight.header("Access-Control-Allow-Methods").contains("PATCH"));
            EXPECT_TRUE(preflight.header("Access-Control-Allow-Headers").contains("Idempotency-Key"));
        }
    }
}

// This is the same API fixture, but the server starts with --web pointing at the test's built
// interface directory, so paths outside the API are served from there.
class BuiltInterfaceTest : public ApiTest {
  protected:
    QStringList serverArguments() const override {
        return {QStringLiteral("--web"), QStringLiteral(TARVEL_TEST_WEB_DIR)};
    }
};

// A path that names no file gets the start page, so addresses inside the interface load. A missing
// file under /assets or /images, or any missing /api path, gets the 404 envelope instead. An
// encoded ".." climb must not reach a file above the directory.
TEST_F(BuiltInterfaceTest, ServesTheInterfaceWithTheSinglePageFallback) {
    struct Case {
        const char* path;
        int status;
        const char* bodyHas;
    };
    const Case cases[] = {
        {"/", 200, "id=\"root\""},
        {"/people/employees/r/42?tab=payslip", 200,
         "id=\"root\""}, // an address of the interface: the start page
        {"/assets/app.js", 200, "console.log"},
        {"/assets/missing.js", 404, "not_found"}, // a missing asset is not answered with a page
        {"/images/missing.png", 404, "not_found"},
        {"/api/v1/missing", 404, "not_found"},          // the API never falls back
        {"/%2e%2e/CMakeLists.txt", 200, "id=\"root\""}, // nothing outside the directory is served
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Reply reply = client->send("GET", QString::fromLatin1(c.path));
        EXPECT_EQ(reply.status, c.status);
        // The body is checked only for a marker substring. Its first 200 bytes are printed on
        // failure.
        EXPECT_TRUE(reply.body.contains(c.bodyHas)) << reply.body.left(200).toStdString();
    }
    // A .js asset must be served with a JavaScript content type, not as HTML or a generic type.
    EXPECT_TRUE(
        client->send("GET", QStringLiteral("/assets/app.js")).header("Content-Type").contains("javascript"));
}

} // namespace
} // namespace demo::testing
