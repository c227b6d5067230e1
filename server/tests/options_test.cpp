/*
 * Checks that parseOptions turns a command line into Options, with defaults for anything not
 * given. It also checks that --help comes back as HelpRequested rather than as an error. Bad
 * values, unknown options and stray words must be refused with an error text that names the
 * offender. Each test lists only its options and lets argv put the program name in front.
 */
#include "options.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

// A real argument vector starts with the program name, so it is prepended here and each case can
// list only the options.
QStringList argv(const QStringList& args) {
    return QStringList{QStringLiteral("tarvel-demo-server")} + args;
}

TEST(Options, DefaultsAndGivenValues) {
    // The parsed value is a variant. std::get throws bad_variant_access if it holds HelpRequested
    // instead of Options, and dereferencing assumes the parse succeeded.
    const auto defaults = std::get<Options>(*parseOptions(argv({})));
    EXPECT_EQ(defaults.host, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(defaults.port, 55800);
    EXPECT_EQ(defaults.accessTtlSeconds, 900);
    EXPECT_EQ(defaults.pingIntervalSeconds, 30);
    EXPECT_EQ(defaults.scale, 1);
    EXPECT_FALSE(defaults.failFirstAnswerStore);

    // The seed is 18446744073709551615, the largest unsigned 64-bit value, so it must be read
    // without overflow. Port 0 is accepted even though 65536 is refused below.
    const auto given = std::get<Options>(
        *parseOptions(argv({"--host", "::1", "--port", "0", "--data", "d", "--seed", "18446744073709551615",
                            "--scale", "10", "--access-ttl", "2", "--ping-interval", "1", "--web", "w"})));
    EXPECT_EQ(given.host, QHostAddress(QStringLiteral("::1")));
    EXPECT_EQ(given.port, 0);
    EXPECT_EQ(given.seed, 18446744073709551615ULL);
    EXPECT_EQ(given.scale, 10);
    EXPECT_EQ(given.accessTtlSeconds, 2);
    EXPECT_EQ(given.pingIntervalSeconds, 1);
    EXPECT_EQ(given.webRoot, QStringLiteral("w"));
    EXPECT_TRUE(std::get<Options>(*parseOptions(argv({"--test-fail-answer-store"}))).failFirstAnswerStore);
}

TEST(Options, NonsenseIsRefusedNamingTheOption) {
    // Each case pairs bad arguments with the text the error must contain. An unknown option or a
    // stray word is named without its leading dashes.
    const std::pair<QStringList, const char*> cases[] = {
        {{"--port", "65536"}, "--port"},
        {{"--port", "http"}, "--port"},
        {{"--scale", "0"}, "--scale"},
        {{"--access-ttl", "-1"}, "--access-ttl"},
        {{"--ping-interval", "0"}, "--ping-interval"},
        {{"--seed", "-3"}, "--seed"},
        {{"--host", "localhost:80"}, "--host"},
        {{"--data", ""}, "--data"},
        {{"--frobnicate"}, "frobnicate"},
        {{"stray"}, "stray"},
    };
    for (const auto& [args, named] : cases) {
        const auto parsed = parseOptions(argv(args));
        ASSERT_FALSE(parsed.ok()) << named;
        EXPECT_TRUE(parsed.error().contains(QString::fromLatin1(named))) << parsed.error().toStdString();
    }
    // --help is a successful parse, not a refusal.
    const auto help = parseOptions(argv({"--help"}));
    ASSERT_TRUE(help.ok());
    EXPECT_TRUE(std::holds_alternative<HelpRequested>(*help));
}

} // namespace
} // namespace demo
