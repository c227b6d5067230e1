// Accountable cash over HTTP: issues and their balance, repeats by key, transfers and the free balance,
// reversals, the invariant, who may do what, the receiver's notification, claims with receipts, the person
// settings and the reconciliation workbook.
#include "api_fixture.h"
#include "socket_client.h"
#include "xlsx_reader.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace demo::testing {
namespace {

// A freshly made UUID without braces, as bytes for an Idempotency-Key header, so each call counts
// as a new command.
QByteArray newKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
}

// Turns a UTF-8 literal into a QString, for the Russian texts the server sends and receives.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Fixture for the accountable-cash tests. Its helpers read lists and cards over HTTP as finance
// unless another token is given, and read or change the server's database directly through
// sqlColumn for setup and cross-checks.
class MoneyTest : public ApiTest {
  protected:
    // Signs in as finance on first use and keeps the token in financeToken_, so one test uses one
    // finance session throughout.
    QString finance() {
        if (financeToken_.isEmpty()) {
            financeToken_ = tokenOf(QStringLiteral("finance"));
        }
        return financeToken_;
    }

    // Lists accountable persons as the token's owner sees them. query is appended as is, so it
    // must begin with '?'. A non-200 answer records a failure but still returns whatever items the
    // body holds, which may be none.
    QJsonArray persons(const QString& token, const QString& query = {}) {
        const Reply reply = client->get(QStringLiteral("/api/v1/accountable/persons") + query, token);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return reply.json().value(QStringLiteral("items")).toArray();
    }
    // Reads one person's card, as finance when no token is given.
    QJsonObject card(const QString& id, const QString& token = {}) {
        const Reply reply = client->get(QStringLiteral("/api/v1/accountable/persons/") + id,
                                        token.isEmpty() ? finance() : token);
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        return reply.json();
    }
    // Reads one figure from the card's balance object. A missing figure reads as 0.
    static qint64 balanceField(const QJsonObject& person, const char* field) {
        return person.value(QStringLiteral("balance"))
            .toObject()
            .value(QString::fromLatin1(field))
            .toInteger();
    }
    // The first active person (other than `except`) whose free balance is at least `atLeast`.
    QJsonObject personWithFree(qint64 atLeast, const QString& except = {}) {
        // The free balance is unconfirmed_balance minus in_transit_out, the money still waiting in
        // outgoing hand-overs. For example, 5 000'00 on hand with 1 000'00 in transit leaves 4
        // 000'00 free. Passing the smallest qint64 as atLeast accepts anyone, which tests use to
        // pick simply another person. The walk follows the listing order.
        for (const QJsonValue& v : persons(finance())) {
            const QJsonObject p = v.toObject();
            const qint64 free = balanceField(p, "unconfirmed_balance") - balanceField(p, "in_transit_out");
            if (p.value(QStringLiteral("id")).toString() != except && free >= atLeast) {
                return p;
            }
        }
        // With no match the test is marked failed but goes on with an empty object, so any id read
        // from it is empty.
        ADD_FAILURE() << "nobody holds " << atLeast;
        return {};
    }
    // Posts a cash issue to the first legal entity. path can be replaced to try other spellings of
    // the route, and extra carries headers such as an idempotency key.
    Reply issue(const QString& personId, qint64 amount, const QString& token, const Headers& extra = {},
                const QString& path = QStringLiteral("/api/v1/accountable/issues")) {
        return client->postJson(path,
                                {{QStringLiteral("accountable_person_id"), personId},
                                 {QStringLiteral("legal_entity_id"), legalEntity()},
                                 {QStringLiteral("amount"), amount},
                                 {QStringLiteral("method"), QStringLiteral("cash")},
                                 {QStringLiteral("purpose"), s("Хозяйственные нужды")}},
                                token, extra);
    }
    // Counts rows in cash_issues of exactly this amount for the person, read from the database and
    // not from any API answer.
    int issuesOf(const QString& personId, qint64 amount) {
        return scalar(
                   QStringLiteral("SELECT count(*) FROM cash_issues WHERE person_id = '%1' AND amount = %2")
                       .arg(personId)
                       .arg(amount))
            .toInt();
    }
    // The legal entity with the lowest id, so every issue in a test goes to the same one.
    QString legalEntity() {
        return scalar(QStringLiteral("SELECT id FROM legal_entities ORDER BY id LIMIT 1")).toString();
    }

    // The first value the statement gives on the server's database, read from the side.
    QVariant scalar(const QString& sql, bool write = false) {
        // Takes the first row of the column. An empty result gives a null QVariant, which converts
        // to an empty string or to zero.
        const QStringList column = sqlColumn(sql, write);
        return column.isEmpty() ? QVariant() : QVariant(column.first());
    }

  private:
    // Empty until finance() first signs in.
    QString financeToken_;
};

TEST_F(MoneyTest, AnIssueRaisesTheBalanceAndSaysWhatItBecame) {
    const QString id = persons(finance()).at(0).toObject().value(QStringLiteral("id")).toString();
    const QJsonObject before = card(id);
    // Amounts are integers whose last two digits are kopecks, as the 100'00 grouping shows. This
    // one is 12 345 roubles 67 kopecks.
    const Reply reply = issue(id, 1'234'567, finance());
    ASSERT_EQ(reply.status, 201) << reply.body.toStdString();
    const QJsonObject out = reply.json();
    EXPECT_EQ(out.value(QStringLiteral("amount")).toInteger(), 1'234'567);
    EXPECT_EQ(out.value(QStringLiteral("status")).toString(), QStringLiteral("posted"));
    EXPECT_FALSE(out.value(QStringLiteral("idempotent_replay")).toBool());
    // balance_after is the card's earlier unconfirmed balance plus the amount. The card read
    // afterwards must agree, together with the issued total and the invariant flag.
    const qint64 expected = balanceField(before, "unconfirmed_balance") + 1'234'567;
    EXPECT_EQ(out.value(QStringLiteral("balance_after")).toInteger(), expected);

    const QJsonObject after = card(id);
    EXPECT_EQ(balanceField(after, "unconfirmed_balance"), expected);
    EXPECT_EQ(balanceField(after, "issued"), balanceField(before, "issued") + 1'234'567);
    EXPECT_TRUE(after.value(QStringLiteral("invariant_ok")).toBool());
    // Exactly one audit entry exists for the new issue.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT count(*) FROM audit_log WHERE entity = 'cash_issue' AND entity_id = '%1'")
                         .arg(out.value(QStringLiteral("id")).toString()))
                  .toInt(),
              1);
}

