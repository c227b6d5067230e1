// Starting the server: the first start on an empty directory, a restart on the same one, and the one-line
// refusals for a busy port, an unwritable directory and a database of another kind or version.
#include "api_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

namespace demo::testing {
namespace {

// Gives an empty array when the file cannot be opened, so a missing file simply compares unequal
// to the expected contents.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two server lifetimes share one data directory, and each is scoped so that the first process has
// stopped before the second one starts.
TEST(StartUp, FirstStartWritesTheAccountsOnceAndDataSurvivesARestart) {
    QTemporaryDir root;
    // The nested path does not exist yet, so the server has to create the parent directories
    // itself.
    const QString data = root.filePath(QStringLiteral("data/nested"));
    const QString accounts = data + QStringLiteral("/demo-accounts.txt");
    QByteArray written;
    QString customerId;
    {
        ServerProcess server;
        ASSERT_TRUE(server.start(data)) << server.output().toStdString();
        EXPECT_TRUE(server.output().contains(QFileInfo(accounts).absoluteFilePath()));
        // With the group and other read and write bits masked out, an empty set must remain, so
        // only the owner can read the passphrase file.
        EXPECT_EQ(QFileInfo(accounts).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                       QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
        written = readAll(accounts);
        // Each of these nine logins must get a passphrase from the first start.
        for (const char* login : {"finance", "admin", "timekeeper", "accountant", "hr", "recruiter", "deputy",
                                  "senior", "guard"}) {
            EXPECT_FALSE(server.passphrase(QString::fromLatin1(login)).isEmpty()) << login;
        }
        HttpClient client(server.baseUrl());
        const QString token =
            client.login(QStringLiteral("admin"), server.passphrase(QStringLiteral("admin")))
                .value(QStringLiteral("access_token"))
                .toString();
        const Reply created =
            client.postJson(QStringLiteral("/api/v1/customers"),
                            {{QStringLiteral("name"), QStringLiteral("ООО «Переживёт перезапуск»")}}, token);
        ASSERT_EQ(created.status, 201);
        customerId = created.json().value(QStringLiteral("id")).toString();
        // The server is stopped inside this scope so that the write-ahead-log check below sees the
        // files after a normal shutdown.
        EXPECT_TRUE(server.stop()) << "SIGTERM ends the server normally";
        // This passes when the WAL file is either absent or empty.
        EXPECT_FALSE(QFile::exists(data + QStringLiteral("/tarvel-demo.sqlite-wal")) &&
                     QFileInfo(data + QStringLiteral("/tarvel-demo.sqlite-wal")).size() > 0)
            << "a clean stop folds the write-ahead log back";
    }
    {
        ServerProcess server;
        ASSERT_TRUE(server.start(data)) << server.output().toStdString();
        EXPECT_FALSE(server.output().contains(QStringLiteral("создана")))
            << "an existing directory is opened as is";
        EXPECT_TRUE(server.output().contains(QFileInfo(accounts).absoluteFilePath()));
        // The file must match the first start byte for byte, which shows that a restart does not
        // generate the accounts again.
        EXPECT_EQ(readAll(accounts), written);
        HttpClient client(server.baseUrl());
        const QString token =
            client.login(QStringLiteral("admin"), server.passphrase(QStringLiteral("admin")))
                .value(QStringLiteral("access_token"))
                .toString();
        ASSERT_FALSE(token.isEmpty()) << "the phrases of the first start still open the accounts";
        const QJsonArray customers = client.get(QStringLiteral("/api/v1/customers"), token)
                                         .json()
                                         .value(QStringLiteral("items"))
                                         .toArray();
        // The customer created before the restart must still be in the list after it.
        const bool kept = std::any_of(customers.begin(), customers.end(), [&](const QJsonValue& c) {
            return c.toObject().value(QStringLiteral("id")).toString() == customerId;
        });
        EXPECT_TRUE(kept);
    }
}

// Runs one SQL statement on the file through a temporary named connection. Opening a missing
// SQLite file creates it, and that is how the foreign directory gets its database. The inner block
// destroys the handle before removeDatabase is called, so no handle is left open on the connection
// when it is removed.
void setPragma(const QString& file, const QString& pragma) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pragma"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(pragma);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pragma"));
}

TEST(StartUp, RefusesWithOneClearLine) {
    QTemporaryDir root;
    QTcpServer occupant;
    // Listening on port 0 lets the system choose a free port, which this server then keeps busy
    // for the "busy port" case.
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));

    // A data directory whose database claims a schema this server does not know.
    const QString newer = root.filePath(QStringLiteral("newer"));
    QDir().mkpath(newer);
    QFile::copy(ServerProcess::templateDir() + QStringLiteral("/tarvel-demo.sqlite"),
                newer + QStringLiteral("/tarvel-demo.sqlite"));
    // 999 is a schema number the server does not know; the expected refusal quotes it back.
    setPragma(newer + QStringLiteral("/tarvel-demo.sqlite"), QStringLiteral("PRAGMA user_version = 999"));
    // And one holding somebody else's SQLite database.
    const QString foreign = root.filePath(QStringLiteral("foreign"));
    QDir().mkpath(foreign);
    setPragma(foreign + QStringLiteral("/tarvel-demo.sqlite"),
              QStringLiteral("CREATE TABLE notes (text TEXT)"));
    // A file where the data directory should be made.
    QFile blocker(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    struct Case {
        const char* what;
        QStringList arguments;
        QString expected;
    };
    // Each case pairs the arguments that cause a refusal with text the error output must contain;
    // the last case passes only an option with a non-numeric value.
    const Case cases[] = {
        {"busy port",
         {QStringLiteral("--port"), QString::number(occupant.serverPort()), QStringLiteral("--data"),
          root.filePath(QStringLiteral("a"))},
         QStringLiteral("занят")},
        {"unwritable data directory",
         {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
          root.filePath(QStringLiteral("file/data"))},
         QStringLiteral("недоступен для записи")},
        {"database of another schema version",
         {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), newer},
         QStringLiteral("другой версии схемы (999)")},
        {"database of another program",
         {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), foreign},
         QStringLiteral("не база демо-сервера")},
        {"nonsense option value",
         {QStringLiteral("--access-ttl"), QStringLiteral("soon")},
         QStringLiteral("--access-ttl")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Finished run = runToEnd(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.stderrText.contains(c.expected)) << run.stderrText.toStdString();
        // After trimming, no newline may remain, so the refusal is exactly one line.
        EXPECT_EQ(run.stderrText.trimmed().count(QLatin1Char('\n')), 0) << run.stderrText.toStdString();
    }
}

} // namespace
} // namespace demo::testing
