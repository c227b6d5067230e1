// Runs against the real secret service of a private D-Bus session (see scripts/with-keyring).
#include "keychain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>

#include <gtest/gtest.h>

namespace {

// Runs one asynchronous keychain call to completion: a local event loop spins until the callback
// stores the result and quits it.
tarvel::SecretResult wait(const std::function<void(tarvel::SecretCallback)>& start) {
    tarvel::SecretResult out = tarvel::fail(QStringLiteral("no answer"));
    QEventLoop loop;
    start([&](tarvel::SecretResult r) {
        out = std::move(r);
        loop.quit();
    });
    loop.exec();
    return out;
}

// Reading a name never written succeeds with an empty optional, so absence is not an error;
// failures come back as a not-ok result.
TEST(Keychain, ReadWriteReplaceErase) {
    // A fresh service name per run keeps runs apart even on a shared keyring.
    const tarvel::Keychain keychain(
        QStringLiteral("agency.kelmor.tarvel.desktop.test-%1").arg(QDateTime::currentMSecsSinceEpoch()));
    const QString name = QStringLiteral("tarvel.auth.refresh");

    auto r = wait([&](auto done) { keychain.read(name, done); });
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_FALSE(r.value().has_value()) << "never written";

    r = wait([&](auto done) { keychain.write(name, QStringLiteral("первый-токен"), done); });
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    r = wait([&](auto done) { keychain.read(name, done); });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), QStringLiteral("первый-токен"));

    // Writing an existing name replaces its value rather than adding a second entry.
    r = wait([&](auto done) { keychain.write(name, QStringLiteral("второй"), done); });
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    r = wait([&](auto done) { keychain.read(name, done); });
    EXPECT_EQ(r.value(), QStringLiteral("второй")) << "write replaces";

    r = wait([&](auto done) { keychain.erase(name, done); });
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    r = wait([&](auto done) { keychain.read(name, done); });
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.value().has_value()) << "erased";

    // A second erase on the same name must still succeed.
    r = wait([&](auto done) { keychain.erase(name, done); });
    EXPECT_TRUE(r.ok()) << "erasing a missing entry is not an error: " << r.error().toStdString();
}

// Writing "a" must not make "b" readable, and "a" is erased again at the end.
TEST(Keychain, EntriesAreKeptApartByName) {
    const tarvel::Keychain keychain(
        QStringLiteral("agency.kelmor.tarvel.desktop.test-b-%1").arg(QDateTime::currentMSecsSinceEpoch()));
    ASSERT_TRUE(
        wait([&](auto done) { keychain.write(QStringLiteral("a"), QStringLiteral("1"), done); }).ok());
    EXPECT_FALSE(wait([&](auto done) { keychain.read(QStringLiteral("b"), done); }).value().has_value());
    EXPECT_TRUE(wait([&](auto done) { keychain.erase(QStringLiteral("a"), done); }).ok());
}

} // namespace

// QEventLoop needs a QCoreApplication, and the keychain calls answer through the loop that wait
// runs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
