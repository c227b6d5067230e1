// The live channel told by the notifier: a person's open channels hear of his notifications with a rising
// delivery number, and nobody else's.
#include "auth/sessions.h"
#include "server.h"

#include "support/socket_client.h"

#include <QCoreApplication>
#include <QDateTime>

#include <gtest/gtest.h>

namespace demo {
namespace {

// Runs a whole Server over an in-memory database holding two users, u1 and u2, listening on a free
// local port.
class NotifiedChannel : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = Database::open(QStringLiteral(":memory:"));
        auto db = std::move(opened).value();
        for (const char* id : {"u1", "u2"}) {
            // The single :id binding fills id, login and display name alike.
            db->run(QStringLiteral(
                        "INSERT INTO users (id, login, display_name, created_at) VALUES (:id, :id, :id, 0)"),
                    {{QStringLiteral(":id"), QString::fromLatin1(id)}});
        }
        Options options;
        server = std::make_unique<Server>(std::move(db), options);
        // Port 0 lets the system pick a free port; listen returns the one obtained, and a zero
        // result fails the setup.
        port = server->listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(port, 0);
    }

    QString tokenFor(const QString& userId) {
        // Opens a web session for the user in the server's own database; its access token
        // authenticates the socket.
        Sessions sessions(server->db(), 900);
        return sessions.open(userId, QStringLiteral("web"), QDateTime::currentMSecsSinceEpoch()).accessToken;
    }

    // Writes one cash_issue notification for the user at the current time and returns the number
    // the notifier gives it, which channels report as high_water.
    qint64 notify(const QString& userId) {
        return server->notifier().notify({userId,
                                          QStringLiteral("cash_issue"),
                                          QStringLiteral("Выдача"),
                                          QStringLiteral("Выданы деньги"),
                                          {},
                                          QStringLiteral("cash_issue"),
                                          QStringLiteral("x1"),
                                          {}},
                                         QDateTime::currentMSecsSinceEpoch());
    }

    std::unique_ptr<Server> server;
    quint16 port = 0;
};

TEST_F(NotifiedChannel, HearsItsOwnNotificationsWithARisingHighWater) {
    // A notification written before the channel opens makes the hello's high_water non-zero.
    notify(QStringLiteral("u1"));
    testing::SocketClient channel;
    ASSERT_TRUE(channel.open(QStringLiteral("ws://127.0.0.1:%1/api/v1/realtime").arg(port)));
    // The first message must be an auth carrying the token; the server answers with hello.
    channel.send({{QStringLiteral("type"), QStringLiteral("auth")},
                  {QStringLiteral("token"), tokenFor(QStringLiteral("u1"))}});
    const QJsonObject hello = channel.next(3000);
    ASSERT_EQ(hello.value(QStringLiteral("type")).toString(), QStringLiteral("hello"));
    const qint64 start = hello.value(QStringLiteral("high_water")).toInteger();
    EXPECT_GT(start, 0) << "hello carries what was already written";

    // u2's notification is written first, yet the next message on u1's channel already carries
    // u1's second number, so u2's was never announced here.
    notify(QStringLiteral("u2"));
    const qint64 second = notify(QStringLiteral("u1"));
    const QJsonObject news = channel.next(3000);
    EXPECT_EQ(news.value(QStringLiteral("type")).toString(), QStringLiteral("notifications"));
    EXPECT_EQ(news.value(QStringLiteral("high_water")).toInteger(), second)
        << "u2's notification was not announced here";
    EXPECT_GT(second, start);

    const qint64 third = notify(QStringLiteral("u1"));
    EXPECT_EQ(channel.next(3000).value(QStringLiteral("high_water")).toInteger(), third);
    // The notifier's own high water for u1 matches the last number delivered.
    EXPECT_EQ(server->notifier().highWater(QStringLiteral("u1")), third);
}

// The server never waits forever for a socket that does not say who it is.
TEST(SilentChannel, IsClosedWhenNoAuthorisationComesInTime) {
    // Builds the realtime pieces by hand instead of through Server, passing its own durations to
    // Realtime.
    auto opened = Database::open(QStringLiteral(":memory:"));
    auto db = std::move(opened).value();
    Sessions sessions(*db, 900);
    Idempotency idempotency(*db);
    Notifier notifier(*db);
    Router router;
    Services services{*db, sessions, idempotency, notifier};
    HttpServer http(router, services, {});
    Realtime realtime(http, sessions, notifier, std::chrono::seconds(30), std::chrono::milliseconds(300));
    const quint16 port = http.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);

    testing::SocketClient channel;
    ASSERT_TRUE(channel.open(QStringLiteral("ws://127.0.0.1:%1/api/v1/realtime").arg(port)));
    // The socket opens and sends nothing; the server closes it with 1008, the WebSocket
    // policy-violation code, within the client's 3000 ms wait.
    EXPECT_EQ(channel.closeCode(3000), 1008);
}

} // namespace
} // namespace demo

int main(int argc, char** argv) {
    // A QCoreApplication is created before the tests run, since the server and socket client use
    // Qt's event handling.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
