#pragma once
// A test that talks to its own server process, started on a fresh copy of the generated data.
#include "http_client.h"
#include "server_process.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace demo::testing {

class ApiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.startFresh(serverArguments())) << server.output().toStdString();
        client = std::make_unique<HttpClient>(server.baseUrl());
    }
    void TearDown() override { EXPECT_TRUE(server.stop()) << server.output().toStdString(); }

    virtual QStringList serverArguments() const { return {}; }

    // Signs a demo account in and returns its whole answer.
    QJsonObject signIn(const QString& login) { return client->login(login, server.passphrase(login)); }
    QString tokenOf(const QString& login) {
        return signIn(login).value(QStringLiteral("access_token")).toString();
    }

    // Runs one statement on the running server's database from the side (SQLite in WAL mode allows it), for
    // what the API does not offer: the first column of each row.
    QStringList sqlColumn(const QString& statement, bool write = false) {
        const QString name = QUuid::createUuid().toString();
        QStringList out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(server.dataDir() + QStringLiteral("/tarvel-demo.sqlite"));
            db.setConnectOptions(write ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000")
                                       : QStringLiteral("QSQLITE_OPEN_READONLY"));
            if (!db.open()) {
                ADD_FAILURE() << db.lastError().text().toStdString();
            } else {
                QSqlQuery query(db);
                if (!query.exec(statement)) {
                    ADD_FAILURE() << query.lastError().text().toStdString();
                }
                while (query.next()) {
                    out.append(query.value(0).toString());
                }
            }
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }

    ServerProcess server;
    std::unique_ptr<HttpClient> client;
};

} // namespace demo::testing
