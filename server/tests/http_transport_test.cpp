// The transport: answers compressed only for a client that takes gzip, and reads served beside commands that
// still see every command whole.
#include "api_fixture.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <zlib.h>

#include <set>

namespace demo::testing {
namespace {

using Transport = ApiTest;

// A gzip body undone; empty when it is not gzip.
QByteArray gunzip(const QByteArray& data) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        return {};
    }
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    int result = Z_OK;
    char chunk[65536];
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

// The answer without the moment it was made, which differs from one request to the next.
QJsonObject withoutMoment(QJsonObject answer) {
    answer.remove(QStringLiteral("generated_at"));
    return answer;
}

TEST_F(Transport, CompressesOnlyForAClientThatTakesGzip) {
    const QByteArray bearer = "Bearer " + tokenOf(QStringLiteral("finance")).toLatin1();
    const QString registry = QStringLiteral("/api/v1/employees");
    // The client adds no coding of its own when the request names one, so the body arrives as it was sent.
    const Reply plain =
        client->send("GET", registry, {}, {{"Authorization", bearer}, {"Accept-Encoding", "identity"}});
    ASSERT_EQ(plain.status, 200);
    const QJsonObject expected = withoutMoment(plain.json());
    ASSERT_EQ(expected.value(QStringLiteral("items")).toArray().size(), 600);

    struct Case {
        QByteArray acceptEncoding;
        bool gzip;
    };
    const Case cases[] = {
        {"gzip", true},
        {"gzip, deflate, br", true},
        {"br;q=1.0, gzip;q=0.5", true},
        {"x-gzip", true},
        {"*", true},
        {"identity", false},
        {"deflate, br", false},
        {"gzip;q=0", false},
        {"gzip;q=0.000, *", false},
        {"*;q=0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.acceptEncoding.toStdString());
        const Reply reply = client->send("GET", registry, {},
                                         {{"Authorization", bearer}, {"Accept-Encoding", c.acceptEncoding}});
        ASSERT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.header("Vary").contains("Accept-Encoding") ||
                    reply.headers.contains(qMakePair(QByteArray("Vary"), QByteArray("Accept-Encoding"))));
        EXPECT_EQ(reply.header("Content-Type"), "application/json; charset=utf-8") << "the wire stays JSON";
        if (c.gzip) {
            EXPECT_EQ(reply.header("Content-Encoding"), "gzip");
            EXPECT_LT(reply.body.size(), plain.body.size() / 3);
            const QByteArray body = gunzip(reply.body);
            ASSERT_FALSE(body.isEmpty()) << "not a gzip body";
            EXPECT_EQ(withoutMoment(QJsonDocument::fromJson(body).object()), expected);
        } else {
            EXPECT_TRUE(reply.header("Content-Encoding").isEmpty());
            EXPECT_EQ(withoutMoment(reply.json()), expected);
        }
    }

    // A small answer is not worth compressing.
    const Reply small =
        client->send("GET", QStringLiteral("/api/v1/health"), {}, {{"Accept-Encoding", "gzip"}});
    ASSERT_EQ(small.status, 200);
    EXPECT_TRUE(small.header("Content-Encoding").isEmpty());
    EXPECT_FALSE(small.json().isEmpty());
}

// Many requests at once over several connections, answered in whatever order the server finishes them.
class Burst {
  public:
    explicit Burst(QString baseUrl) : baseUrl_(std::move(baseUrl)) {
        manager_.setProxy(QNetworkProxy::NoProxy);
    }

    // Returns the index of the request among those sent.
    int send(const QByteArray& method, const QString& path, const QByteArray& token,
             const QJsonObject& body = {}, const QByteArray& key = {}) {
        QNetworkRequest request(QUrl(baseUrl_ + path));
        request.setRawHeader("Authorization", "Bearer " + token);
        QByteArray data;
        if (method != "GET") {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            data = QJsonDocument(body).toJson(QJsonDocument::Compact);
        }
        if (!key.isEmpty()) {
            request.setRawHeader("Idempotency-Key", key);
        }
        replies_.push_back(manager_.sendCustomRequest(request, method, data));
        return static_cast<int>(replies_.size()) - 1;
    }

    // Waits until every request has its answer; false when some never came.
    bool finish() {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        int pending = 0;
        for (QNetworkReply* reply : replies_) {
            if (!reply->isFinished()) {
                ++pending;
                QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
                    if (--pending == 0) {
                        loop.quit();
                    }
                });
            }
        }
        if (pending > 0) {
            limit.start(120000);
            loop.exec();
        }
        return pending == 0;
    }

    int status(int i) const {
        return replies_.at(static_cast<std::size_t>(i))
            ->attribute(QNetworkRequest::HttpStatusCodeAttribute)
            .toInt();
    }
    QJsonObject json(int i) const {
        return QJsonDocument::fromJson(replies_.at(static_cast<std::size_t>(i))->readAll()).object();
    }

    ~Burst() {
        for (QNetworkReply* reply : replies_) {
            reply->abort();
            delete reply;
        }
    }

  private:
    QString baseUrl_;
    QNetworkAccessManager manager_;
    std::vector<QNetworkReply*> replies_;
};

