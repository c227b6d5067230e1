#pragma once
// A test that talks to its own server process, started on a fresh copy of the generated data.
#include "http_client.h"
#include "server_process.h"

#include <QJsonArray>
#include <QJsonObject>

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

    ServerProcess server;
    std::unique_ptr<HttpClient> client;
};

} // namespace demo::testing
