/*
 * Tests the command table as the host builds it. run dispatches one command and captures its
 * answer, and hostTable registers the platform and own commands with an optional print callback.
 * The cases cover refusal texts, which names may be registered at all, the order of services and
 * argument checks. They also cover how HostBridge and isTrustedPageUrl decide whether a page may
 * call in.
 */
#include "bridge.h"
#include "commands.h"
#include "host_commands.h"
#include "origin.h"

#include <gtest/gtest.h>

namespace {

using tarvel::CommandResult;
using tarvel::CommandTable;

CommandResult run(const CommandTable& table, const QString& name, const QJsonObject& args = {}) {
    // out starts as a failure, so a handler that never replies shows up as "no answer"; a handler
    // that replies only after dispatch returns would also be missed.
    CommandResult out = tarvel::fail(QStringLiteral("no answer"));
    table.dispatch(name, args, [&out](CommandResult r) { out = std::move(r); });
    return out;
}

// print stays empty unless a test supplies one.
CommandTable hostTable(std::function<tarvel::Status()> print = {}) {
    CommandTable table;
    tarvel::registerPlatformCommands(table);
    tarvel::registerOwnCommands(table, {nullptr, std::move(print)});
    return table;
}

TEST(Commands, DesktopFlagIsAlwaysTrue) {
    const auto table = hostTable();
    // Repeated calls show that the answer does not change between dispatches.
    for (int i = 0; i < 3; ++i) {
        const auto r = run(table, QStringLiteral("это_десктоп"));
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.value(), QJsonValue(true));
    }
}

TEST(Commands, RefusalsUseTheShellTexts) {
    const auto table = hostTable();
    // There are two refusal texts: "not allowed" for names outside the allow list and "not found"
    // for allowed names without a handler. The text quotes the name as received, so a trailing
    // space in the name puts two spaces before "not".
    const std::pair<const char*, const char*> cases[] = {
        {"неизвестная", "command неизвестная not allowed"},
        // Names are compared byte for byte.
        {"Это_десктоп", "command Это_десктоп not allowed"},
        {"это_десктоп ", "command это_десктоп  not allowed"},
        // Granted to no page: reading files, running programs, opening addresses.
        {"fs|read_file", "command fs|read_file not allowed"},
        {"shell|open", "command shell|open not allowed"},
        // Allowed, but this build provides no handler for it yet.
        {"path|join", "command path|join not found"},
    };
    for (const auto& [name, text] : cases) {
        const auto r = run(table, QString::fromUtf8(name));
        EXPECT_FALSE(r.ok()) << name;
        EXPECT_EQ(r.error(), QString::fromUtf8(text));
    }
}

// Registration itself enforces the allow list and reports through its bool, so a handler cannot
// widen what pages may call.
TEST(Commands, OnlyAllowedNamesCanBeRegistered) {
    CommandTable table;
    const auto noop = [](const QJsonObject&, const tarvel::Reply& reply) { reply(QJsonValue()); };
    EXPECT_FALSE(table.add(QStringLiteral("fs|read_file"), noop));
    EXPECT_FALSE(table.add(QStringLiteral("process|exit"), noop));
    EXPECT_TRUE(table.add(QStringLiteral("process|restart"), noop));
    EXPECT_TRUE(table.add(QStringLiteral("dialog|save"), noop));
}

// Only the first five service names are fixed here; more may follow them.
TEST(Commands, ServicesAreRegisteredInOrder) {
    QStringList names;
    for (const auto& s : tarvel::platformServices()) {
        names << s.name;
    }
    EXPECT_EQ(names.mid(0, 5), (QStringList{"dialog", "fs", "notification", "updater", "process"}));
}

// The Status from the print callback becomes the command's result, and on failure its reason
// follows a fixed prefix and a colon.
TEST(Commands, PrintReportsTheShellError) {
    const auto ok = hostTable([] { return tarvel::Status(tarvel::Done{}); });
    EXPECT_TRUE(run(ok, QStringLiteral("печать_окна")).ok());
    const auto broken =
        hostTable([] { return tarvel::Status(tarvel::fail(QStringLiteral("нет принтера"))); });
    const auto r = run(broken, QStringLiteral("печать_окна"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), QStringLiteral("не удалось открыть печать: нет принтера"));
}

// A number where text is required fails with a message naming the argument in backticks, and a
// call with no arguments fails too.
TEST(Commands, SecretCommandsCheckTheirArguments) {
    const auto table = hostTable();
    const auto r =
        run(table, QStringLiteral("записать_секрет"), {{"имя", "tarvel.auth.refresh"}, {"значение", 5}});
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), QStringLiteral("invalid args: `значение` must be text"));
    EXPECT_FALSE(run(table, QStringLiteral("прочитать_секрет")).ok());
}

// The trust check is a callback asked on each invoke, so flipping trusted between calls changes
// the outcome. An untrusted call still emits answered with its id, but with ok false.
TEST(Bridge, RefusesAnUntrustedCaller) {
    const auto table = hostTable();
    bool trusted = false;
    tarvel::HostBridge bridge(table, [&trusted] { return trusted; });
    QList<std::tuple<QString, bool, QVariant>> answers;
    QObject::connect(&bridge, &tarvel::HostBridge::answered,
                     [&answers](const QString& id, bool ok, const QVariant& v) {
                         answers.append({id, ok, v});
                     });
    bridge.invoke(QStringLiteral("a1"), QStringLiteral("это_десктоп"), QJsonObject{});
    trusted = true;
    bridge.invoke(QStringLiteral("a2"), QStringLiteral("это_десктоп"), QJsonObject{});
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(std::get<0>(answers[0]), QStringLiteral("a1"));
    EXPECT_FALSE(std::get<1>(answers[0]));
    EXPECT_EQ(std::get<0>(answers[1]), QStringLiteral("a2"));
    EXPECT_TRUE(std::get<1>(answers[1]));
    EXPECT_EQ(std::get<2>(answers[1]), QVariant(true));
}

TEST(Origin, OnlyTheOwnSchemeIsTrusted) {
    const std::tuple<const char*, bool, bool> cases[] = {
        {"tarvel://localhost/index.html", false, true},
        {"tarvel://localhost/people/employees?q=1", false, true},
        {"tarvel://evil/index.html", false, false},
        {"tarvel://user@localhost/", false, false},
        {"http://localhost/index.html", false, false},
        {"https://example.org/", false, false},
        {"http://127.0.0.1:55173/", false, false},
        {"http://127.0.0.1:55173/login", true, true},
        {"http://127.0.0.1:55174/", true, false},
        {"tarvel://localhost/index.html", true, false},
    };
    for (const auto& [url, dev, trusted] : cases) {
        EXPECT_EQ(tarvel::isTrustedPageUrl(QUrl(QString::fromUtf8(url)), dev), trusted)
            << url << " dev=" << dev;
    }
}

} // namespace
