// The live channel over a real socket: the first frame authorises, then hello and pings; a bad start is
// closed with 1008.
#include "api_fixture.h"
#include "socket_client.h"

#include <QElapsedTimer>

namespace demo::testing {
namespace {

class RealtimeTest : public ApiTest {
  protected:
    // Giving the server a ping interval of 1 keeps pings frequent enough that each 3000 ms wait
    // below can see at least one.
    QStringList serverArguments() const override {
        return {QStringLiteral("--ping-interval"), QStringLiteral("1")};
    }
    // The address is built from the port of the fixture's running server, so each test talks to
    // the process the fixture started.
    QString channelUrl() const {
        return QStringLiteral("ws://127.0.0.1:%1/api/v1/realtime").arg(server.port());
    }
};

// Every refused start and every revoked session is expected to close with this code, the WebSocket
// policy-violation status.
constexpr int kPolicyViolation = 1008;

TEST_F(RealtimeTest, AuthorisedChannelSaysHelloThenPings) {
    SocketClient channel;
    ASSERT_TRUE(channel.open(channelUrl()));
    // The auth frame has to be the first frame on the channel, and hello only arrives after it is
    // accepted.
    channel.send({{QStringLiteral("type"), QStringLiteral("auth")},
                  {QStringLiteral("token"), tokenOf(QStringLiteral("finance"))}});
    const QJsonObject hello = channel.next(3000);
    EXPECT_EQ(hello.value(QStringLiteral("type")).toString(), QStringLiteral("hello"));
    EXPECT_TRUE(hello.value(QStringLiteral("high_water")).isDouble());

    // Timing starts once hello has arrived, so the check below shows that the first ping waits for
    // the interval instead of following hello at once.
    QElapsedTimer clock;
    clock.start();
    const QJsonObject ping = channel.next(3000);
    EXPECT_EQ(ping.value(QStringLiteral("type")).toString(), QStringLiteral("ping"));
    EXPECT_GE(clock.elapsed(), 500) << "pings keep their interval";
    // A second ping shows that pings repeat rather than arriving once.
    EXPECT_EQ(channel.next(3000).value(QStringLiteral("type")).toString(), QStringLiteral("ping"));
}

TEST_F(RealtimeTest, ABadStartIsClosedWithPolicyViolation) {
    struct Case {
        const char* what;
        QString firstFrame;
    };
    const Case cases[] = {
        {"unknown token", QStringLiteral("{\"type\":\"auth\",\"token\":\"not-a-token\"}")},
        {"no token", QStringLiteral("{\"type\":\"auth\"}")},
        {"another frame first", QStringLiteral("{\"type\":\"hello\"}")},
        {"not JSON", QStringLiteral("hello?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens a fresh connection, because a refused channel is closed and cannot carry
        // the next case.
        SocketClient channel;
        ASSERT_TRUE(channel.open(channelUrl()));
        // sendText sends the raw string unchanged, so the "not JSON" case reaches the server as it
        // stands.
        channel.sendText(c.firstFrame);
        EXPECT_EQ(channel.closeCode(3000), kPolicyViolation);
    }
}

TEST_F(RealtimeTest, ASignedOutSessionLosesItsChannel) {
    const QJsonObject session = signIn(QStringLiteral("accountant"));
    const QString access = session.value(QStringLiteral("access_token")).toString();
    SocketClient channel;
    ASSERT_TRUE(channel.open(channelUrl()));
    channel.send({{QStringLiteral("type"), QStringLiteral("auth")}, {QStringLiteral("token"), access}});
    // This is an ASSERT because a channel that never said hello was never authorised, and a later
    // close would prove nothing about logout.
    ASSERT_EQ(channel.next(3000).value(QStringLiteral("type")).toString(), QStringLiteral("hello"));
    // Logging out with the same access token must close a channel that is already open, not only
    // refuse new ones.
    ASSERT_EQ(client->postJson(QStringLiteral("/api/v1/auth/logout"), {}, access).status, 204);
    EXPECT_EQ(channel.closeCode(3000), kPolicyViolation);
}

} // namespace
} // namespace demo::testing