TEST_F(Transport, ReadsBesideCommandsSeeEveryCommandWhole) {
    const QString hr = tokenOf(QStringLiteral("hr"));
    const QString marker = QStringLiteral("Параллельнова");
    const auto hire = [&](const QString& firstName) {
        return QJsonObject{{QStringLiteral("last_name"), marker},
                           {QStringLiteral("first_name"), firstName},
                           {QStringLiteral("hired_at"), QDate::currentDate().toString(Qt::ISODate)}};
    };
    // A group whose status every batch changes at once: a read sees all of it before a batch or all after.
    QStringList group;
    for (int i = 0; i < 6; ++i) {
        const Reply made = client->postJson(QStringLiteral("/api/v1/employees"),
                                            hire(QStringLiteral("Группа%1").arg(i)), hr);
        ASSERT_EQ(made.status, 201) << made.body.toStdString();
        group.append(made.json().value(QStringLiteral("id")).toString());
    }

    // Batches and new people (each a command with its key) interleaved with reads of the group. A read asks
    // for a page, so its rows and its total are two statements: they agree only when both see one commit.
    constexpr int kRounds = 12;
    const QString search = QStringLiteral("/api/v1/employees?limit=500&q=") +
                           QString::fromLatin1(QUrl::toPercentEncoding(marker));
    Burst burst(server.baseUrl());
    std::vector<int> reads;
    std::vector<int> writes;
    for (int round = 0; round < kRounds; ++round) {
        const QString status = round % 2 == 0 ? QStringLiteral("sick") : QStringLiteral("reserve");
        writes.push_back(burst.send("POST", QStringLiteral("/api/v1/employees/bulk-status"), hr.toLatin1(),
                                    {{QStringLiteral("employee_ids"), QJsonArray::fromStringList(group)},
                                     {QStringLiteral("status"), status}},
                                    QByteArray("batch-") + QByteArray::number(round)));
        for (int i = 0; i < 3; ++i) {
            reads.push_back(burst.send("GET", search, hr.toLatin1()));
        }
        writes.push_back(burst.send("POST", QStringLiteral("/api/v1/employees"), hr.toLatin1(),
                                    hire(QStringLiteral("Новый%1").arg(round)),
                                    QByteArray("hire-") + QByteArray::number(round)));
        for (int i = 0; i < 3; ++i) {
            reads.push_back(burst.send("GET", search, hr.toLatin1()));
        }
    }
    ASSERT_TRUE(burst.finish()) << "some requests got no answer";

    for (const int i : writes) {
        EXPECT_TRUE(burst.status(i) == 200 || burst.status(i) == 201)
            << "command " << i << ": " << burst.status(i);
    }
    const std::set<QString> members(group.begin(), group.end());
    for (const int i : reads) {
        SCOPED_TRACE("read " + std::to_string(i));
        ASSERT_EQ(burst.status(i), 200);
        const QJsonObject answer = burst.json(i);
        const QJsonArray items = answer.value(QStringLiteral("items")).toArray();
        EXPECT_EQ(answer.value(QStringLiteral("total")).toInteger(), items.size())
            << "the rows and their count come from one commit";
        EXPECT_GE(items.size(), group.size());
        EXPECT_LE(items.size(), group.size() + kRounds);
        std::set<QString> statuses;
        qsizetype seen = 0;
        for (const QJsonValue& row : items) {
            const QJsonObject person = row.toObject();
            if (members.count(person.value(QStringLiteral("id")).toString()) > 0) {
                ++seen;
                statuses.insert(person.value(QStringLiteral("status")).toString());
            }
        }
        EXPECT_EQ(seen, group.size());
        EXPECT_EQ(statuses.size(), 1u) << "a batch is seen whole or not at all";
    }

    // Nothing was lost or made twice.
    const QJsonObject after = client->get(search, hr).json();
    EXPECT_EQ(after.value(QStringLiteral("total")).toInteger(), group.size() + kRounds);
}

using WholeRegistry = ApiTest;

// The whole registry reads what lies beside each card (post, licence, debt) for everybody at once; a page
// reads it row by row. Both must tell the same about every person, on any day's data.
TEST_F(WholeRegistry, AgreesRowByRowWithItsPages) {
    const QString token = tokenOf(QStringLiteral("finance"));
    for (const QString& selection :
         {QString(), QStringLiteral("status=on_shift"), QStringLiteral("q=%D0%BE%D0%B2")}) {
        SCOPED_TRACE(selection.toStdString());
        const Reply whole = client->get(QStringLiteral("/api/v1/employees?") + selection, token);
        const Reply paged = client->get(QStringLiteral("/api/v1/employees?limit=100000&") + selection, token);
        ASSERT_EQ(whole.status, 200);
        ASSERT_EQ(paged.status, 200);
        const QJsonArray rows = whole.json().value(QStringLiteral("items")).toArray();
        EXPECT_GT(rows.size(), 0);
        EXPECT_EQ(rows, paged.json().value(QStringLiteral("items")).toArray());
        qsizetype posted = 0;
        qsizetype licensed = 0;
        qsizetype owing = 0;
        for (const QJsonValue& row : rows) {
            posted += row.toObject().value(QStringLiteral("site_id")).isString() ? 1 : 0;
            licensed += row.toObject().value(QStringLiteral("guard_category")).isDouble() ? 1 : 0;
            owing += row.toObject().value(QStringLiteral("has_debt")).toBool() ? 1 : 0;
        }
        // The comparison means something only when each part is there for some and missing for others.
        if (selection.isEmpty()) {
            EXPECT_GT(posted, 0);
            EXPECT_LT(posted, rows.size());
            EXPECT_GT(licensed, 0);
            EXPECT_LT(licensed, rows.size());
            EXPECT_GT(owing, 0);
            EXPECT_LT(owing, rows.size());
        }
    }
}

} // namespace
} // namespace demo::testing