TEST_F(MoneyTest, AnIssueAboveTheThresholdIsPostedWithAWarning) {
    const QString id = personWithFree(1).value(QStringLiteral("id")).toString();
    const qint64 balance = balanceField(card(id), "unconfirmed_balance");
    // Sets soft_limit to the current balance plus 100'00. An issue of 50'00 stays under it. The
    // next 100'00 takes the balance 50'00 over it and must still post, with a warning and the
    // card's over_soft_limit flag.
    ASSERT_EQ(client
                  ->patchJson(QStringLiteral("/api/v1/accountable/persons/") + id,
                              {{QStringLiteral("soft_limit"), balance + 100'00}}, finance())
                  .status,
              200);
    const Reply below = issue(id, 50'00, finance());
    ASSERT_EQ(below.status, 201);
    EXPECT_TRUE(below.json().value(QStringLiteral("warning")).isNull());
    const Reply above = issue(id, 100'00, finance());
    ASSERT_EQ(above.status, 201) << "the threshold highlights, it never refuses";
    EXPECT_TRUE(above.json().value(QStringLiteral("warning")).toString().contains(s("выше порога")));
    EXPECT_TRUE(card(id).value(QStringLiteral("over_soft_limit")).toBool());
}

TEST_F(MoneyTest, TheSameKeyTwiceMakesOneIssueAndTheRepeatSaysSo) {
    const QString id = persons(finance()).at(1).toObject().value(QStringLiteral("id")).toString();
    const qint64 before = balanceField(card(id), "unconfirmed_balance");
    const int issuesBefore =
        scalar(QStringLiteral("SELECT count(*) FROM cash_issues WHERE person_id = '%1'").arg(id)).toInt();
    // One key for both calls, so the second must be a replay.
    const Headers key{{"Idempotency-Key", newKey()}};
    const Reply first = issue(id, 500'00, finance(), key);
    const Reply repeat = issue(id, 500'00, finance(), key);
    ASSERT_EQ(first.status, 201);
    ASSERT_EQ(repeat.status, 201);
    EXPECT_FALSE(first.json().value(QStringLiteral("idempotent_replay")).toBool());
    // The replay is marked idempotent_replay and carries the first id. The balance and the issue
    // count each rise only once.
    EXPECT_TRUE(repeat.json().value(QStringLiteral("idempotent_replay")).toBool());
    EXPECT_EQ(repeat.json().value(QStringLiteral("id")), first.json().value(QStringLiteral("id")));
    EXPECT_EQ(balanceField(card(id), "unconfirmed_balance"), before + 500'00);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT count(*) FROM cash_issues WHERE person_id = '%1'").arg(id)).toInt(),
        issuesBefore + 1);
    // A fresh key is the next issue.
    EXPECT_EQ(issue(id, 500'00, finance(), {{"Idempotency-Key", newKey()}}).status, 201);
    EXPECT_EQ(balanceField(card(id), "unconfirmed_balance"), before + 1'000'00);
}

// A key belongs to the route: another spelling of the same path is not a way around it, so such paths are
// not served at all.
TEST_F(MoneyTest, AnotherSpellingOfThePathIsRefusedAndPostsNothing) {
    // Posts once with the key, then retries the same key on paths with doubled or trailing
    // slashes. Each retry must get 404 not_found, and only one issue of that amount may exist at
    // the end.
    const QString id = persons(finance()).at(2).toObject().value(QStringLiteral("id")).toString();
    const Headers key{{"Idempotency-Key", newKey()}};
    ASSERT_EQ(issue(id, 333'00, finance(), key).status, 201);
    const QString spellings[] = {
        QStringLiteral("/api/v1//accountable/issues"),
        QStringLiteral("/api/v1/accountable/issues/"),
        QStringLiteral("/api/v1/accountable//issues"),
        QStringLiteral("/api/v1/accountable/issues//"),
    };
    for (const QString& path : spellings) {
        SCOPED_TRACE(path.toStdString());
        const Reply reply = issue(id, 333'00, finance(), key, path);
        EXPECT_EQ(reply.status, 404) << reply.body.toStdString();
        EXPECT_EQ(reply.json().value(QStringLiteral("code")).toString(), QStringLiteral("not_found"));
    }
    EXPECT_EQ(issuesOf(id, 333'00), 1);
}

TEST_F(MoneyTest, ATransferAboveTheFreeBalanceIsRefusedAndOneWithinItKeepsTheSum) {
    const QJsonObject from = personWithFree(1'000'00);
    const QString fromId = from.value(QStringLiteral("id")).toString();
    // Anyone other than the sender can receive, hence the smallest qint64 as the threshold.
    const QString toId =
        personWithFree(std::numeric_limits<qint64>::min(), fromId).value(QStringLiteral("id")).toString();
    // free is computed from the same listing row as from, before any transfer is made.
    const qint64 free = balanceField(from, "unconfirmed_balance") - balanceField(from, "in_transit_out");
    const qint64 receiverBefore = balanceField(card(toId), "unconfirmed_balance");
    // Each call gets its own key and asks for immediate confirmation, which finance may give when
    // the money is not its own.
    const auto transfer = [&](qint64 amount) {
        return client->postJson(QStringLiteral("/api/v1/accountable/transfers"),
                                {{QStringLiteral("from_person_id"), fromId},
                                 {QStringLiteral("to_person_id"), toId},
                                 {QStringLiteral("amount"), amount},
                                 {QStringLiteral("basis"), s("закончилась вахта")},
                                 {QStringLiteral("confirm_immediately"), true}},
                                finance(), {{"Idempotency-Key", newKey()}});
    };
    // One kopeck over the free balance is refused with amount_above_free_balance, naming the
    // amount field.
    const Reply above = transfer(free + 1);
    EXPECT_EQ(above.status, 422);
    EXPECT_EQ(above.json().value(QStringLiteral("code")).toString(),
              QStringLiteral("amount_above_free_balance"));
    EXPECT_TRUE(above.json().value(QStringLiteral("fields")).toObject().contains(QStringLiteral("amount")));

    // Exactly the free balance is allowed and accepted at once. The two balances after it add up
    // to the two before it, so money only moved between the two people.
    const Reply within = transfer(free);
    ASSERT_EQ(within.status, 201) << within.body.toStdString();
    const QJsonObject t = within.json();
    EXPECT_EQ(t.value(QStringLiteral("status")).toString(), QStringLiteral("accepted"));
    const qint64 senderAfter = t.value(QStringLiteral("sender_balance_after")).toInteger();
    const qint64 receiverAfter = t.value(QStringLiteral("receiver_balance_after")).toInteger();
    EXPECT_EQ(senderAfter + receiverAfter, balanceField(from, "unconfirmed_balance") + receiverBefore);
    EXPECT_EQ(balanceField(card(fromId), "unconfirmed_balance"), senderAfter);
    EXPECT_EQ(balanceField(card(toId), "unconfirmed_balance"), receiverAfter);
    // Nothing is left to hand over.
    EXPECT_EQ(transfer(1).status, 422);
}

TEST_F(MoneyTest, AReversalAddsAReversingEntryAndCannotBeReversedAgain) {
    const QString id = persons(finance()).at(2).toObject().value(QStringLiteral("id")).toString();
    const qint64 before = balanceField(card(id), "unconfirmed_balance");
    const Reply posted = issue(id, 7'000'00, finance());
    ASSERT_EQ(posted.status, 201);
    const QString issueId = posted.json().value(QStringLiteral("id")).toString();
    const QString path = QStringLiteral("/api/v1/accountable/issues/%1/reverse").arg(issueId);

    // A short basis padded with spaces is refused on the basis field, and the issue stays posted.
    const Reply tooShort = client->postJson(path, {{QStringLiteral("basis"), s("  ошибка  ")}}, finance());
    EXPECT_EQ(tooShort.status, 422);
    EXPECT_TRUE(tooShort.json().value(QStringLiteral("fields")).toObject().contains(QStringLiteral("basis")));

    // A valid basis reverses the issue. Its status becomes reversed, and the balance goes back to
    // its value from before the issue.
    const Reply reversed =
        client->postJson(path, {{QStringLiteral("basis"), s("занесли не тому человеку")}}, finance());
    ASSERT_EQ(reversed.status, 200) << reversed.body.toStdString();
    EXPECT_EQ(reversed.json().value(QStringLiteral("status")).toString(), QStringLiteral("reversed"));
    EXPECT_EQ(reversed.json().value(QStringLiteral("balance_after")).toInteger(), before);
    EXPECT_EQ(balanceField(card(id), "unconfirmed_balance"), before);

    // with_reversed=true also lists reversed records and their reversing entries. The reversing
    // entry is found by its reversal_of_id and carries the negated amount and the basis that was
    // given.
    const QJsonArray all =
        client
            ->get(QStringLiteral("/api/v1/accountable/issues?person_id=%1&with_reversed=true").arg(id),
                  finance())
            .json()
            .value(QStringLiteral("items"))
            .toArray();
    QString reversingId;
    for (const QJsonValue& v : all) {
        if (v.toObject().value(QStringLiteral("reversal_of_id")).toString() == issueId) {
            reversingId = v.toObject().value(QStringLiteral("id")).toString();
            EXPECT_EQ(v.toObject().value(QStringLiteral("amount")).toInteger(), -7'000'00);
            EXPECT_EQ(v.toObject().value(QStringLiteral("reversal_basis")).toString(),
                      s("занесли не тому человеку"));
        }
    }
    ASSERT_FALSE(reversingId.isEmpty()) << "the reversing entry is listed with reversed records";
    // The default listing leaves out both the reversed issue and its reversing entry.
    const QJsonArray live =
        client->get(QStringLiteral("/api/v1/accountable/issues?person_id=%1").arg(id), finance())
            .json()
            .value(QStringLiteral("items"))
            .toArray();
    for (const QJsonValue& v : live) {
        EXPECT_NE(v.toObject().value(QStringLiteral("id")).toString(), issueId);
        EXPECT_NE(v.toObject().value(QStringLiteral("id")).toString(), reversingId);
    }

    const QJsonObject basis{{QStringLiteral("basis"), s("ещё раз отменяю эту выдачу")}};
    // Reversing the same issue again gives 409 already_reversed, and reversing the reversing entry
    // gives 409 reversal_not_reversible. Neither changes the balance.
    const Reply again = client->postJson(path, basis, finance());
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.json().value(QStringLiteral("code")).toString(), QStringLiteral("already_reversed"));
    const Reply ofReversal = client->postJson(
        QStringLiteral("/api/v1/accountable/issues/%1/reverse").arg(reversingId), basis, finance());
    EXPECT_EQ(ofReversal.status, 409);
    EXPECT_EQ(ofReversal.json().value(QStringLiteral("code")).toString(),
              QStringLiteral("reversal_not_reversible"));
    EXPECT_EQ(balanceField(card(id), "unconfirmed_balance"), before);
}

TEST_F(MoneyTest, EveryCardAddsUpAfterAYearOfHistoryAndNewOperations) {
    // active_only=false brings in switched-off persons as well, so their cards are checked too. At
    // least 30 persons are expected from the seeded history.
    const QJsonArray all = persons(finance(), QStringLiteral("?active_only=false"));
    ASSERT_GE(all.size(), 30);
    const QString someone = all.at(0).toObject().value(QStringLiteral("id")).toString();
    // One issue and one return add fresh operations on top of the seeded history before the cards
    // are checked.
    ASSERT_EQ(issue(someone, 3'000'00, finance()).status, 201);
    ASSERT_EQ(client
                  ->postJson(QStringLiteral("/api/v1/accountable/returns"),
                             {{QStringLiteral("accountable_person_id"), someone},
                              {QStringLiteral("amount"), 1'000'00},
                              {QStringLiteral("method"), QStringLiteral("cash")}},
                             finance())
                  .status,
              201);
    // On each card the invariant holds with a zero delta. The unconfirmed balance splits into
    // under_review plus not_reported, and company_owes is set exactly when that balance is
    // negative.
    for (const QJsonValue& v : all) {
        const QJsonObject c = card(v.toObject().value(QStringLiteral("id")).toString());
        SCOPED_TRACE(c.value(QStringLiteral("employee_name")).toString().toStdString());
        EXPECT_TRUE(c.value(QStringLiteral("invariant_ok")).toBool())
            << c.value(QStringLiteral("invariant_text")).toString().toStdString();
        EXPECT_EQ(c.value(QStringLiteral("invariant_delta")).toInteger(), 0);
        EXPECT_EQ(balanceField(c, "unconfirmed_balance"),
                  balanceField(c, "under_review") + balanceField(c, "not_reported"));
        EXPECT_EQ(
            c.value(QStringLiteral("balance")).toObject().value(QStringLiteral("company_owes")).toBool(),
            balanceField(c, "unconfirmed_balance") < 0);
    }
}

TEST_F(MoneyTest, ImmediateConfirmationNeedsTheTransferRightAndNeverCoversOnesOwnMoney) {
    const QString senior = tokenOf(QStringLiteral("senior"));
    const QJsonArray own = persons(senior);
    // The senior's listing holds only his own person, so its first entry is him.
    ASSERT_EQ(own.size(), 1) << "a site senior sees himself only";
    const QString seniorPerson = own.at(0).toObject().value(QStringLiteral("id")).toString();
    // Enough cash on the senior for the hand-overs below.
    ASSERT_EQ(issue(seniorPerson, 10'000'00, finance()).status, 201);
    const QString receiver = personWithFree(std::numeric_limits<qint64>::min(), seniorPerson)
                                 .value(QStringLiteral("id"))
                                 .toString();
    // Builds a transfer of 1 000'00 to the receiver. Without fromId the body names no sender, and
    // the in_transit_out check on the senior shows the caller's own person is then used. confirm
    // adds confirm_immediately. No idempotency key is sent.
    const auto transfer = [&](const QString& token, bool confirm, const QString& fromId = {}) {
        QJsonObject body{{QStringLiteral("to_person_id"), receiver}, {QStringLiteral("amount"), 1'000'00}};
        if (!fromId.isEmpty()) {
            body.insert(QStringLiteral("from_person_id"), fromId);
        }
        if (confirm) {
            body.insert(QStringLiteral("confirm_immediately"), true);
        }
        return client->postJson(QStringLiteral("/api/v1/accountable/transfers"), body, token);
    };

    // Without the finance right: his own money may leave him, but only to wait for the receiver.
    const Reply seniorConfirms = transfer(senior, true);
    // The senior asking to confirm gets 403. Sending without confirmation gives a pending
    // transfer, which shows as in_transit_out on him and as in_transit_in on the receiver.
    EXPECT_EQ(seniorConfirms.status, 403);
    const Reply seniorSends = transfer(senior, false);
    ASSERT_EQ(seniorSends.status, 201) << seniorSends.body.toStdString();
    EXPECT_EQ(seniorSends.json().value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
    EXPECT_EQ(balanceField(card(seniorPerson), "in_transit_out"), 1'000'00);
    EXPECT_GE(balanceField(card(receiver), "in_transit_in"), 1'000'00);
    // third must hold at least 1 000'00 free and differ from the receiver. The senior may not send
    // its money even unconfirmed.
    const QString third = personWithFree(1'000'00, receiver).value(QStringLiteral("id")).toString();
    EXPECT_EQ(transfer(senior, false, third).status, 403) << "nor anybody else's money";

    // With the finance right but out of one's own pocket: still no confirmation on the receiver's behalf.
    const QString seniorEmployee =
        scalar(
            QStringLiteral("SELECT employee_id FROM accountable_persons WHERE id = '%1'").arg(seniorPerson))
            .toString();
    // Links the finance login to the senior's employee in the database, so the senior's money
    // becomes finance's own. Confirming a transfer from it is then self_confirmation, while one
    // from third is accepted at once.
    scalar(QStringLiteral("UPDATE users SET employee_id = '%1' WHERE login = 'finance'").arg(seniorEmployee),
           true);
    const Reply selfConfirmed = transfer(finance(), true, seniorPerson);
    EXPECT_EQ(selfConfirmed.status, 403);
    EXPECT_EQ(selfConfirmed.json().value(QStringLiteral("code")).toString(),
              QStringLiteral("self_confirmation"));
    ASSERT_NE(third, seniorPerson);
    const Reply forSomeoneElse = transfer(finance(), true, third);
    ASSERT_EQ(forSomeoneElse.status, 201) << forSomeoneElse.body.toStdString();
    EXPECT_EQ(forSomeoneElse.json().value(QStringLiteral("status")).toString(), QStringLiteral("accepted"));

    // The pending hand-over is answered by the receiver's side, never by its sender.
    const QString transferId = seniorSends.json().value(QStringLiteral("id")).toString();
    // The sender may not confirm his own pending transfer. admin may, and the senior's
    // in_transit_out then drops back to zero.
    const Reply senderAnswers = client->postJson(
        QStringLiteral("/api/v1/accountable/transfers/%1/confirm").arg(transferId), {}, senior);
    EXPECT_EQ(senderAnswers.status, 403);
    const Reply confirmed =
        client->postJson(QStringLiteral("/api/v1/accountable/transfers/%1/confirm").arg(transferId), {},
                         tokenOf(QStringLiteral("admin")));
    ASSERT_EQ(confirmed.status, 200) << confirmed.body.toStdString();
    EXPECT_EQ(confirmed.json().value(QStringLiteral("status")).toString(), QStringLiteral("accepted"));
    EXPECT_EQ(balanceField(card(seniorPerson), "in_transit_out"), 0);
}

TEST_F(MoneyTest, RolesWithoutTheRightAreRefused) {
    const QString seniorPerson =
        persons(tokenOf(QStringLiteral("senior"))).at(0).toObject().value(QStringLiteral("id")).toString();
    // A person other than the senior's own, used as the target of every post and for the final
    // card lookup.
    const QString id = personWithFree(std::numeric_limits<qint64>::min(), seniorPerson)
                           .value(QStringLiteral("id"))
                           .toString();
    // Each row gives a login, an operation and the permission the 403 must list under
    // details.missing. The reverse row uses the id x, so the 403 shows the permission is judged
    // before the record is looked up.
    const struct {
        const char* login;
        const char* method;
        QString path;
        const char* missing;
    } cases[] = {
        {"senior", "issue", QStringLiteral("/api/v1/accountable/issues"), "core.accountable.issue"},
        {"timekeeper", "issue", QStringLiteral("/api/v1/accountable/issues"), "core.accountable.issue"},
        {"hr", "return", QStringLiteral("/api/v1/accountable/returns"), "core.accountable.return"},
        {"accountant", "reverse", QStringLiteral("/api/v1/accountable/issues/x/reverse"),
         "core.accountable.reverse"},
        {"timekeeper", "list", QStringLiteral("/api/v1/accountable/persons"), "core.accountable.view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + c.method);
        const QString token = tokenOf(QString::fromLatin1(c.login));
        // list is a GET. Every other row posts one body that carries the fields of issue, return
        // and reverse alike, so the answer must be the permission refusal and not a form error.
        const Reply reply = QLatin1String(c.method) == QLatin1String("list")
                                ? client->get(c.path, token)
                                : client->postJson(c.path,
                                                   {{QStringLiteral("accountable_person_id"), id},
                                                    {QStringLiteral("legal_entity_id"), legalEntity()},
                                                    {QStringLiteral("amount"), 100'00},
                                                    {QStringLiteral("method"), QStringLiteral("cash")},
                                                    {QStringLiteral("basis"), s("основание длиннее десяти")}},
                                                   token);
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(reply.json().value(QStringLiteral("code")).toString(), QStringLiteral("forbidden"));
        EXPECT_TRUE(reply.json()
                        .value(QStringLiteral("details"))
                        .toObject()
                        .value(QStringLiteral("missing"))
                        .toArray()
                        .contains(QString::fromLatin1(c.missing)));
    }
    // A site senior does not see other people's cards.
    EXPECT_EQ(
        client->get(QStringLiteral("/api/v1/accountable/persons/") + id, tokenOf(QStringLiteral("senior")))
            .status,
        404);
}

TEST_F(MoneyTest, TheReceiverIsToldOnTheLiveChannel) {
    const QString senior = tokenOf(QStringLiteral("senior"));
    const QString receiver = persons(senior).at(0).toObject().value(QStringLiteral("id")).toString();
    const QString from = personWithFree(2'000'00, receiver).value(QStringLiteral("id")).toString();
    // Opens the realtime WebSocket on the fixture's port and signs in on it with the senior's
    // token. The server first answers with hello, whose high_water is the reference for later
    // messages.
    SocketClient channel;
    ASSERT_TRUE(channel.open(QStringLiteral("ws://127.0.0.1:%1/api/v1/realtime").arg(server.port())));
    channel.send({{QStringLiteral("type"), QStringLiteral("auth")}, {QStringLiteral("token"), senior}});
    const QJsonObject hello = channel.next(3000);
    ASSERT_EQ(hello.value(QStringLiteral("type")).toString(), QStringLiteral("hello"));

    // finance moves 2 000'00 to the senior's person, confirmed at once. The channel must then push
    // a notifications message with a higher high_water than hello.
    const Reply sent = client->postJson(QStringLiteral("/api/v1/accountable/transfers"),
                                        {{QStringLiteral("from_person_id"), from},
                                         {QStringLiteral("to_person_id"), receiver},
                                         {QStringLiteral("amount"), 2'000'00},
                                         {QStringLiteral("confirm_immediately"), true}},
                                        finance());
    ASSERT_EQ(sent.status, 201) << sent.body.toStdString();
    const QJsonObject news = channel.next(5000);
    EXPECT_EQ(news.value(QStringLiteral("type")).toString(), QStringLiteral("notifications"));
    EXPECT_GT(news.value(QStringLiteral("high_water")).toInteger(),
              hello.value(QStringLiteral("high_water")).toInteger());
    // The newest cash_transfer notification for the senior, by seq, points at the transfer just
    // made.
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT entity_id FROM notifications n JOIN users u ON u.id = n.user_id"
                   " WHERE u.login = 'senior' AND n.entity = 'cash_transfer' ORDER BY seq DESC LIMIT 1"))
            .toString(),
        sent.json().value(QStringLiteral("id")).toString());
}

// Builds a multipart/form-data body by hand, with a kind field set to receipt and a file part
// declared image/png. The file name goes in as raw bytes, so a UTF-8 name reaches the server as
// is.
QByteArray multipart(const QByteArray& boundary, const QByteArray& file, const QByteArray& name) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"kind\"\r\n\r\nreceipt\r\n--" +
           boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + name +
           "\"\r\nContent-Type: image/png\r\n\r\n" + file + "\r\n--" + boundary + "--\r\n";
}

TEST_F(MoneyTest, AClaimWithAReceiptMovesMoneyThroughReviewToConfirmed) {
    const QString token = finance();
    // The PNG signature followed by 64 filler bytes. The upload is judged an image/png from these
    // bytes.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(64, 'x');
    // Sent through client->send, so the content type and the bearer header are set by hand.
    const Headers form{{"Content-Type", "multipart/form-data; boundary=b0undary"},
                       {"Authorization", "Bearer " + token.toLatin1()}};
    const Reply uploaded =
        client->send("POST", QStringLiteral("/api/v1/files"), multipart("b0undary", png, "чек.png"), form);
    ASSERT_EQ(uploaded.status, 201) << uploaded.body.toStdString();
    const QJsonObject file = uploaded.json();
    EXPECT_EQ(file.value(QStringLiteral("mime_type")).toString(), QStringLiteral("image/png"));
    EXPECT_EQ(file.value(QStringLiteral("original_name")).toString(), s("чек.png"));
    // Uploading the same bytes again answers 200 with deduplicated and the first file's id, not a
    // new file.
    const Reply again =
        client->send("POST", QStringLiteral("/api/v1/files"), multipart("b0undary", png, "чек.png"), form);
    EXPECT_EQ(again.status, 200);
    EXPECT_TRUE(again.json().value(QStringLiteral("deduplicated")).toBool());
    EXPECT_EQ(again.json().value(QStringLiteral("id")), file.value(QStringLiteral("id")));
    // A GIF header inside a part declared image/png is refused with 422, so the declared type
    // alone does not make the upload a picture.
    const Reply notAPicture = client->send("POST", QStringLiteral("/api/v1/files"),
                                           multipart("b0undary", "GIF89a....", "x.gif"), form);
    EXPECT_EQ(notAPicture.status, 422);
    // The thumbnail of this small file comes back as the file's own bytes.
    const Reply thumb = client->get(file.value(QStringLiteral("thumb_url")).toString(), token);
    EXPECT_EQ(thumb.status, 200);
    EXPECT_EQ(thumb.body, png);
    EXPECT_EQ(
        client->get(file.value(QStringLiteral("url")).toString(), tokenOf(QStringLiteral("senior"))).status,
        404)
        << "a receipt outside one's own claims is not one's to read";

    // A person with at least 5 000'00 free. The fuel category and the first legal entity complete
    // a claim that attaches the uploaded receipt.
    const QString person = personWithFree(5'000'00).value(QStringLiteral("id")).toString();
    const QJsonObject before = card(person);
    const QString category =
        scalar(QStringLiteral("SELECT id FROM expense_categories WHERE code = 'fuel'")).toString();
    const Reply created =
        client->postJson(QStringLiteral("/api/v1/accountable/claims"),
                         {{QStringLiteral("accountable_person_id"), person},
                          {QStringLiteral("expense_category_id"), category},
                          {QStringLiteral("legal_entity_id"), legalEntity()},
                          {QStringLiteral("title"), s("Бензин для обхода")},
                          {QStringLiteral("amount"), 1'234'56},
                          {QStringLiteral("receipt_file_ids"), QJsonArray{file.value(QStringLiteral("id"))}}},
                         token, {{"Idempotency-Key", newKey()}});
    ASSERT_EQ(created.status, 201) << created.body.toStdString();
    const QJsonObject claim = created.json();
    EXPECT_EQ(claim.value(QStringLiteral("status")).toString(), QStringLiteral("submitted"));
    EXPECT_FALSE(claim.value(QStringLiteral("no_receipt")).toBool());
    EXPECT_EQ(claim.value(QStringLiteral("receipts")).toArray().size(), 1);
    // A submitted claim leaves the unconfirmed balance alone and raises under_review by its
    // amount.
    const QJsonObject submitted = card(person);
    EXPECT_EQ(balanceField(submitted, "unconfirmed_balance"), balanceField(before, "unconfirmed_balance"));
    EXPECT_EQ(balanceField(submitted, "under_review"), balanceField(before, "under_review") + 1'234'56);

    // Accepting moves the amount out of the unconfirmed balance into confirmed, and balance_after
    // matches the card read afterwards.
    const Reply accepted = client->postJson(QStringLiteral("/api/v1/accountable/claims/%1/accept")
                                                .arg(claim.value(QStringLiteral("id")).toString()),
                                            {}, token);
    ASSERT_EQ(accepted.status, 200) << accepted.body.toStdString();
    EXPECT_EQ(accepted.json().value(QStringLiteral("status")).toString(), QStringLiteral("accepted"));
    const QJsonObject after = card(person);
    EXPECT_EQ(balanceField(after, "unconfirmed_balance"),
              balanceField(before, "unconfirmed_balance") - 1'234'56);
    EXPECT_EQ(balanceField(after, "confirmed"), balanceField(before, "confirmed") + 1'234'56);
    EXPECT_EQ(accepted.json().value(QStringLiteral("balance_after")).toInteger(),
              balanceField(after, "unconfirmed_balance"));

    // A batch with the same claim again: skipped, and the reason is said.
    const Reply batch = client->postJson(
        QStringLiteral("/api/v1/accountable/claims/bulk-accept"),
        {{QStringLiteral("claim_ids"), QJsonArray{claim.value(QStringLiteral("id"))}}}, token);
    // Bulk accept answers 200 even when everything is skipped. The skipped claim's reason, keyed
    // by its id, says it was already accepted.
    ASSERT_EQ(batch.status, 200);
    EXPECT_EQ(batch.json().value(QStringLiteral("accepted")).toInt(), 0);
    EXPECT_EQ(batch.json().value(QStringLiteral("skipped")).toInt(), 1);
    EXPECT_TRUE(batch.json()
                    .value(QStringLiteral("skipped_reasons"))
                    .toObject()
                    .value(claim.value(QStringLiteral("id")).toString())
                    .toString()
                    .contains(s("принята")));
}

// A batch whose list holds something other than an id is refused as a whole, naming the field: accepting
// the rest would report a smaller batch as done.
TEST_F(MoneyTest, ABatchAcceptWithANonStringIdIsRefusedNamingTheList) {
    // Any stored claim will do. The list pairs its real id with the number 42, and the whole batch
    // must be refused on claim_ids with the Russian message.
    const QString claim = scalar(QStringLiteral("SELECT id FROM expense_claims LIMIT 1")).toString();
    ASSERT_FALSE(claim.isEmpty());
    const Reply batch = client->postJson(QStringLiteral("/api/v1/accountable/claims/bulk-accept"),
                                         {{QStringLiteral("claim_ids"), QJsonArray{claim, 42}}}, finance());
    ASSERT_EQ(batch.status, 422) << batch.body.toStdString();
    EXPECT_EQ(
        batch.json().value(QStringLiteral("fields")).toObject().value(QStringLiteral("claim_ids")).toString(),
        QStringLiteral("Ожидается список идентификаторов"));
}

// The summary is of a month: the one asked for as a pair, with every figure in one of its three states.
TEST_F(MoneyTest, TheSummaryIsOfTheMonthAskedForAndRefusesAMonthWithoutItsYear) {
    const Reply february =
        client->get(QStringLiteral("/api/v1/accountable/dashboard?year=2028&month=2"), finance());
    ASSERT_EQ(february.status, 200) << february.body.toStdString();
    const QJsonObject out = february.json();
    // For February the period runs from the month's first day to its last, a leap day included,
    // and the title names the month.
    EXPECT_EQ(out.value(QStringLiteral("period_from")).toString(), QStringLiteral("2028-02-01"));
    EXPECT_EQ(out.value(QStringLiteral("period_to")).toString(), QStringLiteral("2028-02-29"));
    EXPECT_EQ(out.value(QStringLiteral("period_title")).toString(), QStringLiteral("Февраль 2028"));
    // Every tile is an object whose state is one of value, zero or unknown.
    for (const char* key : {"unconfirmed_total", "people_with_balance", "debts_total", "understaffed_sites",
                            "payable_total", "debts_to_withhold", "understaffed_hours"}) {
        const QString state =
            out.value(QString::fromLatin1(key)).toObject().value(QStringLiteral("state")).toString();
        EXPECT_TRUE(state == QLatin1String("value") || state == QLatin1String("zero") ||
                    state == QLatin1String("unknown"))
            << key << ": " << state.toStdString();
    }
    // payable_total says where its figure is expected from, naming the month that was asked for.
    EXPECT_TRUE(out.value(QStringLiteral("payable_total"))
                    .toObject()
                    .value(QStringLiteral("expected_from"))
                    .toString()
                    .contains(QStringLiteral("февраль 2028")));

    // A month without a year is refused with 422 on the year field.
    const Reply alone = client->get(QStringLiteral("/api/v1/accountable/dashboard?month=2"), finance());
    ASSERT_EQ(alone.status, 422);
    EXPECT_TRUE(alone.json().value(QStringLiteral("fields")).toObject().contains(QStringLiteral("year")));
}

// The pay-sheet tiles of a month made from the side: two sheets calculated in two legal entities, one made
// but not calculated, and debts in every status. Amounts are powers of two, so each sum says what it took.
TEST_F(MoneyTest, ThePaySheetTilesSumTheCalculatedSheetsAndWithholdOnlyActiveDebts) {
    // Takes two legal entities, two sites and one employee from the seeded data. Every row below
    // is inserted directly into the database for one fixed year.
    const QStringList entities =
        sqlColumn(QStringLiteral("SELECT id FROM legal_entities ORDER BY id LIMIT 2"));
    const QStringList sites = sqlColumn(QStringLiteral("SELECT id FROM sites ORDER BY id LIMIT 2"));
    const QString person = scalar(QStringLiteral("SELECT id FROM employees ORDER BY id LIMIT 1")).toString();
    ASSERT_EQ(entities.size(), 2);
    ASSERT_EQ(sites.size(), 2);
    // An empty site makes an admin sheet with a NULL site_id, and any other site makes a site
    // sheet. calculated is SQL text, 1 or NULL, placed into calculated_at, so NULL marks a sheet
    // not calculated.
    const auto sheet = [&](const char* id, const QString& site, const QString& entity, int month,
                           const char* status, const char* calculated, qint64 total) {
        scalar(
            QStringLiteral("INSERT INTO payrolls (id, kind, site_id, legal_entity_id, year, month, status,"
                           " total_payout, calculated_at, created_at) VALUES ('%1', '%2', %3, '%4', 2031,"
                           " %5, '%6', %7, %8, 1)")
                .arg(QString::fromLatin1(id),
                     site.isEmpty() ? QStringLiteral("admin") : QStringLiteral("site"),
                     site.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + site + QLatin1Char('\''),
                     entity)
                .arg(month)
                .arg(QString::fromLatin1(status))
                .arg(total)
                .arg(QString::fromLatin1(calculated)),
            true);
    };
    // Inserts a debt of the given status for the employee in the first entity, with nothing
    // outstanding.
    const auto debt = [&](const char* id, const char* status) {
        scalar(
            QStringLiteral("INSERT INTO debts (id, employee_id, legal_entity_id, debt_type, initial_amount,"
                           " outstanding, status, origin, created_at) VALUES ('%1', '%2', '%3', 'uniform',"
                           " 100000, 0, '%4', 'manual', 1)")
                .arg(QString::fromLatin1(id), person, entities[0], QString::fromLatin1(status)),
            true);
    };
    // Inserts the employee's line on a sheet. withholdings is a JSON list of debt id, column and
    // amount.
    const auto withholds = [&](const char* id, const char* sheetId, const char* list) {
        scalar(QStringLiteral("INSERT INTO payroll_employees (id, payroll_id, employee_id, withholdings,"
                              " calculated_at, created_at) VALUES ('%1', '%2', '%3', '%4', 1, 1)")
                   .arg(QString::fromLatin1(id), QString::fromLatin1(sheetId), person,
                        QString::fromLatin1(list)),
               true);
    };
    // Month 3 has sheets A and C in the first entity and B in the second. Month 4 holds only an
    // uncalculated sheet, month 5 a calculated sheet totalling zero, and month 6 none.
    sheet("tile-a", sites[0], entities[0], 3, "draft", "1", 100000);
    sheet("tile-b", QString(), entities[1], 3, "approved", "1", 50000);
    sheet("tile-c", sites[1], entities[0], 3, "draft", "NULL", 0); // made, not calculated: enters nothing
    sheet("tile-d", sites[0], entities[0], 4, "draft", "NULL", 0);
    sheet("tile-e", sites[0], entities[0], 5, "draft", "1", 0);
    for (const auto& [id, status] :
         std::vector<std::pair<const char*, const char*>>{{"tile-active", "active"},
                                                          {"tile-suspended", "suspended"},
                                                          {"tile-restructured", "restructured"},
                                                          {"tile-collection", "external_collection"},
                                                          {"tile-repaid-draft", "repaid"},
                                                          {"tile-repaid-frozen", "repaid"}}) {
        debt(id, status);
    }
    // Sheet A (draft) withholds from the active debt and from three that are not withheld, and from a debt
    // repaid elsewhere since; sheet B (approved) repaid its debt with its own withholding.
    withholds("tile-pa", "tile-a",
              R"([{"debt_id":"tile-active","column":"uniform","amount":1000},)"
              R"({"debt_id":"tile-suspended","column":"uniform","amount":2000},)"
              R"({"debt_id":"tile-restructured","column":"uniform","amount":4000},)"
              R"({"debt_id":"tile-repaid-draft","column":"uniform","amount":8000}])");
    // Sheet B is approved and carries the external-collection debt, one repaid debt and the active
    // debt.
    withholds("tile-pb", "tile-b",
              R"([{"debt_id":"tile-collection","column":"uniform","amount":16000},)"
              R"({"debt_id":"tile-repaid-frozen","column":"uniform","amount":32000},)"
              R"({"debt_id":"tile-active","column":"uniform","amount":64000}])");

    struct Case {
        int month;
        QString entity;
        const char* payableState;
        qint64 payable; // -1: no amount (unknown)
        const char* withholdState;
        qint64 withhold;
        const char* expected; // a part of payable_total's expected_from when unknown
    };
    // For month 3 across entities, payable is 100000 + 50000 = 150000 from calculated A and B, and
    // C adds nothing. Withholding is 1000 + 32000 + 64000 = 97000: the active debt on draft A plus
    // the repaid and active debts on approved B. Suspended, restructured, external collection and
    // A's repaid debt are left out. Filtered by entity the same sums split into 100000 and 1000,
    // then 50000 and 96000. Months 4, 5 and 6 give unknown, zero and unknown.
    const std::vector<Case> cases = {
        {3, QString(), "value", 150000, "value", 1000 + 32000 + 64000, nullptr},
        {3, entities[0], "value", 100000, "value", 1000, nullptr},
        {3, entities[1], "value", 50000, "value", 32000 + 64000, nullptr},
        {4, QString(), "unknown", -1, "unknown", -1, "ещё не посчитаны"},
        {5, QString(), "zero", 0, "zero", 0, nullptr},
        {6, QString(), "unknown", -1, "unknown", -1, "ещё не заведены"},
    };
    for (const Case& c : cases) {
        QString path = QStringLiteral("/api/v1/accountable/dashboard?year=2031&month=%1").arg(c.month);
        // A null entity adds no filter; the entity ids are never null.
        if (!c.entity.isNull()) {
            path += QStringLiteral("&legal_entity_id=") + c.entity;
        }
        const Reply reply = client->get(path, finance());
        ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
        const QJsonObject payable = reply.json().value(QStringLiteral("payable_total")).toObject();
        const QJsonObject withhold = reply.json().value(QStringLiteral("debts_to_withhold")).toObject();
        const std::string where = path.toStdString();
        EXPECT_EQ(payable.value(QStringLiteral("state")).toString(), QString::fromLatin1(c.payableState))
            << where;
        EXPECT_EQ(withhold.value(QStringLiteral("state")).toString(), QString::fromLatin1(c.withholdState))
            << where;
        // Only rows with a known state check amounts. For unknown rows, payable's amount must be
        // null and its expected_from must name what is missing.
        if (c.payable >= 0) {
            EXPECT_EQ(payable.value(QStringLiteral("amount")).toInteger(-1), c.payable) << where;
            EXPECT_EQ(withhold.value(QStringLiteral("amount")).toInteger(-1), c.withhold) << where;
        } else {
            EXPECT_TRUE(payable.value(QStringLiteral("amount")).isNull()) << where;
            EXPECT_TRUE(payable.value(QStringLiteral("expected_from"))
                            .toString()
                            .contains(QString::fromUtf8(c.expected)))
                << where;
        }
    }
}

TEST_F(MoneyTest, SwitchingAPersonOffCarriesTheBalanceToADebt) {
    const QJsonObject holder = personWithFree(1'000'00);
    const QString id = holder.value(QStringLiteral("id")).toString();
    const qint64 balance = balanceField(holder, "unconfirmed_balance");
    const QString path = QStringLiteral("/api/v1/accountable/persons/") + id;
    // Switching off a person with money on hand and no basis is refused with 422.
    EXPECT_EQ(client->patchJson(path, {{QStringLiteral("is_active"), false}}, finance()).status, 422)
        << "money on hand needs a basis";
    // With a basis, the whole unconfirmed balance is carried to an accountable_balance debt. The
    // answer reports the amount, the balance drops to zero, written_off rises by the same amount,
    // and the invariant still holds.
    const Reply off = client->patchJson(
        path, {{QStringLiteral("is_active"), false}, {QStringLiteral("basis"), s("уволен")}}, finance());
    ASSERT_EQ(off.status, 200) << off.body.toStdString();
    EXPECT_EQ(off.json().value(QStringLiteral("carried_to_debt")).toInteger(), balance);
    EXPECT_FALSE(off.json().value(QStringLiteral("is_active")).toBool());
    EXPECT_EQ(balanceField(off.json(), "unconfirmed_balance"), 0);
    EXPECT_EQ(balanceField(off.json(), "written_off"), balanceField(holder, "written_off") + balance);
    EXPECT_TRUE(off.json().value(QStringLiteral("invariant_ok")).toBool());
    EXPECT_EQ(scalar(QStringLiteral("SELECT outstanding FROM debts WHERE employee_id = '%1' AND debt_type = "
                                    "'accountable_balance'")
                         .arg(holder.value(QStringLiteral("employee_id")).toString()))
                  .toLongLong(),
              balance);
    // carried_to_debt appears only in the answer to the switch-off, not on a card read later.
    EXPECT_FALSE(card(id).contains(QStringLiteral("carried_to_debt")));
    // A switched-off person can receive no issue and no longer appears in the default listing.
    EXPECT_EQ(issue(id, 100'00, finance()).status, 422) << "no issue to a switched-off person";
    for (const QJsonValue& v : persons(finance())) {
        EXPECT_NE(v.toObject().value(QStringLiteral("id")).toString(), id) << "he leaves the desk";
    }
}

TEST_F(MoneyTest, AReturnAboveTheBalanceIsTakenWithAWarning) {
    const QJsonObject holder = persons(finance()).at(3).toObject();
    const QString id = holder.value(QStringLiteral("id")).toString();
    // Returns 2 500'00 more than a positive balance, or just 2 500'00 when the balance is zero or
    // below. The balance therefore always ends negative: 1 000'00 on hand with 3 500'00 returned
    // leaves minus 2 500'00.
    const qint64 amount = std::max<qint64>(balanceField(holder, "unconfirmed_balance"), 0) + 2'500'00;
    const Reply reply = client->postJson(QStringLiteral("/api/v1/accountable/returns"),
                                         {{QStringLiteral("accountable_person_id"), id},
                                          {QStringLiteral("amount"), amount},
                                          {QStringLiteral("method"), QStringLiteral("cash")}},
                                         finance());
    // The return is still taken with 201. It carries a warning that the company owes, and the
    // card's company_owes flag is set.
    ASSERT_EQ(reply.status, 201);
    EXPECT_LT(reply.json().value(QStringLiteral("balance_after")).toInteger(), 0);
    EXPECT_TRUE(reply.json().value(QStringLiteral("warning")).toString().contains(s("компания должна")));
    EXPECT_TRUE(
        card(id).value(QStringLiteral("balance")).toObject().value(QStringLiteral("company_owes")).toBool());
}

TEST_F(MoneyTest, TheReconciliationActIsAWorkbook) {
    const Reply general = client->get(QStringLiteral("/api/v1/reports/accountable/export"), finance());
    ASSERT_EQ(general.status, 200) << general.body.toStdString();
    // The general export is an OpenXML spreadsheet. readXlsx parses it, and some cell on the first
    // sheet must hold the first listed person's name.
    EXPECT_TRUE(general.header("Content-Type")
                    .startsWith("application/vnd.openxmlformats-officedocument.spreadsheetml"));
    const auto book = readXlsx(general.body);
    ASSERT_TRUE(book);
    const QJsonObject first = persons(finance()).at(0).toObject();
    bool listed = false;
    for (const XlsxCell& cell : book->sheets.at(0).cells) {
        listed |= cell.value == first.value(QStringLiteral("employee_name")).toString();
    }
    EXPECT_TRUE(listed) << "every active person has a line";

    // With accountable_person_id the export is that one person's act. It has a UTF-8 filename in
    // Content-Disposition and a workbook of two sheets.
    const Reply act =
        client->get(QStringLiteral("/api/v1/reports/accountable/export?accountable_person_id=") +
                        first.value(QStringLiteral("id")).toString(),
                    finance());
    ASSERT_EQ(act.status, 200);
    EXPECT_TRUE(act.header("Content-Disposition").contains("filename*=UTF-8''"));
    const auto personal = readXlsx(act.body);
    ASSERT_TRUE(personal);
    EXPECT_EQ(personal->sheets.size(), 2);
    // timekeeper may not download the export and gets 403.
    EXPECT_EQ(
        client
            ->get(QStringLiteral("/api/v1/reports/accountable/export"), tokenOf(QStringLiteral("timekeeper")))
            .status,
        403);
}

// The first stored answer fails after the issue was carried out, as a full disk or a crash between the two
// would.
class AnswerStoreFailsTest : public MoneyTest {
  protected:
    // The flag is given at server start, so it holds for the whole test.
    QStringList serverArguments() const override { return {QStringLiteral("--test-fail-answer-store")}; }
};

TEST_F(AnswerStoreFailsTest, AnIssueWhoseAnswerWasNotKeptIsUndoneAndItsRepeatPostsItOnce) {
    // The target is the senior's own person. His realtime channel is opened and signed in first,
    // so every notification about his issues is caught.
    const QString senior = tokenOf(QStringLiteral("senior"));
    const QString id = persons(senior).at(0).toObject().value(QStringLiteral("id")).toString();
    SocketClient channel;
    ASSERT_TRUE(channel.open(QStringLiteral("ws://127.0.0.1:%1/api/v1/realtime").arg(server.port())));
    channel.send({{QStringLiteral("type"), QStringLiteral("auth")}, {QStringLiteral("token"), senior}});
    ASSERT_EQ(channel.next(3000).value(QStringLiteral("type")).toString(), QStringLiteral("hello"));
    const int before = issuesOf(id, 777'00);

    const Headers key{{"Idempotency-Key", newKey()}};
    // The first attempt fails with 500 internal_error and leaves no issue of that amount, so the
    // issue was undone together with its answer.
    const Reply failed = issue(id, 777'00, finance(), key);
    EXPECT_EQ(failed.status, 500) << failed.body.toStdString();
    EXPECT_EQ(failed.json().value(QStringLiteral("code")).toString(), QStringLiteral("internal_error"));
    EXPECT_EQ(issuesOf(id, 777'00), before) << "the answer says nothing was changed, and nothing was";

    // The repeat under the same key is carried out afresh, not replayed, and the third call
    // replays it. Across the three calls exactly one issue exists.
    const Reply repeat = issue(id, 777'00, finance(), key);
    ASSERT_EQ(repeat.status, 201) << repeat.body.toStdString();
    EXPECT_FALSE(repeat.json().value(QStringLiteral("idempotent_replay")).toBool());
    const Reply third = issue(id, 777'00, finance(), key);
    EXPECT_TRUE(third.json().value(QStringLiteral("idempotent_replay")).toBool());
    EXPECT_EQ(third.json().value(QStringLiteral("id")), repeat.json().value(QStringLiteral("id")));
    EXPECT_EQ(issuesOf(id, 777'00), before + 1);

    // The channel announced only what stayed written: the posted issue, then the next one, each with a
    // higher number than the one before.
    ASSERT_EQ(issue(id, 111'00, finance(), {{"Idempotency-Key", newKey()}}).status, 201);
    // Reads the next two messages, the repeated issue and the extra one. Both must be
    // notifications, with high_water rising between them.
    const QJsonObject posted = channel.next(5000);
    const QJsonObject next = channel.next(5000);
    ASSERT_EQ(posted.value(QStringLiteral("type")).toString(), QStringLiteral("notifications"));
    ASSERT_EQ(next.value(QStringLiteral("type")).toString(), QStringLiteral("notifications"));
    EXPECT_LT(posted.value(QStringLiteral("high_water")).toInteger(),
              next.value(QStringLiteral("high_water")).toInteger());
}

} // namespace
} // namespace demo::testing
