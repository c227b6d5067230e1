/*
 * Exercises the idempotency store over an in-memory database. A claim on a key answers Proceed the
 * first time and Running while that claim is unanswered within its lease. Once complete stores a
 * response, a claim answers Replay, and a claim with a different body fingerprint answers
 * Mismatch. The caller passes the current time in milliseconds to every claim and purge, so lease
 * expiry and forgetting follow those numbers.
 */
#include "rules/idempotency.h"

#include <gtest/gtest.h>

namespace demo {
namespace {

class IdempotencyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = Database::open(QStringLiteral(":memory:"));
        ASSERT_TRUE(opened.ok());
        db = std::move(opened).value();
        // The second argument is the lease in milliseconds. With a claim at 10, a repeat at 59 000
        // is still Running, while at 61 000 the 60 000 ms have passed and it may proceed.
        memory = std::make_unique<Idempotency>(*db, 60'000);
    }
    std::unique_ptr<Database> db;
    std::unique_ptr<Idempotency> memory;
    const IdempotencyKey key{QStringLiteral("u1"), QStringLiteral("POST"),
                             QStringLiteral("/api/v1/customers"), QStringLiteral("k1")};
};

using Outcome = Idempotency::Outcome;

TEST_F(IdempotencyTest, FirstRunsRepeatsWaitThenReplayAnotherBodyIsRefused) {
    const QString body = Idempotency::fingerprint(R"({"name":"А","inn":null})");
    EXPECT_EQ(memory->claim(key, body, 1000).outcome, Outcome::Proceed);
    // The repeat at 2000 comes before complete, so it must wait rather than run the command a
    // second time.
    EXPECT_EQ(memory->claim(key, body, 2000).outcome, Outcome::Running);
    EXPECT_EQ(memory->claim(key, Idempotency::fingerprint(R"({"name":"Б"})"), 2000).outcome,
              Outcome::Mismatch);

    // From here on, claims with the matching fingerprint get this stored 201 back instead of
    // running.
    memory->complete(key, Response{201, "{\"id\":\"c1\"}", "application/json", {}});
    const auto replay = memory->claim(key, body, 3000);
    EXPECT_EQ(replay.outcome, Outcome::Replay);
    EXPECT_EQ(replay.stored.status, 201);
    EXPECT_EQ(replay.stored.body, QByteArray("{\"id\":\"c1\"}"));
    // Even after completion, a different body under the same key is refused, not replayed.
    EXPECT_EQ(memory->claim(key, Idempotency::fingerprint(R"({"name":"Б"})"), 3000).outcome,
              Outcome::Mismatch);

    // The key is the person's, the method's and the path's: any of them different is another command.
    for (IdempotencyKey other :
         {IdempotencyKey{QStringLiteral("u2"), key.method, key.path, key.key},
          IdempotencyKey{key.userId, QStringLiteral("PUT"), key.path, key.key},
          IdempotencyKey{key.userId, key.method, QStringLiteral("/api/v1/sites"), key.key}}) {
        // Changing only the user, only the method or only the path makes a new key, so each one
        // proceeds.
        EXPECT_EQ(memory->claim(other, body, 3000).outcome, Outcome::Proceed);
    }
}

TEST_F(IdempotencyTest, TheSameDataInAnotherOrderIsTheSameBody) {
    // The fingerprint ignores object key order and whitespace but keeps values and array order.
    EXPECT_EQ(Idempotency::fingerprint(R"({"a": 1, "b": [1, 2]})"),
              Idempotency::fingerprint(R"({"b":[1,2],"a":1})"));
    EXPECT_NE(Idempotency::fingerprint(R"({"a": 1})"), Idempotency::fingerprint(R"({"a": 2})"));
    EXPECT_NE(Idempotency::fingerprint(R"({"b": [1, 2]})"), Idempotency::fingerprint(R"({"b": [2, 1]})"));
}

TEST_F(IdempotencyTest, RolledBackAndAbandonedClaimsCanRunAgain) {
    const QString body = Idempotency::fingerprint("{}");
    {
        // The router claims inside the command's transaction; a refused command is rolled back with its
        // claim.
        Transaction refused(*db);
        // The Transaction goes out of scope without commit, so the claim made inside it is rolled
        // back.
        ASSERT_EQ(memory->claim(key, body, 0).outcome, Outcome::Proceed);
    }
    // Because the claim vanished with the rollback, a different body at 10 ms is a fresh Proceed,
    // not a Mismatch.
    EXPECT_EQ(memory->claim(key, Idempotency::fingerprint(R"({"fixed":true})"), 10).outcome, Outcome::Proceed)
        << "a refused command does not bind its key to the refused body";

    // A claim never answered (the server stopped mid-way) blocks repeats only for the lease.
    EXPECT_EQ(memory->claim(key, Idempotency::fingerprint(R"({"fixed":true})"), 59'000).outcome,
              Outcome::Running);
    EXPECT_EQ(memory->claim(key, Idempotency::fingerprint(R"({"fixed":true})"), 61'000).outcome,
              Outcome::Proceed);
}

TEST_F(IdempotencyTest, PurgeForgetsOnlyOldKeys) {
    const QString body = Idempotency::fingerprint("{}");
    const IdempotencyKey young{key.userId, key.method, key.path, QStringLiteral("k2")};
    memory->claim(key, body, 1000);
    memory->complete(key, Response{200, "{}", "application/json", {}});
    memory->claim(young, body, 5000);
    memory->complete(young, Response{200, "{}", "application/json", {}});
    // Purging at 2000 forgets the record claimed at 1000 but keeps the one claimed at 5000. The
    // old key then proceeds even with a new body, while the young key still replays.
    memory->purge(2000);
    EXPECT_EQ(memory->claim(key, Idempotency::fingerprint(R"({"x":1})"), 6000).outcome, Outcome::Proceed);
    EXPECT_EQ(memory->claim(young, body, 6000).outcome, Outcome::Replay);
}

} // namespace
} // namespace demo
